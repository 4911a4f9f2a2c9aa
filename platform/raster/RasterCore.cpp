// Coverage, bands, lines, points and clears.
//
// Coverage is decided in exact integer arithmetic on 28.4 fixed-point
// positions, so two triangles that share an edge split its pixels between
// them without gaps or overlaps (top-left rule). Attributes come from plane
// equations of the original triangle, evaluated at each pixel.
#include "platform/raster/RasterCore.h"

#include "platform/raster/RasterBounds.h"
#include "platform/raster/RasterTriangle.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace pl::raster {
namespace {

constexpr int kShift = RasterBounds::kShift;
constexpr int kBlock = RasterBounds::kSize;
// Rows handed to the span routine at a time: the walk hands them over at
// the first multiple of this many rows once it holds at least as many, so
// a batch holds whole bands and never more than twice as many rows.
constexpr int kBatchRows = 64;
static_assert(kBatchRows % kBlock == 0, "batches hold whole bands");
// Triangles whose box is smaller than this many pixels skip the test of
// blocks against the depth bounds.
constexpr int kCoarseArea = 1024;

// floor(a / b) and its remainder for b > 0; in 32 bits where the operands
// allow, the usual case and the cheaper division.
int64_t FloorDiv(int64_t a, int64_t b, int64_t& rem)
{
    if (a == int32_t(a) && b == int32_t(b)) {
        const int32_t q = int32_t(a) / int32_t(b), r = int32_t(a) % int32_t(b);
        rem = r + (r < 0 ? b : 0);
        return q - (r < 0);
    }
    const int64_t q = a / b, r = a % b;
    rem = r + (r < 0 ? b : 0);
    return q - (r < 0);
}

// One edge walked downwards: xs is the first pixel column whose centre lies
// at or right of the edge on the current row, r how far (in 1/d of a pixel)
// that centre lies right of the edge. Within the guard square every term
// fits 32 bits: |xs| stays near 2^20, d and |stepQ| below 2^30.
struct Edge {
    int32_t xs, r, d, stepQ, stepR;

    // The edge from (x0, y0) down to (x1, y1), on a row at or below y0.
    void Init(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int row)
    {
        const int32_t dx = x1 - x0, dy = y1 - y0;
        assert(dy > 0);
        // A row down, the edge moves dx / dy pixels.
        int32_t q = dx / dy, rr = dx % dy;
        const int32_t negative = rr >> 31;
        q += negative;
        rr += dy & negative;
        d = 16 * dy;
        stepQ = q;
        stepR = 16 * rr;
        // The row's centre lies k sixteenths below the top corner. On the
        // edge's first row (k < 16) the step gives the column without
        // another division: with a = 16u + v the corner's column moved on
        // by k steps, the edge lies m / d right of column u, 0 <= m < 2d.
        const int64_t k = 16 * int64_t(row) + 8 - y0;
        assert(k >= 0);
        if (k < 16) {
            const int32_t a = x0 - 8 + int32_t(k) * q;
            const int32_t m = (a & 15) * dy + int32_t(k) * rr;
            const int32_t c = (m > 0) + (m > d);
            xs = (a >> 4) + c;
            r = c * d - m;
            return;
        }
        // ceil(n / d) = -floor(-n / d); the remainder of the one is that of
        // the other.
        const int64_t n = int64_t(x0 - 8) * dy + k * dx;
        int64_t rem = 0;
        const int64_t x = -FloorDiv(-n, d, rem);
        assert(x == int32_t(x));
        xs = int32_t(x);
        r = int32_t(rem);
    }

    void Step()
    {
        xs += stepQ;
        r -= stepR;
        const int32_t carry = r >> 31;   // all ones when r went negative
        xs -= carry;
        r += d & carry;
    }

