// Triangle set-up: attribute planes in double precision, and the corners in
// exact fixed point for the coverage walk.
#include "platform/raster/RasterTriangle.h"

#include <algorithm>
#include <cmath>

namespace pl::raster {
namespace {

// Triangles reaching beyond this many pixels are cut to it first so the
// fixed-point arithmetic stays exact.
constexpr double kGuard = 1048576.0;

// One attribute's plane from its values at the corners.
inline void Plane(double va, double vb, double vc, double x1, double y1, double x2, double y2, double inv, Planes& p,
                  int k)
{
    const double d1 = vb - va, d2 = vc - va;
    p.at[k] = static_cast<float>(va);
    p.dx[k] = static_cast<float>((d1 * y2 - d2 * y1) * inv);
    p.dy[k] = static_cast<float>((d2 * x1 - d1 * x2) * inv);
}

inline void Zero(Planes& p, int first)
{
    for (int k = first; k < first + 4; ++k)
        p.at[k] = p.dx[k] = p.dy[k] = 0.0f;
}
// Planes of the attribute groups the state reads; the others are zero.
bool SetupPlanes(const Vertex& a, const Vertex& b, const Vertex& c, unsigned groups, Planes& p)
{
    const double x1 = double(b.x) - a.x, y1 = double(b.y) - a.y;
    const double x2 = double(c.x) - a.x, y2 = double(c.y) - a.y;
    const double area = x1 * y2 - x2 * y1;
    if (area == 0 || !std::isfinite(area))
        return false;
    const double inv = 1.0 / area;
    p.ox = a.x;
    p.oy = a.y;
    if (groups & kGroupColour) {
        Plane(a.b, b.b, c.b, x1, y1, x2, y2, inv, p, kB);
        Plane(a.g, b.g, c.g, x1, y1, x2, y2, inv, p, kG);
        Plane(a.r, b.r, c.r, x1, y1, x2, y2, inv, p, kR);
        Plane(a.a, b.a, c.a, x1, y1, x2, y2, inv, p, kA);
    } else {
        Zero(p, kB);
    }
    Plane(a.oow, b.oow, c.oow, x1, y1, x2, y2, inv, p, kOow);
    if (groups & kGroupTex) {
        Plane(a.s[0], b.s[0], c.s[0], x1, y1, x2, y2, inv, p, kS0);
        Plane(a.t[0], b.t[0], c.t[0], x1, y1, x2, y2, inv, p, kT0);
    } else {
        p.at[kS0] = p.dx[kS0] = p.dy[kS0] = p.at[kT0] = p.dx[kT0] = p.dy[kT0] = 0.0f;
    }
    if (groups & kGroupZ)
        Plane(a.z, b.z, c.z, x1, y1, x2, y2, inv, p, kZ);
    else
        p.at[kZ] = p.dx[kZ] = p.dy[kZ] = 0.0f;
    if (groups & kGroupTwo) {
        Plane(a.s[1], b.s[1], c.s[1], x1, y1, x2, y2, inv, p, kS1);
        Plane(a.t[1], b.t[1], c.t[1], x1, y1, x2, y2, inv, p, kT1);
        for (int k = kT1 + 1; k < kPlanes; ++k)
            p.at[k] = p.dx[k] = p.dy[k] = 0.0f;
    } else {
        for (int k = kS1; k < kPlanes; ++k)
            p.at[k] = p.dx[k] = p.dy[k] = 0.0f;
    }
    return true;
}

// To 28.4 fixed point, halves away from zero (within the guard square).
int32_t ToFixed(double v)
{
    const double f = v * 16.0;
    return static_cast<int32_t>(f + std::copysign(0.5, f));
}

inline bool Finite(const Vertex& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Cuts a polygon to the guard square; returns the vertex count left.
int CutToGuard(double (*xy)[2], int count)
{
    double buf[8][2];
    int n = count;
    for (int side = 0; side < 4 && n > 0; ++side) {
        const int axis = side >> 1;
        const double limit = (side & 1) ? kGuard : -kGuard;
        auto in = [&](const double* p) { return (side & 1) ? p[axis] <= limit : p[axis] >= limit; };
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const double* p = xy[i];
            const double* q = xy[(i + 1) % n];
            const bool pin = in(p), qin = in(q);
            if (pin && m < 8) {
                buf[m][0] = p[0];
                buf[m][1] = p[1];
                ++m;
            }
            if (pin != qin && m < 8) {
                const double t = (limit - p[axis]) / (q[axis] - p[axis]);
                buf[m][axis] = limit;
                buf[m][axis ^ 1] = p[axis ^ 1] + (q[axis ^ 1] - p[axis ^ 1]) * t;
                ++m;
            }
        }
        n = m;
        for (int i = 0; i < n; ++i) {
            xy[i][0] = buf[i][0];
            xy[i][1] = buf[i][1];
        }
    }
    return n;
}

} // namespace

bool RasterTriangle::Setup(const Vertex& a, const Vertex& b, const Vertex& c, unsigned groups)
{
    if (!Finite(a) || !Finite(b) || !Finite(c) || !SetupPlanes(a, b, c, groups, planes))
        return false;
    double poly[8][2] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    count = 3;
    bool inside = true;
    for (int i = 0; i < 3; ++i)
        inside = inside && std::fabs(poly[i][0]) <= kGuard && std::fabs(poly[i][1]) <= kGuard;
    if (!inside)
        count = CutToGuard(poly, 3);
    if (count < 3)
        return false;
    int32_t lo[2] = {INT32_MAX, INT32_MAX}, hi[2] = {INT32_MIN, INT32_MIN};
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 2; ++k) {
            xy[i][k] = ToFixed(poly[i][k]);
            lo[k] = std::min(lo[k], xy[i][k]);
            hi[k] = std::max(hi[k], xy[i][k]);
        }
    // The first pixel whose centre lies at or after the lowest corner, and
    // the one after the last at or before the highest.
    for (int k = 0; k < 2; ++k) {
        box[k] = -((8 - lo[k]) >> 4);
        box[2 + k] = ((hi[k] - 8) >> 4) + 1;
    }

    oowMax = std::max(a.oow, std::max(b.oow, c.oow));
    zMin = std::min(a.z, std::min(b.z, c.z));
    return true;
}

float RasterTriangle::Slack(int k) const
{
    // A pixel's value is a few float operations on terms no larger than
    // these: a margin of 2^-20 of their size covers the rounding.
    const double ext = std::max(std::max(std::fabs(box[0] - double(planes.ox)), std::fabs(box[2] - double(planes.ox))),
                                std::max(std::fabs(box[1] - double(planes.oy)), std::fabs(box[3] - double(planes.oy)))) + 2;
    const double size = std::fabs(planes.at[k]) + (std::fabs(planes.dx[k]) + std::fabs(planes.dy[k])) * ext;
    return static_cast<float>(size * (1.0 / 1048576.0)) + 1e-30f;
}

} // namespace pl::raster
