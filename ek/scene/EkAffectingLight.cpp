#include "ek/scene/EkAffectingLight.h"

#include <new>

namespace {
// Given-back records, chained through their first word; never freed.
void* freeList = nullptr;
int live = 0;
} // namespace

EkAffectingLight::~EkAffectingLight()
{
    // Iterative, so that a long chain cannot exhaust the stack.
    EkAffectingLight* n = next;
    next = nullptr;
    while (n) {
        EkAffectingLight* after = n->next;
        n->next = nullptr;
        delete n;
        n = after;
    }
}

void* EkAffectingLight::operator new(size_t size)
{
    void* p;
    if (freeList && size <= sizeof(EkAffectingLight)) {
        p = freeList;
        freeList = *static_cast<void**>(p);
    } else {
        p = ::operator new(size > sizeof(EkAffectingLight) ? size : sizeof(EkAffectingLight));
    }
    ++live;
    return p;
}

void EkAffectingLight::operator delete(void* p)
{
    if (!p)
        return;
    *static_cast<void**>(p) = freeList;
    freeList = p;
    --live;
}

int EkAffectingLight::GetLiveCount()
{
    return live;
}