    // Either edge, field by field: a whole edge picked by a flag would be
    // copied by way of memory, and the walk would wait for it.
    static Edge Pick(bool first, const Edge& a, const Edge& b)
    {
        return {first ? a.xs : b.xs, first ? a.r : b.r, first ? a.d : b.d, first ? a.stepQ : b.stepQ,
                first ? a.stepR : b.stepR};
    }
};

// Both edges walked together, in the lanes of one vector: the row, the
// left column, the right column negated, the left column again. With the
// right column negated, the cut to the clip rectangle on either side and
// the first column for values are one lane-wise maximum, and the lanes
// then hold the row as the span routine takes it (SpanRow).
typedef int32_t Lanes4 __attribute__((vector_size(16)));
static_assert(sizeof(SpanRow) == sizeof(Lanes4) && offsetof(SpanRow, y) == 0 && offsetof(SpanRow, x0) == 4 &&
                  offsetof(SpanRow, x1) == 8 && offsetof(SpanRow, xLod) == 12,
              "a row is stored from the walk's lanes");

struct Walk {
    Lanes4 x, r, stepQ, stepR, d;

    void Set(int y, const Edge& left, const Edge& right)
    {
        x = Lanes4{y, left.xs, -right.xs, left.xs};
        r = Lanes4{0, left.r, right.r, left.r};
        stepQ = Lanes4{1, left.stepQ, -right.stepQ, left.stepQ};
        stepR = Lanes4{0, left.stepR, right.stepR, left.stepR};
        d = Lanes4{0, left.d, right.d, left.d};
    }
    Edge Left() const { return {x[1], r[1], d[1], stepQ[1], stepR[1]}; }
    Edge Right() const { return {-x[2], r[2], d[2], -stepQ[2], stepR[2]}; }

    // As Edge::Step, lane by lane; the row lane just counts.
    void Step()
    {
        x += stepQ;
        r -= stepR;
        const Lanes4 carry = r >> 31;
        x += carry & Lanes4{0, 1, -1, 1};
        r += d & carry;
    }

