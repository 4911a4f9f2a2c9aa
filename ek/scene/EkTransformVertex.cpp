#include "ek/scene/EkTransformVertex.h"

#include "ek/collision/PhChain.h"
#include "ek/scene/EkObject.h"

EkTransformVertex::~EkTransformVertex()
{
    PhDeleteChain(next);
}

void EkTransformVertex::AddToObject(EkObject& object)
{
    object.AddTransformVertex(*this);
}
