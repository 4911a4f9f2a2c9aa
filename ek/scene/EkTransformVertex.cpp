/*
 * Hands the rest of its chain to EkDeleteChain when destroyed; AddToObject defers to the object.
 */
#include "ek/scene/EkTransformVertex.h"

#include "ek/scene/EkList.h"
#include "ek/scene/EkObject.h"

EkTransformVertex::~EkTransformVertex()
{
    EkDeleteChain(next);
}

void EkTransformVertex::AddToObject(EkObject& object)
{
    object.AddTransformVertex(*this);
}