    // The row, cut to lo (see FillTriangle) when kCut. Its columns are in
    // order (the row is not empty) when the left one plus the negated right
    // one is below zero.
    template <bool kCut>
    Lanes4 Row(Lanes4 lo, bool& filled) const
    {
        Lanes4 m = x;
        if (kCut) {
            const Lanes4 above = x > lo;
            m = (x & above) | (lo & ~above);
        }
        filled = (m + __builtin_shufflevector(m, m, 0, 2, 0, 0))[1] < 0;
        const Lanes4 flip = {0, 0, -1, 0};
        return (m ^ flip) - flip;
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
    for (int k = kAttrCount; k < kPlanes; ++k)
        out[k] = 0;
}

bool Finite(const Vertex& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The depth value the span routines store for a z (Z buffer).
int ZValue(float z)
{
    const float v = z * 65535.0f + 0.5f;
    return static_cast<int>(v > 0.0f ? (v < 65535.0f ? v : 65535.0f) : 0.0f);
}

template <class T>
void FillRect(T* base, int pitch, T value, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1 && x0 < x1; ++y)
        std::fill_n(base + static_cast<ptrdiff_t>(y) * pitch + x0, x1 - x0, value);
}

} // namespace

void RasterCore::SetTarget(const Target* target, RasterBounds* bounds)
{
    target_ = target;
    bounds_ = bounds;
}

void RasterCore::SetState(const SpanContext* context, const int* clip)
{
    context_ = context;
    for (int i = 0; i < 4; ++i)
        clip_[i] = clip[i];
    const Compare c = context->compare;
    coarse_ = context->depth && bounds_->Active() && (c == Compare::Less || c == Compare::LessEqual);
    const bool track = context->writeDepth && bounds_->Active();
    marks_ = track ? bounds_->States() : nullptr;
    marksTiles_ = bounds_->Tiles();
    marksLowering_ = context->lowering;
    windowBit_ = context->writeColour && !context->writeDepth ? context->unchangedTexels : 0;
    UpdateRect();
}

void RasterCore::SetTile(int x0, int y0, int x1, int y1)
{
    tile_[0] = x0;
    tile_[1] = y0;
    tile_[2] = x1;
    tile_[3] = y1;
    UpdateRect();
}

void RasterCore::UpdateRect()
{
    rect_[0] = std::max(clip_[0], tile_[0]);
    rect_[1] = std::max(clip_[1], tile_[1]);
    rect_[2] = std::min(clip_[2], tile_[2]);
    rect_[3] = std::min(clip_[3], tile_[3]);
}

// Inline (only this file calls it): a small triangle's rows go to the span
// routine without a call on the way.
inline void RasterCore::Spans(const SpanRow* rows, int count, const Planes& planes)
{
    if (marks_)
        MarkWritten(rows, count);
    const SpanInput in = {context_, target_, &stats, &planes, rows, count, rect_[0], rect_[2]};
    RunSpans(in);
}

// Band by band of blocks, every block from the band's leftmost pixel to its
// rightmost, whether or not its pixels then pass the depth test: a block
// marked but not written only has its bound worked out again when next
// asked. Marked once a band of a batch instead of once a group of pixels
// in the span routines, where it cost a tenth of a lit surface's drawing.
void RasterCore::MarkWritten(const SpanRow* rows, int count)
{
    const bool lowering = marksLowering_;
    int i = 0;
    while (i < count) {
        const int by = rows[i].y >> kShift;
        int bx0 = rows[i].x0 >> kShift, bx1 = (rows[i].x1 - 1) >> kShift;
        for (++i; i < count && rows[i].y >> kShift == by; ++i) {
            bx0 = std::min(bx0, rows[i].x0 >> kShift);
            bx1 = std::max(bx1, (rows[i].x1 - 1) >> kShift);
        }
        for (int bx = bx0; bx <= bx1; ++bx) {
            uint8_t& m = marks_[BoundsIndex(bx, by, marksTiles_)];
            m = lowering ? uint8_t(m | kBoundLowered) : kBoundUnknown;
        }
    }
}

void RasterCore::DrawTriangle(const RasterTriangle& t)
{
    if (rect_[0] >= rect_[2] || rect_[1] >= rect_[3] || t.box[0] >= rect_[2] || t.box[2] <= rect_[0] ||
        t.box[1] >= rect_[3] || t.box[3] <= rect_[1])
        return;
    window_.on = false;
    if (windowBit_ && !FindWindow(t))
        return;
    // Small triangles are not worth a test per block: they are drawn
    // straight and only keep the bounds true.
    coarseHere_ = coarse_ && (t.box[2] - t.box[0]) * (t.box[3] - t.box[1]) >= kCoarseArea;
    if (coarseHere_)
        triangleMin_ = MinValue(t);
    for (int i = 1; i + 1 < t.count; ++i)
        FillTriangle(t.xy[0], t.xy[i], t.xy[i + 1], t);
}

// A triangle facing the eye (1/w the same all over it, a sprite) has its
// texture coordinates affine on the screen and one mip level throughout;
// the texels outside its level's live bounds (a box, and bands across its
// diagonals) lie in bands of texture coordinates, bands of pixels on the
// screen. They are found with margins well beyond the span routines'
// rounding: only pixels sure to read dead texels are left out, and those
// would have kept their colour.
bool RasterCore::FindWindow(const RasterTriangle& t)
{
    const Planes& p = t.planes;
    const SamplerView& sv = context_->s0;
    const double oow = p.at[kOow];
    if (p.dx[kOow] != 0.0f || p.dy[kOow] != 0.0f || !(oow > 1e-30) || !std::isfinite(oow))
        return true;
    const double w = 1.0 / oow;
    // The levels the span routines may pick (see LevelsFor), give or take
    // one step of the footprint's rounding.
    int first = 0, last = 0;
    if (sv.mipmap) {
        const double ux = double(p.dx[kS0]) * w * sv.width0, vx = double(p.dx[kT0]) * w * sv.height0;
        const double uy = double(p.dy[kS0]) * w * sv.width0, vy = double(p.dy[kT0]) * w * sv.height0;
        const double rho2 = 2.0 * std::max(ux * ux + vx * vx, uy * uy + vy * vy);
        last = sv.lastLevel;
        if (rho2 > 1e-30 && rho2 < 1e30) {
            const int e = std::ilogb(rho2) + sv.biasTwice;
            first = std::min(std::max(e - 1, 0) >> 1, sv.lastLevel);
            last = std::min(std::max(e + 1, 0) >> 1, sv.lastLevel);
        }
    }
    const int index = Texture::LiveIndex(windowBit_);
    const bool clamp[2] = {sv.clampS, sv.clampT};
    window_.count = 0;
    // A bound's value over the polygon lies between its values at the
    // corners (28.4 fixed point), the value being affine.
    const auto range = [&](const Bound& b, double& least, double& most) {
        least = HUGE_VAL;
        most = -HUGE_VAL;
        for (int i = 0; i < t.count; ++i) {
            const double col = double(t.xy[i][0]) / 16.0 - p.ox, row = double(t.xy[i][1]) / 16.0 - p.oy;
            const double v = b.c + b.a * col + b.b * row;
            least = std::min(least, v);
            most = std::max(most, v);
        }
    };
    // Kept when it leaves out part of the polygon. One that hardly changes
    // along a row keeps or drops whole rows, by its value at the row's
    // start give or take its change over the polygon's columns.
    // Any other keeps, on row r, the columns from + step x r to
    // to + step x r: those whose value c + a x (x + 0.5 - ox) + b x r lies
    // within [lo, hi], a pixel wider either side. Its terms are kept small
    // enough for their rounding to stay far below a pixel, or it is not
    // kept at all.
    const double reach = std::max(std::fabs(t.box[0] - p.ox), std::fabs(t.box[2] - p.ox)) + 1.0;
    const double rowReach = std::max(std::fabs(t.box[1] - p.oy), std::fabs(t.box[3] - p.oy)) + 1.0;
    const auto keep = [&](const Bound& b, double least, double most) {
        if (!std::isfinite(least) || !std::isfinite(most) || !(b.lo > least || b.hi < most))
            return;
        Bound k = b;
        k.stray = std::fabs(b.a) * reach;
        k.flat = k.stray < 1e-6;
        if (!k.flat) {
            const double ia = 1.0 / b.a;
            k.from = (b.lo - b.c) * ia + p.ox - 0.5;
            k.to = (b.hi - b.c) * ia + p.ox - 0.5;
            if (b.a < 0)
                std::swap(k.from, k.to);
            k.from -= 1.0;
            k.to += 2.0;
            k.step = -b.b * ia;
            if (!(std::fabs(k.from) + std::fabs(k.to) + std::fabs(k.step) * rowReach < 1e9))
                return;
        }
        window_.bound[window_.count++] = k;
    };
    bool any = false, inner = true;
    Bound axis[2];
    double slack[2];
    for (int k = 0; k < 2; ++k) {
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (int n = first; n <= last; ++n) {
            const int* live = sv.level[n].live[index];
            if (live[0] > live[2])
                continue;
            any = true;
            const int size = (k == 0 ? sv.level[n].maskS : sv.level[n].maskT) + 1;
            // A sample's first texel is the one at or left of it, half a
            // texel further left when filtered: it lies in the box from a
            // coordinate of x0 to one of x1 + 2 texels. A texel's margin
            // more either side.
            lo = std::min(lo, clamp[k] && live[k] == 0 ? -HUGE_VAL : double(live[k] - 2) / size);
            hi = std::max(hi, clamp[k] && live[k + 2] == size - 1 ? HUGE_VAL : double(live[k + 2] + 3) / size);
            // Within the box no sample wraps or is clamped.
            inner = inner && live[k] >= 4 && live[k + 2] + 4 <= size;
        }
        const int a = k == 0 ? kS0 : kT0;
        Bound& b = axis[k];
        b.c = double(p.at[a]) * w;
        b.a = double(p.dx[a]) * w;
        b.b = double(p.dy[a]) * w;
        double least, most;
        range(b, least, most);
        // The float planes' rounding, and that of the span routines' own
        // products, in texture coordinates.
        slack[k] = double(t.Slack(a)) * w * 4.0 + (std::fabs(least) + std::fabs(most) + 1.0) * 1e-5;
        b.lo = lo - slack[k];
        b.hi = hi + slack[k];
        least -= slack[k];
        most += slack[k];
        // Repeating, the box's copies one texture over must lie beyond the
        // triangle's coordinates.
        const bool apart = clamp[k] || (most < b.lo + 1.0 && least > b.hi - 1.0);
        inner = inner && apart;
        if (apart)
            keep(b, least, most);
    }
    if (!any)
        return false;
    if (inner && first == last) {
        // Within the box, the bands across its diagonals, in the level's
        // texels: the first texel's x + y lies between the sample's
        // u + v less three and u + v itself, its x - y within one of
        // u - v.
        const int* live = sv.level[first].live[index];
        const double width = double(sv.level[first].maskS + 1), height = double(sv.level[first].maskT + 1);
        const double margin = slack[0] * width + slack[1] * height;
        for (const int sign : {1, -1}) {
            Bound b;
            b.c = axis[0].c * width + sign * axis[1].c * height;
            b.a = axis[0].a * width + sign * axis[1].a * height;
            b.b = axis[0].b * width + sign * axis[1].b * height;
            b.lo = (sign > 0 ? live[4] - 1 : live[6] - 2) - margin;
            b.hi = (sign > 0 ? live[5] + 4 : live[7] + 2) + margin;
            double least, most;
            range(b, least, most);
            keep(b, least - margin, most + margin);
        }
    }
    window_.on = window_.count > 0;
    return true;
}

int RasterCore::Narrow(SpanRow* rows, int count, const Planes& p) const
{
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        SpanRow r = rows[i];
        const double row = double(r.y) + 0.5 - p.oy;
        double from = r.x0, to = r.x1;
        for (int k = 0; k < window_.count; ++k) {
            const Bound& b = window_.bound[k];
            if (b.flat) {
                const double at = b.c + b.b * row;
                if (!(at >= b.lo - b.stray && at <= b.hi + b.stray))
                    to = from;
                continue;
            }
            from = std::max(from, b.from + b.step * row);
            to = std::min(to, b.to + b.step * row);
        }
        if (!(from < to))
            continue;
        // Both lie within the row now: whole columns, the first rounded
        // down and the end up.
        const int x0 = int(from), x1 = int(to);
        r.x0 = x0 - (double(x0) > from);
        r.x1 = x1 + (double(x1) < to);
        if (r.x0 >= r.x1)
            continue;
        rows[kept++] = r;
    }
    return kept;
}

