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

// A batch of rows of one primitive, drawn with one state.
struct SpanInput {
    const RasterState* state;
    const Target* target;
    RasterStats* stats;
    const Planes* planes;
    const SpanRow* rows;
    int rowCount;
};

constexpr int kRowBatch = 64;

// hasDepth: the target has a depth buffer (otherwise depth is off).
SpanFn SelectSpan(const RasterState& state, bool hasDepth);

} // namespace pl::raster
