#pragma once

// Separating-axis tests on a triangle's three projections onto an axis.
// They answer as std::fmin(p0, std::fmin(p1, p2)) > bound and
// std::fmax(p0, std::fmax(p1, p2)) < bound do, a projection that is not a
// number passed over as fmin and fmax pass it over (all three not numbers:
// false), without the two library calls a test that the compiler cannot
// inline while it must keep their answer for a NaN.

inline bool PhAllAbove(float p0, float p1, float p2, float bound)
{
    // x != x only for a NaN.
    return (p0 > bound || p0 != p0) && (p1 > bound || p1 != p1) && (p2 > bound || p2 != p2) &&
           (p0 == p0 || p1 == p1 || p2 == p2);
}

inline bool PhAllBelow(float p0, float p1, float p2, float bound)
{
    return (p0 < bound || p0 != p0) && (p1 < bound || p1 != p1) && (p2 < bound || p2 != p2) &&
           (p0 == p0 || p1 == p1 || p2 == p2);
}
