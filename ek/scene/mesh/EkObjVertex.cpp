/*
 * Frees the light and env blocks a vertex owns; either may be null.
 */
#include "ek/scene/mesh/EkObjVertex.h"

#include "ek/scene/math/EkColorFlt.h"
#include "ek/scene/math/EkCoord2d.h"

EkObjVertex::~EkObjVertex()
{
    delete light;
    delete env;
}
