/*
 * Owns light and env and deletes both; either may be null.
 */
#include "ek/scene/EkObjVertex.h"

#include "ek/scene/EkColorFlt.h"
#include "ek/scene/EkCoord2d.h"

EkObjVertex::~EkObjVertex()
{
    delete light;
    delete env;
}