// The least depth value any pixel of the triangle can get: its nearest
// corner, less the rounding of a pixel's value.
int RasterCore::MinValue(const RasterTriangle& t) const
{
    if (context_->wDepth) {
        const float b = t.oowMax + t.Slack(kOow);
        return std::isfinite(b) ? EncodeW(b) : 0;
    }
    const float b = t.zMin - t.Slack(kZ);
    return std::isfinite(b) ? ZValue(b) : 0;
}

void RasterCore::FillTriangle(const int32_t* a, const int32_t* b, const int32_t* c, const RasterTriangle& t)
{
    // The corners sorted top to bottom, kept in registers.
    int32_t x0 = a[0], y0 = a[1], x1 = b[0], y1 = b[1], x2 = c[0], y2 = c[1];
    const auto order = [](int32_t& xa, int32_t& ya, int32_t& xb, int32_t& yb) {
        const bool swap = yb < ya;
        const int32_t xl = swap ? xb : xa, yl = swap ? yb : ya;
        xb = swap ? xa : xb;
        yb = swap ? ya : yb;
        xa = xl;
        ya = yl;
    };
    order(x0, y0, x1, y1);
    order(x1, y1, x2, y2);
    order(x0, y0, x1, y1);
    const int64_t cross = int64_t(x1 - x0) * (y2 - y0) - int64_t(y1 - y0) * (x2 - x0);
    if (cross == 0)
        return;
    const bool longLeft = cross > 0;

    // The first row whose centre lies at or below each corner: ceil((y - 8) / 16).
    const int yTop = -((8 - y0) >> 4);
    const int yMid = -((8 - y1) >> 4);
    const int yBot = -((8 - y2) >> 4);
    const int first = std::max(yTop, rect_[1]), end = std::min(yBot, rect_[3]);
    if (first >= end)
        return;

    // The long edge runs from the top corner to the bottom one; the short
    // edge in force on the first row drawn is the upper one when that row
    // lies above the middle corner.
    const bool upper = first < yMid;
    Edge longEdge, shortEdge;
    longEdge.Init(x0, y0, x2, y2, first);
    shortEdge.Init(upper ? x0 : x1, upper ? y0 : y1, upper ? x1 : x2, upper ? y1 : y2, first);
    Walk walk;
    walk.Set(first, Edge::Pick(longLeft, longEdge, shortEdge), Edge::Pick(longLeft, shortEdge, longEdge));
    // The row where the lower short edge takes over, if any is drawn.
    const int split = upper ? std::min(yMid, end) : INT_MIN;

    SpanRow rows[2 * kBatchRows];
    int count = 0;
    const Target& target = *target_;
    const bool depth = context_->depth, colour = context_->writeColour;
    const ptrdiff_t depthStep = 2 * ptrdiff_t(target.depthPitch), colourStep = 4 * ptrdiff_t(target.colourPitch);
    uintptr_t depthRow = reinterpret_cast<uintptr_t>(target.depth) + uintptr_t(first * depthStep);
    uintptr_t colourRow = reinterpret_cast<uintptr_t>(target.colour) + uintptr_t(first * colourStep);
    // The row lane stays; the columns are cut to the rectangle, and the
    // first column for values to the clip rectangle.
    const Lanes4 lo = {INT32_MIN, rect_[0], -rect_[2], clip_[0]};
    // A triangle whose box lies within the rectangle never crosses it: its
    // rows need no cut.
    const bool cut = t.box[0] < rect_[0] || t.box[2] > rect_[2];
    const auto walkTo = [&](int stop, auto kCut) {
        for (int y = walk.x[0]; y < stop; ++y) {
            bool filled;
            const Lanes4 row = walk.Row<decltype(kCut)::value>(lo, filled);
            std::memcpy(&rows[count], &row, sizeof row);
            count += filled;
            // The rows' buffers are fetched while the triangle is still
            // being walked: a small triangle's rows would each start by
            // waiting. (An empty row's fetch is harmless.)
            if (depth)
                __builtin_prefetch(reinterpret_cast<const void*>(depthRow + uintptr_t(2 * ptrdiff_t(row[1]))));
            if (colour)
                __builtin_prefetch(reinterpret_cast<const void*>(colourRow + uintptr_t(4 * ptrdiff_t(row[1]))));
            depthRow += uintptr_t(depthStep);
            colourRow += uintptr_t(colourStep);
            walk.Step();
        }
    };
    for (int y = first; y < end;) {
        if (y == split) {
            // Below the middle corner the lower short edge takes over.
            Edge lower;
            lower.Init(x1, y1, x2, y2, y);
            const Edge left = walk.Left(), right = walk.Right();
            walk.Set(y, Edge::Pick(longLeft, left, lower), Edge::Pick(longLeft, lower, right));
        }
        const int stop = std::min(y < split ? split : end, (y | (kBatchRows - 1)) + 1);
        if (cut)
            walkTo(stop, std::true_type());
        else
            walkTo(stop, std::false_type());
        y = stop;
        if (count >= kBatchRows && (y & (kBatchRows - 1)) == 0) {
            if (window_.on)
                count = Narrow(rows, count, t.planes);
            if (count)
                Emit(rows, count, t);
            count = 0;
        }
    }
    if (window_.on)
        count = Narrow(rows, count, t.planes);
    if (count == 0)
        return;
    if (coarseHere_) {
        Emit(rows, count, t);
        return;
    }
    assert(RowsInside(rows, count));
    Spans(rows, count, t.planes);
}

