/*
 * Frees a transform-vertex list from its head and hands single entries to an object.
 */
#include "ek/scene/mesh/EkTransformVertex.h"

#include "ek/scene/util/EkList.h"
#include "ek/scene/nodes/EkObject.h"

EkTransformVertex::~EkTransformVertex()
{
    EkDeleteChain(next);
}

void EkTransformVertex::AddToObject(EkObject& object)
{
    object.AddTransformVertex(*this);
}
