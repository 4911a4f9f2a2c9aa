#pragma once
// Collision entries made by hand, shaped like those of the BSP queries:
// corner V0, edge1 = V1 - V0, edge2 = V2 - V0, areaNormal = edge1 x edge2
// (pointing into the obstacle), normal its opposite as a unit vector.
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhOBB.h"
#include "ek/scene/math/EkCoord3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace phystest {

// A triangle whose outward face normal points along `outward`.
inline PhCollidedPoly* Face(PhCollidedPolyList& list, const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c,
                            const EkCoord3d& outward)
{
    EkCoord3d v1 = b, v2 = c;
    if ((b - a).Cross(c - a).Dot(outward) > 0.0f) {
        v1 = c;
        v2 = b;
    }
    PhCollidedPoly* e = new PhCollidedPoly(&list);
    e->corner = a;
    e->edge1 = v1 - a;
    e->edge2 = v2 - a;
    e->areaNormal = e->edge1.Cross(e->edge2);
    EkCoord3d n = e->areaNormal.Negate();
    e->normal = n.Normalize();
    return e;
}

// A square of half size h around `centre` in the plane through it with
// outward normal along one axis (0 x, 1 y, 2 z), as two triangles.
inline void Square(PhCollidedPolyList& list, const EkCoord3d& centre, int axis, float sign, float h)
{
    EkCoord3d u, v, n;
    if (axis == 0) {
        u = EkCoord3d(0, h, 0), v = EkCoord3d(0, 0, h), n = EkCoord3d(sign, 0, 0);
    } else if (axis == 1) {
        u = EkCoord3d(h, 0, 0), v = EkCoord3d(0, 0, h), n = EkCoord3d(0, sign, 0);
    } else {
        u = EkCoord3d(h, 0, 0), v = EkCoord3d(0, h, 0), n = EkCoord3d(0, 0, sign);
    }
    EkCoord3d p0 = centre - u - v, p1 = centre + u - v, p2 = centre + u + v, p3 = centre - u + v;
    Face(list, p0, p1, p2, n);
    Face(list, p0, p2, p3, n);
}

inline PhOBB Box(const EkCoord3d& centre, const EkCoord3d& half)
{
    PhOBB b;
    b.centre = centre;
    b.extents = half;
    return b;
}

inline void ExpectVec(const EkCoord3d& v, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

inline bool Finite(const EkCoord3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace phystest