bool RasterCore::RowsInside(const SpanRow* rows, int count) const
{
    for (int i = 0; i < count; ++i) {
        const SpanRow& r = rows[i];
        if (r.y < rect_[1] || r.y >= rect_[3] || r.x0 < rect_[0] || r.x1 > rect_[2] || r.x0 >= r.x1 ||
            r.xLod < clip_[0] || r.xLod > r.x0 || (i > 0 && r.y < rows[i - 1].y))
            return false;
    }
    return true;
}

void RasterCore::Emit(const SpanRow* rows, int count, const RasterTriangle& t)
{
    // Rows walked down the triangle, each cut to the rectangle and not
    // empty; values count from a first pixel inside the clip rectangle.
    assert(RowsInside(rows, count));
    if (!coarseHere_) {
        Spans(rows, count, t.planes);
        return;
    }
    // Band by band of eight rows, the blocks they touch are tested against
    // the depth bounds. Until a band meets a hidden block the rows go as
    // they are.
    int i = 0;
    bool trimmed = false;
    while (i < count) {
        const int by = rows[i].y >> kShift;
        int j = i, bx0 = rows[i].x0 >> kShift, bx1 = (rows[i].x1 - 1) >> kShift;
        for (++j; j < count && rows[j].y >> kShift == by; ++j) {
            bx0 = std::min(bx0, rows[j].x0 >> kShift);
            bx1 = std::max(bx1, (rows[j].x1 - 1) >> kShift);
        }
        const bool any = TestBand(by, bx0, bx1);
        if (any && !trimmed) {
            trimmed = true;
            runs_.assign(rows, rows + i);
        }
        if (any)
            CutBand(rows + i, j - i, bx0);
        else if (trimmed)
            runs_.insert(runs_.end(), rows + i, rows + j);
        i = j;
    }
    if (!trimmed)
        Spans(rows, count, t.planes);
    else if (!runs_.empty())
        Spans(runs_.data(), int(runs_.size()), t.planes);
}

