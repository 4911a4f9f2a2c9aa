#pragma once

// Internal to the rasterizer: draws primitives into one target, within the
// clip rectangle and, when threads share the target, within one tile. The
// rows are walked in exact fixed point and handed to the span routine in
// batches; a large triangle's rows go band by band of eight, each 8 x 8
// block first checked against the coarse depth bounds.
#include "platform/raster/RasterSpan.h"

#include <vector>

namespace pl::raster {

class RasterBounds;
struct RasterTriangle;

class RasterCore {
public:
    // The target and its depth bounds stay the caller's.
    void SetTarget(const Target* target, RasterBounds* bounds);
    // clip: the state's clip rectangle already cut to the target.
    void SetState(const SpanContext* context, const int* clip);
    // Draws only within this rectangle as well; the whole target otherwise.
    void SetTile(int x0, int y0, int x1, int y1);

    void DrawTriangle(const RasterTriangle& t);
    void DrawLine(const Vertex& a, const Vertex& b);
    void DrawPoint(const Vertex& v);
    void ClearColour(uint32_t argb, int x0, int y0, int x1, int y1);
    void ClearDepth(uint16_t value, int x0, int y0, int x1, int y1);

    RasterStats stats;

private:
    void UpdateRect();
    void FillTriangle(const int32_t* a, const int32_t* b, const int32_t* c, const RasterTriangle& t);
    // Hands a batch of one triangle's rows to the span routine, cut around
    // blocks behind the depth bounds when its blocks are tested.
    void Emit(const SpanRow* rows, int count, const RasterTriangle& t);
    // Whether rows are what a triangle's walk gives the span routines (for
    // the asserts).
    bool RowsInside(const SpanRow* rows, int count) const;
    // Tests blocks bx0 to bx1 of band by against the triangle's least depth
    // (into hidden_); true when any is hidden.
    bool TestBand(int by, int bx0, int bx1);
    void CutBand(const SpanRow* rows, int count, int bx0);
    int MinValue(const RasterTriangle& t) const;
    // Sets window_ for a triangle of a state whose texels can leave pixels
    // as they are; false when none of its samples can change a pixel.
    bool FindWindow(const RasterTriangle& t);
    // The rows cut to window_, empty ones dropped; returns how many are
    // left.
    int Narrow(SpanRow* rows, int count, const Planes& planes) const;
    void Pixel(int x, int y, const double* values);
    void Spans(const SpanRow* rows, int count, const Planes& planes);
    // Marks the blocks that rows about to be drawn with a depth-writing
    // state may write (see RasterBounds::States).
    void MarkWritten(const SpanRow* rows, int count);

    const Target* target_ = nullptr;
    RasterBounds* bounds_ = nullptr;
    const SpanContext* context_ = nullptr;
    int clip_[4] = {0, 0, 0, 0};
    int tile_[4] = {0, 0, 1 << 30, 1 << 30};
    int rect_[4] = {0, 0, 0, 0};   // clip and tile
    // Per state: the coarse test applies (less or less-or-equal).
    bool coarse_ = false;
    uint8_t* marks_ = nullptr;     // where depth writes mark the bounds
    int marksTiles_ = 0;
    bool marksLowering_ = false;   // the state's depth writes only lower values
    // Of the triangle being drawn: whether its blocks are tested, and its
    // least depth value.
    bool coarseHere_ = false;
    int triangleMin_ = 0;
    // Where a state's blending leaves a pixel as it is for texels with a
    // footprint bit (see SpanContext::unchangedTexels) and writes no depth,
    // the pixels whose samples are sure to read only such texels are left
    // out: the bit, and the bounds of the triangle being drawn, each a
    // value c + a x col + b x row (col, row as in Planes) outside whose
    // [lo, hi] every sample reads only such texels.
    uint8_t windowBit_ = 0;
    struct Bound {
        double c = 0, a = 0, b = 0, lo = 0, hi = 0;
        // Whether the value hardly changes along a row, and by how much at
        // most; otherwise the columns it keeps (see FindWindow).
        bool flat = false;
        double stray = 0;
        double from = 0, to = 0, step = 0;
    };
    struct Window {
        bool on = false;
        int count = 0;
        Bound bound[4];
    } window_;
    std::vector<SpanRow> runs_;
    std::vector<uint8_t> hidden_;
};

} // namespace pl::raster
