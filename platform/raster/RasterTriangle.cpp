// Triangle set-up: attribute planes in double precision, and the corners in
// exact fixed point for the coverage walk.
#include "platform/raster/RasterTriangle.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pl::raster {
namespace {

// Triangles reaching beyond this many pixels are cut to it first so the
// fixed-point arithmetic stays exact.
constexpr double kGuard = 1048576.0;

// Planes of the attribute groups the state reads; the others are zero.
// area: twice the triangle's signed area, from the corner offsets x1, y1
// (second corner) and x2, y2 (third).
#if defined(__SSE2__)
static_assert(offsetof(Vertex, x) == 0 && offsetof(Vertex, oow) == 12 && offsetof(Vertex, r) == 16 &&
                  offsetof(Vertex, s) == 32 && offsetof(Vertex, t) == 40,
              "a vertex loads as three groups of four floats");
static_assert(kB == 0 && kG == 1 && kR == 2 && kA == 3 && kOow == 4 && kS0 == 5 && kT0 == 6 && kZ == 7 && kS1 == 8 &&
                  kT1 == 9 && kPlanes == 16,
              "the planes are filled four attributes at a time");

// A vertex's attributes in plane order, four at a time: the colour; 1/w,
// s0, t0 and z; s1, t1 and two zeros.
struct Quads {
    __m128 colour, base, two;

    explicit Quads(const Vertex& v)
    {
        const __m128 lo = _mm_loadu_ps(&v.x), mid = _mm_loadu_ps(&v.r), hi = _mm_loadu_ps(v.s);
        colour = _mm_shuffle_ps(mid, mid, _MM_SHUFFLE(3, 0, 1, 2));
        const __m128 t = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 3));
        base = _mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 3, 2, 0));
        two = _mm_shuffle_ps(hi, _mm_setzero_ps(), _MM_SHUFFLE(0, 0, 3, 1));
    }
};

// Two lanes of doubles per half: each lane takes the same operations in
// the same order as one attribute would alone.
struct Gradient {
    __m128d x1, y1, x2, y2, inv;

    __m128 Dx(__m128d d1l, __m128d d2l, __m128d d1h, __m128d d2h) const
    {
        return Join(_mm_mul_pd(_mm_sub_pd(_mm_mul_pd(d1l, y2), _mm_mul_pd(d2l, y1)), inv),
                    _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(d1h, y2), _mm_mul_pd(d2h, y1)), inv));
    }
    __m128 Dy(__m128d d1l, __m128d d2l, __m128d d1h, __m128d d2h) const
    {
        return Join(_mm_mul_pd(_mm_sub_pd(_mm_mul_pd(d2l, x1), _mm_mul_pd(d1l, x2)), inv),
                    _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(d2h, x1), _mm_mul_pd(d1h, x2)), inv));
    }
    static __m128 Join(__m128d lo, __m128d hi) { return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)); }
};

// Attributes first to first + 3 from their values at the corners, each
// lane kept or zeroed.
inline void Plane4(__m128 fa, __m128 fb, __m128 fc, __m128 keep, const Gradient& g, Planes& p, int first)
{
    const __m128d al = _mm_cvtps_pd(fa), ah = _mm_cvtps_pd(_mm_movehl_ps(fa, fa));
    const __m128d bl = _mm_cvtps_pd(fb), bh = _mm_cvtps_pd(_mm_movehl_ps(fb, fb));
    const __m128d cl = _mm_cvtps_pd(fc), ch = _mm_cvtps_pd(_mm_movehl_ps(fc, fc));
    const __m128d d1l = _mm_sub_pd(bl, al), d2l = _mm_sub_pd(cl, al);
    const __m128d d1h = _mm_sub_pd(bh, ah), d2h = _mm_sub_pd(ch, ah);
    _mm_store_ps(p.at + first, _mm_and_ps(Gradient::Join(al, ah), keep));
    _mm_store_ps(p.dx + first, _mm_and_ps(g.Dx(d1l, d2l, d1h, d2h), keep));
    _mm_store_ps(p.dy + first, _mm_and_ps(g.Dy(d1l, d2l, d1h, d2h), keep));
}

inline void Zero4(Planes& p, int first)
{
    _mm_store_ps(p.at + first, _mm_setzero_ps());
    _mm_store_ps(p.dx + first, _mm_setzero_ps());
    _mm_store_ps(p.dy + first, _mm_setzero_ps());
}

