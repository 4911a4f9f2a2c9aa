#pragma once
#include "ek/scene/EkCoord3d.h"

// The (unnormalised) face normal of triangle a, b, c on its outward side:
// (c - a) x (b - a), the side that vertex normals, light baking, collision
// results and projectors treat as the front. The renderer shows a triangle
// when this side faces the eye.
inline EkCoord3d EkFaceNormal(const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c)
{
    return (c - a).Cross(b - a);
}
