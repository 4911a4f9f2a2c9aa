/*
 * Takes its nodes from one shared pool, whose live count GetLiveCount reports, and deletes a whole
 * chain along with its head.
 */
#include "ek/scene/EkAffectingLight.h"

#include "ek/scene/EkFreeList.h"

namespace {
EkFreeList pool(sizeof(EkAffectingLight));
}

EkAffectingLight::~EkAffectingLight()
{
    // Iterative, so that a long chain cannot exhaust the stack.
    EkAffectingLight* n = next;
    next = nullptr;
    while (n) {
        EkAffectingLight* after = n->next;
        // Cut before the delete, or the nested destructor would walk the chain too.
        n->next = nullptr;
        delete n;
        n = after;
    }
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
