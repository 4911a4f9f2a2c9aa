#include "ek/scene/lights/EkAffectingLight.h"

#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/util/EkFreeList.h"
#include "ek/scene/util/EkList.h"

namespace {
EkFreeList pool(sizeof(EkAffectingLight));
}

EkAffectingLight::~EkAffectingLight()
{
    EkDeleteChain(next);
}

void EkAffectingLight::TakePassValues()
{
    cameraPos = light->relation.pos;
    rangeSq = light->range * light->range;
    offVertices = light->paintsVertices && light->room && light->room->IsDark();
}

void* EkAffectingLight::operator new(size_t size)
{
    return pool.Take(size);
}

void EkAffectingLight::operator delete(void* p)
{
    pool.Give(p);
}

int EkAffectingLight::GetLiveCount()
{
    return pool.Live();
}
