#include "ek/scene/EkTransformVertex.h"

#include "ek/scene/EkObject.h"

EkTransformVertex::~EkTransformVertex()
{
    EkTransformVertex* n = next;
    next = nullptr;
    while (n) {
        EkTransformVertex* after = n->next;
        n->next = nullptr;
        delete n;
        n = after;
    }
}

void EkTransformVertex::AddToObject(EkObject& object)
{
    object.AddTransformVertex(*this);
}
