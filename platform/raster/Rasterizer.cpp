// Triangle set-up and edge walking, lines, points and clears.
//
// Coverage is decided in exact integer arithmetic on 28.4 fixed-point
// positions, so two triangles that share an edge split its pixels between
// them without gaps or overlaps (top-left rule). Attributes come from plane
// equations of the original triangle, evaluated at each span's first pixel
// centre and stepped per pixel.
#include "platform/raster/Raster.h"
#include "platform/raster/RasterSpan.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace pl::raster {
namespace {

// Triangles reaching beyond this many pixels are cut to it first so the
// fixed-point arithmetic stays exact.
constexpr double kGuard = 1048576.0;

// floor(a / b) for b > 0; in 32 bits where the operands allow, the usual
// case and the cheaper division.
int64_t FloorDiv(int64_t a, int64_t b)
{
    if (a == int32_t(a) && b == int32_t(b)) {
        const int32_t q = int32_t(a) / int32_t(b), r = int32_t(a) % int32_t(b);
        return q - (r < 0);
    }
    const int64_t q = a / b, r = a % b;
    return q - (r < 0);
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// One edge walked downwards: xs is the first pixel column whose centre lies
// at or right of the edge on the current row.
struct Edge {
    int64_t xs, r, d, stepQ, stepR;

    void Init(const int64_t* top, const int64_t* bottom, int64_t row)
    {
        const int64_t dx = bottom[0] - top[0], dy = bottom[1] - top[1];
        d = 16 * dy;
        const int64_t n = top[0] * dy + (16 * row + 8 - top[1]) * dx - 8 * dy;
        xs = CeilDiv(n, d);
        r = xs * d - n;
        const int64_t step = 16 * dx;
        stepQ = FloorDiv(step, d);
        stepR = step - stepQ * d;
    }

    void Step()
    {
        xs += stepQ;
        r -= stepR;
        const int64_t carry = r >> 63;   // all ones when r went negative
        xs -= carry;
        r += d & carry;
    }
};

void Attributes(const Vertex& v, double* out)
{
    out[kOow] = v.oow;
    out[kS0] = v.s[0];
    out[kT0] = v.t[0];
    out[kS1] = v.s[1];
    out[kT1] = v.t[1];
    out[kR] = v.r;
    out[kG] = v.g;
    out[kB] = v.b;
    out[kA] = v.a;
    out[kZ] = v.z;
    for (int k = kAttrCount; k < 4 * kAttrGroups; ++k)
        out[k] = 0;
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
    double va[4 * kAttrGroups], vb[4 * kAttrGroups], vc[4 * kAttrGroups];
    Attributes(a, va);
    Attributes(b, vb);
    Attributes(c, vc);
    p.ox = a.x;
    p.oy = a.y;
    for (int g = 0; g < kAttrGroups; ++g) {
        const bool used = groups & (1u << g);
        for (int k = 4 * g; k < 4 * g + 4; ++k) {
            const double d1 = vb[k] - va[k], d2 = vc[k] - va[k];
            p.at[k] = used ? static_cast<float>(va[k]) : 0.0f;
            p.dx[k] = used ? static_cast<float>((d1 * y2 - d2 * y1) * inv) : 0.0f;
            p.dy[k] = used ? static_cast<float>((d2 * x1 - d1 * x2) * inv) : 0.0f;
        }
    }
    return true;
}

// To 28.4 fixed point, halves away from zero (within the guard square).
int64_t ToFixed(double v)
{
    const double f = v * 16.0;
    return static_cast<int64_t>(f + std::copysign(0.5, f));
}

bool Finite(const Vertex& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

Rasterizer::Rasterizer() : context_(CreateSpanContext())
{
    planeGroups_ = PrepareSpanContext(context_, state_, false, false);
}

Rasterizer::~Rasterizer() { DestroySpanContext(context_); }

void Rasterizer::SetTarget(const Target& target)
{
    target_ = target;
    UpdateClip();
    planeGroups_ = PrepareSpanContext(context_, state_, target_.depth != nullptr, target_.colour != nullptr);
}

void Rasterizer::SetState(const RasterState& state)
{
    state_ = state;
    UpdateClip();
    planeGroups_ = PrepareSpanContext(context_, state_, target_.depth != nullptr, target_.colour != nullptr);
}

void Rasterizer::UpdateClip()
{
    clip_[0] = std::max(0, state_.clipX0);
    clip_[1] = std::max(0, state_.clipY0);
    clip_[2] = std::min(target_.width, state_.clipX1);
    clip_[3] = std::min(target_.height, state_.clipY1);
}

void Rasterizer::DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c)
{
    ++stats_.triangles;
    if (!Finite(a) || !Finite(b) || !Finite(c) || clip_[0] >= clip_[2] || clip_[1] >= clip_[3])
        return;
    Planes planes;
    if (!SetupPlanes(a, b, c, planeGroups_, planes))
        return;
    double poly[3][2] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    FillPolygon(poly, 3, planes);
}

void Rasterizer::FillPolygon(const double (*xy)[2], int count, const Planes& planes)
{
    bool inside = true;
    for (int i = 0; i < count; ++i)
        inside = inside && std::fabs(xy[i][0]) <= kGuard && std::fabs(xy[i][1]) <= kGuard;

    // Cut against the guard square (at most 3 + 4 vertices).
    double buf[2][8][2];
    int n = count;
    for (int i = 0; i < count; ++i) {
        buf[0][i][0] = xy[i][0];
        buf[0][i][1] = xy[i][1];
    }
    int cur = 0;
    if (!inside) {
        for (int side = 0; side < 4 && n > 0; ++side) {
            const int axis = side >> 1;
            const double limit = (side & 1) ? kGuard : -kGuard;
            auto in = [&](const double* p) { return (side & 1) ? p[axis] <= limit : p[axis] >= limit; };
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const double* p = buf[cur][i];
                const double* q = buf[cur][(i + 1) % n];
                const bool pin = in(p), qin = in(q);
                if (pin && m < 8) {
                    buf[cur ^ 1][m][0] = p[0];
                    buf[cur ^ 1][m][1] = p[1];
                    ++m;
                }
                if (pin != qin && m < 8) {
                    const double t = (limit - p[axis]) / (q[axis] - p[axis]);
                    buf[cur ^ 1][m][axis] = limit;
                    buf[cur ^ 1][m][axis ^ 1] = p[axis ^ 1] + (q[axis ^ 1] - p[axis ^ 1]) * t;
                    ++m;
                }
            }
            n = m;
            cur ^= 1;
        }
    }
    if (n < 3)
        return;
    int64_t fx[8][2];
    for (int i = 0; i < n; ++i) {
        fx[i][0] = ToFixed(buf[cur][i][0]);
        fx[i][1] = ToFixed(buf[cur][i][1]);
    }
    for (int i = 1; i + 1 < n; ++i)
        FillTriangle(fx[0], fx[i], fx[i + 1], planes);
}

void Rasterizer::FillTriangle(const int64_t* a, const int64_t* b, const int64_t* c, const Planes& planes)
{
    const int64_t* top = a;
    const int64_t* mid = b;
    const int64_t* bot = c;
    if (mid[1] < top[1])
        std::swap(top, mid);
    if (bot[1] < mid[1])
        std::swap(mid, bot);
    if (mid[1] < top[1])
        std::swap(top, mid);
    const int64_t cross = (mid[0] - top[0]) * (bot[1] - top[1]) - (mid[1] - top[1]) * (bot[0] - top[0]);
    if (cross == 0)
        return;
    const bool longLeft = cross > 0;

    // The first row whose centre lies at or below each vertex: ceil((y - 8) / 16).
    const int64_t yTop = -((8 - top[1]) >> 4);
    const int64_t yMid = -((8 - mid[1]) >> 4);
    const int64_t yBot = -((8 - bot[1]) >> 4);

    SpanRow rows[kRowBatch];
    SpanInput in;
    in.context = context_;
    in.state = &state_;
    in.target = &target_;
    in.stats = &stats_;
    in.planes = &planes;
    in.rows = rows;
    in.rowCount = 0;

    // The long edge walks on into the lower half when the upper one was
    // walked whole.
    Edge longEdge;
    bool longReady = false;
    for (int half = 0; half < 2; ++half) {
        int64_t y0 = half == 0 ? yTop : yMid;
        int64_t y1 = half == 0 ? yMid : yBot;
        y0 = std::max<int64_t>(y0, clip_[1]);
        y1 = std::min<int64_t>(y1, clip_[3]);
        if (y0 >= y1)
            continue;
        Edge shortEdge;
        if (half == 0 || !longReady)
            longEdge.Init(top, bot, y0);
        longReady = half == 0 && y1 == yMid;
        if (half == 0)
            shortEdge.Init(top, mid, y0);
        else
            shortEdge.Init(mid, bot, y0);
        // Walked in locals: the row loop is on every triangle's path.
        Edge left = longLeft ? longEdge : shortEdge;
        Edge right = longLeft ? shortEdge : longEdge;
        const int64_t clipL = clip_[0], clipR = clip_[2];
        for (int64_t y = y0; y < y1; ++y, left.Step(), right.Step()) {
            const int64_t xl = left.xs > clipL ? left.xs : clipL;
            const int64_t xr = right.xs < clipR ? right.xs : clipR;
            if (xl >= xr)
                continue;
            rows[in.rowCount++] = {static_cast<int>(y), static_cast<int>(xl), static_cast<int>(xr)};
            if (in.rowCount == kRowBatch) {
                RunSpans(in);
                in.rowCount = 0;
            }
        }
        longEdge = longLeft ? left : right;
    }
    if (in.rowCount > 0)
        RunSpans(in);
}

// One pixel with the given attribute values.
void Rasterizer::Pixel(int x, int y, const double* values)
{
    Planes p;
    p.ox = float(x) + 0.5f;
    p.oy = float(y) + 0.5f;
    for (int k = 0; k < 4 * kAttrGroups; ++k) {
        p.at[k] = static_cast<float>(values[k]);
        p.dx[k] = p.dy[k] = 0;
    }
    const SpanRow row = {y, x, x + 1};
    SpanInput in;
    in.context = context_;
    in.state = &state_;
    in.target = &target_;
    in.stats = &stats_;
    in.planes = &p;
    in.rows = &row;
    in.rowCount = 1;
    RunSpans(in);
}

void Rasterizer::DrawLine(const Vertex& a, const Vertex& b)
{
    if (!Finite(a) || !Finite(b) || clip_[0] >= clip_[2] || clip_[1] >= clip_[3])
        return;
    const double ddx = double(b.x) - a.x, ddy = double(b.y) - a.y;
    const double len = std::max(std::fabs(ddx), std::fabs(ddy));
    const double steps = std::floor(len + 0.5);
    if (steps < 1)
        return;
    // Parameter range inside the clip rectangle (Liang-Barsky), so that only
    // visible steps are walked whatever the line's length.
    double t0 = 0, t1 = 1;
    const double lo[2] = {double(clip_[0]), double(clip_[1])};
    const double hi[2] = {double(clip_[2]), double(clip_[3])};
    const double p0[2] = {a.x, a.y}, d[2] = {ddx, ddy};
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            if (p0[axis] < lo[axis] || p0[axis] >= hi[axis])
                return;
            continue;
        }
        double ta = (lo[axis] - p0[axis]) / d[axis], tb = (hi[axis] - p0[axis]) / d[axis];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (t0 > t1)
        return;
    double va[4 * kAttrGroups], vb[4 * kAttrGroups], v[4 * kAttrGroups];
    Attributes(a, va);
    Attributes(b, vb);
    const int64_t first = static_cast<int64_t>(std::max(0.0, std::floor(t0 * steps) - 1));
    const int64_t last = static_cast<int64_t>(std::min(steps - 1, std::ceil(t1 * steps) + 1));
    for (int64_t i = first; i <= last; ++i) {
        const double t = double(i) / steps;
        const double x = std::floor(a.x + ddx * t), y = std::floor(a.y + ddy * t);
        if (x < clip_[0] || x >= clip_[2] || y < clip_[1] || y >= clip_[3])
            continue;
        for (int k = 0; k < 4 * kAttrGroups; ++k)
            v[k] = va[k] + (vb[k] - va[k]) * t;
        Pixel(static_cast<int>(x), static_cast<int>(y), v);
    }
}

