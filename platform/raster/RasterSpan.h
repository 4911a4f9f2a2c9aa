#pragma once

// Internal to the rasterizer: what a span routine receives.
#include "platform/raster/Raster.h"

namespace pl::raster {

enum Attr { kOow, kS0, kT0, kS1, kT1, kR, kG, kB, kA, kZ, kAttrCount };

// Attribute planes of one primitive: value(x, y) = at + dx (x - ox) + dy (y - oy).
struct Planes {
    float ox = 0, oy = 0;
    float at[kAttrCount] = {};
    float dx[kAttrCount] = {};
    float dy[kAttrCount] = {};
};

struct SpanRow {
    int y, x0, x1;   // pixels x0 <= x < x1 of row y
};

struct SpanContext;
struct SpanInput;
using SpanFn = void (*)(const SpanInput&);

// A batch of rows of one primitive, drawn with one state.
struct SpanInput {
    const SpanContext* context;
    const RasterState* state;
    const Target* target;
    RasterStats* stats;
    const Planes* planes;
    const SpanRow* rows;
    int rowCount;
};

constexpr int kRowBatch = 64;

// What the span routines take from the state, worked out once per state
// or target change; and the routine chosen for it.
SpanContext* CreateSpanContext();
void DestroySpanContext(SpanContext* context);
// hasDepth: the target has a depth buffer (otherwise depth is off).
void PrepareSpanContext(SpanContext* context, const RasterState& state, bool hasDepth, bool hasColour);
void RunSpans(const SpanInput& in);

} // namespace pl::raster
