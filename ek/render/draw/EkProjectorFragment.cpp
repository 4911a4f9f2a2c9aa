/*
 * Recycles fragment nodes through one shared free list and chains them onto projectors, newest
 * first.
 */
#include "ek/render/draw/EkProjectorFragment.h"

#include "ek/scene/util/EkFreeList.h"
#include "ek/scene/lights/EkProjector.h"

EkFreeList& EkProjectorFragment::Pool()
{
    static EkFreeList pool(sizeof(EkProjectorFragment));
    return pool;
}

void* EkProjectorFragment::operator new(size_t size)
{
    return Pool().Take(size);
}

void EkProjectorFragment::operator delete(void* node)
{
    Pool().Give(node);
}

void EkProjectorFragment::DeleteList()
{
    EkProjectorFragment* f = this;
    while (f) {
        // The link must be read before the delete, which hands the node's memory back to the pool.
        EkProjectorFragment* n = f->next;
        delete f;
        f = n;
    }
}

void EkProjectorFragment::AddToProjector(EkProjector* projector)
{
    EkProjectorFragment* f = new EkProjectorFragment(*this);
    f->next = projector->fragments;
    projector->fragments = f;
    next = nullptr;
}
