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

struct SpanInput {
    const RasterState* state;
    const Target* target;
    RasterStats* stats;
    int x, y, count;
    float v[kAttrCount];   // at the centre of pixel (x, y)
    const float* dx;       // per pixel to the right
    const float* dy;       // per row down (for the mip level)
};

// hasDepth: the target has a depth buffer (otherwise depth is off).
SpanFn SelectSpan(const RasterState& state, bool hasDepth);

} // namespace pl::raster