void SetupPlanes(const Vertex& a, const Vertex& b, const Vertex& c, unsigned groups, double x1, double y1, double x2,
                 double y2, double area, Planes& p)
{
    const double inv = 1.0 / area;
    p.ox = a.x;
    p.oy = a.y;
    const Gradient g = {_mm_set1_pd(x1), _mm_set1_pd(y1), _mm_set1_pd(x2), _mm_set1_pd(y2), _mm_set1_pd(inv)};
    const Quads qa(a), qb(b), qc(c);
    const __m128 all = _mm_castsi128_ps(_mm_set1_epi32(-1));
    if (groups & kGroupColour)
        Plane4(qa.colour, qb.colour, qc.colour, all, g, p, kB);
    else
        Zero4(p, kB);
    const int tex = (groups & kGroupTex) ? -1 : 0, z = (groups & kGroupZ) ? -1 : 0;
    Plane4(qa.base, qb.base, qc.base, _mm_castsi128_ps(_mm_setr_epi32(-1, tex, tex, z)), g, p, kOow);
    if (groups & kGroupTwo)
        Plane4(qa.two, qb.two, qc.two, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0)), g, p, kS1);
    else
        Zero4(p, kS1);
    Zero4(p, 12);
}
#else
// One attribute's plane from its values at the corners.
inline void Plane(double va, double vb, double vc, double x1, double y1, double x2, double y2, double inv, Planes& p,
                  int k)
{
    const double d1 = vb - va, d2 = vc - va;
    p.at[k] = static_cast<float>(va);
    p.dx[k] = static_cast<float>((d1 * y2 - d2 * y1) * inv);
    p.dy[k] = static_cast<float>((d2 * x1 - d1 * x2) * inv);
}

void SetupPlanes(const Vertex& a, const Vertex& b, const Vertex& c, unsigned groups, double x1, double y1, double x2,
                 double y2, double area, Planes& p)
{
    const double inv = 1.0 / area;
    p.ox = a.x;
    p.oy = a.y;
    for (int k = 0; k < kPlanes; ++k)
        p.at[k] = p.dx[k] = p.dy[k] = 0.0f;
    if (groups & kGroupColour) {
        Plane(a.b, b.b, c.b, x1, y1, x2, y2, inv, p, kB);
        Plane(a.g, b.g, c.g, x1, y1, x2, y2, inv, p, kG);
        Plane(a.r, b.r, c.r, x1, y1, x2, y2, inv, p, kR);
        Plane(a.a, b.a, c.a, x1, y1, x2, y2, inv, p, kA);
    }
    Plane(a.oow, b.oow, c.oow, x1, y1, x2, y2, inv, p, kOow);
    if (groups & kGroupTex) {
        Plane(a.s[0], b.s[0], c.s[0], x1, y1, x2, y2, inv, p, kS0);
        Plane(a.t[0], b.t[0], c.t[0], x1, y1, x2, y2, inv, p, kT0);
    }
    if (groups & kGroupZ)
        Plane(a.z, b.z, c.z, x1, y1, x2, y2, inv, p, kZ);
    if (groups & kGroupTwo) {
        Plane(a.s[1], b.s[1], c.s[1], x1, y1, x2, y2, inv, p, kS1);
        Plane(a.t[1], b.t[1], c.t[1], x1, y1, x2, y2, inv, p, kT1);
    }
}
#endif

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
#if defined(__SSE2__)
    // Corners within the guard square (and so finite) go straight to fixed
    // point, two coordinates at a time.
    const __m128 ab = _mm_movelh_ps(_mm_loadu_ps(&a.x), _mm_loadu_ps(&b.x));
    const __m128 cc = _mm_movelh_ps(_mm_loadu_ps(&c.x), _mm_loadu_ps(&c.x));
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 guard = _mm_set1_ps(float(kGuard));
    const bool inside = _mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(_mm_and_ps(ab, magnitude), guard),
                                                   _mm_cmple_ps(_mm_and_ps(cc, magnitude), guard))) == 15;
#else
    bool inside = true;
    for (const Vertex* v : {&a, &b, &c})
        inside = inside && std::fabs(v->x) <= kGuard && std::fabs(v->y) <= kGuard;
#endif
    if (!inside && (!Finite(a) || !Finite(b) || !Finite(c)))
        return false;
    const double x1 = double(b.x) - a.x, y1 = double(b.y) - a.y;
    const double x2 = double(c.x) - a.x, y2 = double(c.y) - a.y;
    const double area = x1 * y2 - x2 * y1;
    if (area == 0 || !std::isfinite(area))
        return false;
    SetupPlanes(a, b, c, groups, x1, y1, x2, y2, area, planes);
    if (inside) {
        count = 3;
#if defined(__SSE2__)
        const auto fixed = [](__m128d v) {
            const __m128d f = _mm_mul_pd(v, _mm_set1_pd(16.0));
            const __m128d half = _mm_or_pd(_mm_and_pd(f, _mm_set1_pd(-0.0)), _mm_set1_pd(0.5));
            return _mm_cvttpd_epi32(_mm_add_pd(f, half));
        };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(xy[0]),
                         _mm_unpacklo_epi64(fixed(_mm_cvtps_pd(ab)), fixed(_mm_cvtps_pd(_mm_movehl_ps(ab, ab)))));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(xy[2]), fixed(_mm_cvtps_pd(cc)));
#else
        const Vertex* v[3] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i) {
            xy[i][0] = ToFixed(v[i]->x);
            xy[i][1] = ToFixed(v[i]->y);
        }
#endif
    } else {
        double poly[8][2] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
        count = CutToGuard(poly, 3);
        if (count < 3)
            return false;
        for (int i = 0; i < count; ++i)
            for (int k = 0; k < 2; ++k)
                xy[i][k] = ToFixed(poly[i][k]);
    }
    int32_t lo[2] = {xy[0][0], xy[0][1]}, hi[2] = {xy[0][0], xy[0][1]};
    for (int i = 1; i < count; ++i)
        for (int k = 0; k < 2; ++k) {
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
