#pragma once

// Internal to the rasterizer: what a span routine receives.
#include "platform/raster/Raster.h"

namespace pl::raster {

// In groups of four that the span routines load together: the colour in
// pixel lane order, then what every pixel needs, then the second texture.
enum Attr { kB, kG, kR, kA, kOow, kS0, kT0, kZ, kS1, kT1, kAttrCount };
constexpr int kAttrGroups = 3;

// Which attribute groups a state reads (bits by group: colour, base, second
// texture); a triangle's set-up skips the others.
constexpr unsigned kGroupColour = 1, kGroupBase = 2, kGroupTwo = 4;

// Attribute planes of one primitive: value(x, y) = at + dx (x - ox) + dy (y - oy).
// Left unset on purpose: whoever fills it writes every group (a triangle's
// set-up is on the per-triangle path).
struct Planes {
    float ox, oy;
    float at[4 * kAttrGroups];
    float dx[4 * kAttrGroups];
    float dy[4 * kAttrGroups];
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
// Returns the attribute groups the state reads.
unsigned PrepareSpanContext(SpanContext* context, const RasterState& state, bool hasDepth, bool hasColour);
void RunSpans(const SpanInput& in);

} // namespace pl::raster
