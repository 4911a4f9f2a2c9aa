/*
 * Takes layer polygons from a pool of their own and gives them back there; AddToList pushes at the
 * head, so the last one added comes first.
 */
#include "ek/render/draw/EkLayerPolygon.h"

#include "ek/render/camera/EkRenderList.h"
#include "ek/scene/util/EkFreeList.h"

EkFreeList& EkLayerPolygon::Pool()
{
    static EkFreeList pool(sizeof(EkLayerPolygon));
    return pool;
}

void* EkLayerPolygon::operator new(size_t size)
{
    return Pool().Take(size);
}

void EkLayerPolygon::operator delete(void* node)
{
    Pool().Give(node);
}

void EkLayerPolygon::AddToList(EkRenderList* list)
{
    next = list->layers;
    list->layers = this;
}
