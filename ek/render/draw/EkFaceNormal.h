#pragma once
#include "ek/scene/math/EkCoord3d.h"

#include <cmath>

// The (unnormalised) face normal of triangle a, b, c on its outward side:
// (c - a) x (b - a), the side that vertex normals, light baking, collision
// results and projectors treat as the front. The renderer shows a triangle
// when this side faces the eye.
inline EkCoord3d EkFaceNormal(const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c)
{
    return (c - a).Cross(b - a);
}

// v scaled to unit length by the reciprocal of its length (normals and
// directions of the renderer); a vector whose squared length is exactly 1,
// or that has no length, is kept bit for bit.
inline EkCoord3d EkUnitLength(const EkCoord3d& v)
{
    const float sq = v.LengthSq();
    if (sq == 1.0f || !(sq > 0.0f))
        return v;
    return v * (1.0f / std::sqrt(sq));
}
