/*
 * Evaluates a cubic segment and its derivative from Hermite input.
 */
#include "ek/scene/anim/EkSplineData.h"

EkSplineData::EkSplineData(const EkCoord3d& p0, const EkCoord3d& p1, const EkCoord3d& t0, const EkCoord3d& t1)
{
    a = p0;
    b = t0;
    // From 0 to 1 with zero velocities, d is -2 and c is 3, so GetPos(0.5) gives 0.5.
    d = p0 * 2.0f - p1 * 2.0f + t0 + t1;
    c = p0 + t1 - d * 2.0f - p1;
}

EkCoord3d EkSplineData::GetPos(float t) const
{
    return a + b * t + c * (t * t) + d * (t * t * t);
}

EkCoord3d EkSplineData::GetVel(float t) const
{
    return b + c * (2.0f * t) + d * (3.0f * t * t);
}
