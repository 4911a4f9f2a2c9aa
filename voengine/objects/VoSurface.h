#pragma once
#include "ek/scene/EkMaterial.h"
#include "ek/scene/EkObjPolygon.h"
#include "ek/scene/EkPolygon.h"

// The surface kinds of the house's materials that game objects react to.
enum VoSurfaceKind : int {
    kSurfacePlain = 0,
    kSurfaceGlass = 5,
    kSurfaceHeightLimit = 8,
    kSurfaceWater = 15,
    kSurfaceNone = -1
};

// The material kind of a polygon that a query hit; kSurfaceNone without one.
inline int VoSurfaceOf(EkObjPolygon* polygon)
{
    if (!polygon || !polygon->meshPoly || !polygon->meshPoly->material)
        return kSurfaceNone;
    return polygon->meshPoly->material->kind;
}
