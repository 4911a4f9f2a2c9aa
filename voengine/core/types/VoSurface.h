#pragma once
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/mesh/EkPolygon.h"

// The surface kinds of the house's materials. Plain surfaces (and the
// height limits) are passed by the camera and take no impact marks; the
// solid kinds push the camera out and take scorch marks; glass takes holes,
// water takes projectiles, particles and vehicles under its surface.
enum VoSurfaceKind : int {
    kSurfacePlain = 0,
    kSurfacePlaster = 1, // walls and ceilings
    kSurfaceWood = 2,
    kSurfaceMetal = 3,
    kSurfaceFabric = 4,
    kSurfaceGlass = 5,
    kSurfaceStone = 6, // stone, tiles, pottery and porcelain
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