bool RasterCore::TestBand(int by, int bx0, int bx1)
{
    const bool orEqual = context_->compare == Compare::LessEqual;
    if (hidden_.size() < size_t(bx1 - bx0 + 1))
        hidden_.resize(size_t(bx1 - bx0 + 1));
    bool any = false;
    for (int bx = bx0; bx <= bx1; ++bx) {
        const bool h = bounds_->Hidden(bx, by, triangleMin_, orEqual);
        hidden_[size_t(bx - bx0)] = h;
        any = any || h;
    }
    return any;
}

// The rows cut around the hidden blocks TestBand found, whose pixels count
// as failing the depth test.
void RasterCore::CutBand(const SpanRow* rows, int count, int bx0)
{
    uint64_t skipped = 0;
    for (int i = 0; i < count; ++i) {
        const SpanRow& row = rows[i];
        for (int x = row.x0; x < row.x1;) {
            const int bx = x >> kShift;
            const int end = std::min((bx + 1) << kShift, row.x1);
            if (hidden_[size_t(bx - bx0)])
                skipped += uint64_t(end - x);
            else if (!runs_.empty() && runs_.back().y == row.y && runs_.back().x1 == x)
                runs_.back().x1 = end;
            else
                runs_.push_back({row.y, x, end, row.xLod});
            x = end;
        }
    }
    stats.pixelsIn += skipped;
    stats.pixelsDepthFail += skipped;
}

