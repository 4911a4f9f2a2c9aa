#pragma once
#include "ek/scene/math/EkCoord3d.h"

// Cubic p(t) = a + b t + c t^2 + d t^3.
struct EkSplineData {
    EkCoord3d a;
    EkCoord3d b;
    EkCoord3d c;
    EkCoord3d d;

    EkSplineData() = default;
    // Hermite segment from p0 (t = 0) to p1 (t = 1) with start and end
    // velocities t0 and t1.
    EkSplineData(const EkCoord3d& p0, const EkCoord3d& p1, const EkCoord3d& t0, const EkCoord3d& t1);

    EkCoord3d GetPos(float t) const;
    EkCoord3d GetVel(float t) const;
};
