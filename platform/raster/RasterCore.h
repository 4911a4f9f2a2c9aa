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
    void Pixel(int x, int y, const double* values);
    void Spans(const SpanRow* rows, int count, const Planes& planes);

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
    // Of the triangle being drawn: whether its blocks are tested, and its
    // least depth value.
    bool coarseHere_ = false;
    int triangleMin_ = 0;
    std::vector<SpanRow> runs_;
    std::vector<uint8_t> hidden_;
};

} // namespace pl::raster