// One pixel with the given attribute values.
void RasterCore::Pixel(int x, int y, const double* values)
{
    Planes p;
    p.ox = float(x) + 0.5f;
    p.oy = float(y) + 0.5f;
    for (int k = 0; k < kPlanes; ++k) {
        p.at[k] = static_cast<float>(values[k]);
        p.dx[k] = p.dy[k] = 0;
    }
    const SpanRow row = {y, x, x + 1, x};
    Spans(&row, 1, p);
}

void RasterCore::DrawLine(const Vertex& a, const Vertex& b)
{
    if (!Finite(a) || !Finite(b) || rect_[0] >= rect_[2] || rect_[1] >= rect_[3])
        return;
    const double ddx = double(b.x) - a.x, ddy = double(b.y) - a.y;
    const double len = std::max(std::fabs(ddx), std::fabs(ddy));
    const double steps = std::floor(len + 0.5);
    if (steps < 1)
        return;
    // Parameter range inside the rectangle (Liang-Barsky), so that only
    // visible steps are walked whatever the line's length. Each step's
    // pixel does not depend on the range.
    double t0 = 0, t1 = 1;
    const double lo[2] = {double(rect_[0]), double(rect_[1])};
    const double hi[2] = {double(rect_[2]), double(rect_[3])};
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
    double va[kPlanes], vb[kPlanes], v[kPlanes];
    Attributes(a, va);
    Attributes(b, vb);
    const int64_t first = static_cast<int64_t>(std::max(0.0, std::floor(t0 * steps) - 1));
    const int64_t last = static_cast<int64_t>(std::min(steps - 1, std::ceil(t1 * steps) + 1));
    for (int64_t i = first; i <= last; ++i) {
        const double t = double(i) / steps;
        const double x = std::floor(a.x + ddx * t), y = std::floor(a.y + ddy * t);
        if (x < rect_[0] || x >= rect_[2] || y < rect_[1] || y >= rect_[3])
            continue;
        for (int k = 0; k < kPlanes; ++k)
            v[k] = va[k] + (vb[k] - va[k]) * t;
        Pixel(static_cast<int>(x), static_cast<int>(y), v);
    }
}

void RasterCore::DrawPoint(const Vertex& v)
{
    if (!Finite(v))
        return;
    const double x = std::floor(v.x), y = std::floor(v.y);
    if (x < rect_[0] || x >= rect_[2] || y < rect_[1] || y >= rect_[3])
        return;
    double va[kPlanes];
    Attributes(v, va);
    Pixel(static_cast<int>(x), static_cast<int>(y), va);
}

void RasterCore::ClearColour(uint32_t argb, int x0, int y0, int x1, int y1)
{
    if (target_->colour)
        FillRect(target_->colour, target_->colourPitch, argb, std::max(x0, rect_[0]), std::max(y0, rect_[1]),
                 std::min(x1, rect_[2]), std::min(y1, rect_[3]));
}

void RasterCore::ClearDepth(uint16_t value, int x0, int y0, int x1, int y1)
{
    if (!target_->depth)
        return;
    x0 = std::max(x0, rect_[0]);
    y0 = std::max(y0, rect_[1]);
    x1 = std::min(x1, rect_[2]);
    y1 = std::min(y1, rect_[3]);
    FillRect(target_->depth, target_->depthPitch, value, x0, y0, x1, y1);
    bounds_->Cleared(value, x0, y0, x1, y1);
}

} // namespace pl::raster
