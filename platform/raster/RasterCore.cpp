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
#include <cmath>
#include <cstddef>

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
// at or right of the edge on the current row. Within the guard square every
// term fits 32 bits: |xs| stays near 2^20, d and |stepQ| below 2^30.
struct Edge {
    int32_t xs, r, d, stepQ, stepR;

    void Init(const int32_t* top, const int32_t* bottom, int row)
    {
        const int64_t dx = int64_t(bottom[0]) - top[0], dy = int64_t(bottom[1]) - top[1];
        const int64_t dd = 16 * dy;
        const int64_t n = top[0] * dy + (16 * int64_t(row) + 8 - top[1]) * dx - 8 * dy;
        int64_t rem = 0, stepRem = 0;
        // ceil(n / d) = -floor(-n / d); the remainder of the one is that of
        // the other.
        const int64_t x = -FloorDiv(-n, dd, rem);
        const int64_t q = FloorDiv(16 * dx, dd, stepRem);
        assert(x == int32_t(x) && q == int32_t(q) && dd == int32_t(dd));
        xs = int32_t(x);
        r = int32_t(rem);
        d = int32_t(dd);
        stepQ = int32_t(q);
        stepR = int32_t(stepRem);
    }

    void Step()
    {
        xs += stepQ;
        r -= stepR;
        const int32_t carry = r >> 31;   // all ones when r went negative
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

void RasterCore::DrawTriangle(const RasterTriangle& t)
{
    if (rect_[0] >= rect_[2] || rect_[1] >= rect_[3] || t.box[0] >= rect_[2] || t.box[2] <= rect_[0] ||
        t.box[1] >= rect_[3] || t.box[3] <= rect_[1])
        return;
    // Small triangles are not worth a test per block: they are drawn
    // straight and only keep the bounds true.
    coarseHere_ = coarse_ && (t.box[2] - t.box[0]) * (t.box[3] - t.box[1]) >= kCoarseArea;
    if (coarseHere_)
        triangleMin_ = MinValue(t);
    for (int i = 1; i + 1 < t.count; ++i)
        FillTriangle(t.xy[0], t.xy[i], t.xy[i + 1], t);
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
    const int32_t* top = a;
    const int32_t* mid = b;
    const int32_t* bot = c;
    if (mid[1] < top[1])
        std::swap(top, mid);
    if (bot[1] < mid[1])
        std::swap(mid, bot);
    if (mid[1] < top[1])
        std::swap(top, mid);
    const int64_t cross = (int64_t(mid[0]) - top[0]) * (int64_t(bot[1]) - top[1]) -
                          (int64_t(mid[1]) - top[1]) * (int64_t(bot[0]) - top[0]);
    if (cross == 0)
        return;
    const bool longLeft = cross > 0;

    // The first row whose centre lies at or below each vertex: ceil((y - 8) / 16).
    const int yTop = -((8 - top[1]) >> 4);
    const int yMid = -((8 - mid[1]) >> 4);
    const int yBot = -((8 - bot[1]) >> 4);

    SpanRow rows[2 * kBatchRows];
    int count = 0;
    const Target& target = *target_;
    const bool depth = context_->depth, colour = context_->writeColour;
    const int clipL = rect_[0], clipR = rect_[2], lodL = clip_[0];
    // Rows y0 to y1 between two edges. Called with the edges named, never
    // picked by a flag: the walk then keeps them in registers.
    const auto walk = [&](Edge& left, Edge& right, int y0, int y1) {
        for (int y = y0; y < y1;) {
            const int end = std::min(y1, (y | (kBatchRows - 1)) + 1);
            for (; y < end; ++y) {
                const int xl = std::max(left.xs, clipL);
                const int xr = std::min(right.xs, clipR);
                if (xl < xr) {
                    rows[count++] = {y, xl, xr, std::max(left.xs, lodL)};
                    // The rows' buffers are fetched while the triangle is
                    // still being walked: a small triangle's rows would
                    // each start by waiting.
                    if (depth)
                        __builtin_prefetch(target.depth + ptrdiff_t(y) * target.depthPitch + xl);
                    if (colour)
                        __builtin_prefetch(target.colour + ptrdiff_t(y) * target.colourPitch + xl);
                }
                left.Step();
                right.Step();
            }
            if (count >= kBatchRows && (y & (kBatchRows - 1)) == 0) {
                Emit(rows, count, t);
                count = 0;
            }
        }
    };
    // The long edge walks on into the lower half when the upper one was
    // walked whole.
    Edge longEdge, shortEdge;
    int y0 = std::max(yTop, rect_[1]);
    int y1 = std::min(yMid, rect_[3]);
    const bool upper = y0 < y1;
    if (upper) {
        longEdge.Init(top, bot, y0);
        shortEdge.Init(top, mid, y0);
        if (longLeft)
            walk(longEdge, shortEdge, y0, y1);
        else
            walk(shortEdge, longEdge, y0, y1);
    }
    const bool longReady = upper && y1 == yMid;
    y0 = std::max(yMid, rect_[1]);
    y1 = std::min(yBot, rect_[3]);
    if (y0 < y1) {
        if (!longReady)
            longEdge.Init(top, bot, y0);
        shortEdge.Init(mid, bot, y0);
        if (longLeft)
            walk(longEdge, shortEdge, y0, y1);
        else
            walk(shortEdge, longEdge, y0, y1);
    }
    if (count > 0)
        Emit(rows, count, t);
}

void RasterCore::Spans(const SpanRow* rows, int count, const Planes& planes)
{
    const SpanInput in = {context_, target_, &stats, &planes, rows, count, rect_[0], rect_[2], marks_, marksTiles_};
    RunSpans(in);
}

void RasterCore::Emit(const SpanRow* rows, int count, const RasterTriangle& t)
{
    if (!coarseHere_) {
        Spans(rows, count, t.planes);
        return;
    }
    // Band by band of eight rows, the blocks they touch are tested against
    // the depth bounds. Until a band meets a hidden block the rows go as
    // they are.
    int i = 0;
    bool cut = false;
    while (i < count) {
        const int by = rows[i].y >> kShift;
        int j = i, bx0 = rows[i].x0 >> kShift, bx1 = (rows[i].x1 - 1) >> kShift;
        for (++j; j < count && rows[j].y >> kShift == by; ++j) {
            bx0 = std::min(bx0, rows[j].x0 >> kShift);
            bx1 = std::max(bx1, (rows[j].x1 - 1) >> kShift);
        }
        const bool any = TestBand(by, bx0, bx1);
        if (any && !cut) {
            cut = true;
            runs_.assign(rows, rows + i);
        }
        if (any)
            CutBand(rows + i, j - i, bx0);
        else if (cut)
            runs_.insert(runs_.end(), rows + i, rows + j);
        i = j;
    }
    if (!cut)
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