void Rasterizer::DrawPoint(const Vertex& v)
{
    if (!Finite(v))
        return;
    const double x = std::floor(v.x), y = std::floor(v.y);
    if (x < clip_[0] || x >= clip_[2] || y < clip_[1] || y >= clip_[3])
        return;
    double va[4 * kAttrGroups];
    Attributes(v, va);
    Pixel(static_cast<int>(x), static_cast<int>(y), va);
}

namespace {

template <class T>
void FillRect(T* base, int pitch, T value, const int* clip, int x0, int y0, int x1, int y1)
{
    if (!base)
        return;
    x0 = std::max(x0, clip[0]);
    y0 = std::max(y0, clip[1]);
    x1 = std::min(x1, clip[2]);
    y1 = std::min(y1, clip[3]);
    for (int y = y0; y < y1 && x0 < x1; ++y)
        std::fill_n(base + static_cast<ptrdiff_t>(y) * pitch + x0, x1 - x0, value);
}

} // namespace

void Rasterizer::ClearColour(uint32_t argb, int x0, int y0, int x1, int y1)
{
    FillRect(target_.colour, target_.colourPitch, argb, clip_, x0, y0, x1, y1);
}

void Rasterizer::ClearDepth(uint16_t value, int x0, int y0, int x1, int y1)
{
    FillRect(target_.depth, target_.depthPitch, value, clip_, x0, y0, x1, y1);
}

} // namespace pl::raster
