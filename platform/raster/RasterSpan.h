#pragma once

// Internal to the rasterizer: what a span routine receives, and the span
// routines of every instruction set.
#include "platform/raster/Raster.h"

#include <cassert>
#include <cstddef>

namespace pl::raster {

// The attributes: the colour in pixel lane order, 1/w, the first texture's
// s/w and t/w, z, the second texture's.
enum Attr { kB, kG, kR, kA, kOow, kS0, kT0, kZ, kS1, kT1, kAttrCount };

// Which attribute planes a state reads (the colour, 1/w, the first
// texture's coordinates, z, the second texture's); a triangle's set-up
// skips the others.
constexpr unsigned kGroupColour = 1, kGroupBase = 2, kGroupTwo = 4, kGroupTex = 8, kGroupZ = 16;

// Attribute planes of one primitive. Every span routine evaluates an
// attribute at pixel (x, y) of a row whose first covered pixel is xLod
// (SpanRow) in the same float operations, so that a pixel's value depends
// on the primitive and the pixel alone, not on the instruction set or on
// where the row was cut (tiles):
//   row = at + dy x ((float(y) + 0.5) - oy)
//   col = (float(xLod) + (0.5 - ox)) + float(x - xLod)
//   value = row + dx x col
// The planes are padded with zeros to kPlanes, a multiple of every lane
// set's width.
constexpr int kPlanes = 16;
struct Planes {
    float ox, oy;
    alignas(64) float at[kPlanes];
    alignas(64) float dx[kPlanes];
    alignas(64) float dy[kPlanes];
};

// The mip level is chosen once per run of this many pixels of a row, at
// the run's first pixel; runs count from the row's first covered pixel.
constexpr int kRun = 8;

// Pixels x0 <= x < x1 of row y. xLod is the first pixel of the row that the
// primitive covers within the clip rectangle, whatever part of the row is
// drawn now: values and mip runs count from it.
struct SpanRow {
    int y, x0, x1, xLod;
};

// One mip level as the addressing reads it.
struct LevelView {
    const uint32_t* texels;
    const uint8_t* footprint;   // see Texture
    const int (*live)[Texture::kLiveBounds];   // see Texture::Level
    int widthLog2;
    int maskS, maskT;
    float scaleS, scaleT;   // normalised coordinate to 24.8 texels
};

// One sampler: its texture's levels, filter and wrap.
struct SamplerView {
    float width0, height0;   // level 0 in texels
    int lastLevel;
    int biasTwice;
    bool mipmap;
    bool bilinear;
    bool clampS, clampT;
    LevelView level[kMaxLevels];

    void Init(const Sampler& s);
};

// Which blended results leave the target's colour exactly as it was: the
// source's factor is zero and the target's one (256) for them. Sprites are
// mostly such texels (clear ones under alpha blending, black ones under
// additive blending), and skipping them spares the colour buffer's traffic.
enum class Unchanged : uint8_t {
    Never,
    ClearAlpha,   // a result whose alpha is 0
    Black,        // a result that is 0 in every channel
    Always,
};

// What the span routines take from the state, worked out once per state or
// target change, in plain numbers that every instruction set loads its own
// way.
struct SpanContext;
struct SpanInput;
using SpanFn = void (*)(const SpanInput&);

struct SpanContext {
    SpanFn fn = nullptr;
    SamplerView s0, s1;
    // The combine stage: out = (c | cFill) x (t | tFill) / 255 & keep per
    // channel (B, G, R, A); a fill of 255 takes an input out of a channel.
    int cFill[4] = {}, tFill[4] = {}, keep[4] = {};
    // The channels whose output the colour source takes part in (bit n:
    // channel n); the others need no colour worked out.
    unsigned colourUse = 0;
    // Depth test: whether there is one, its function, and which outcomes
    // pass.
    bool depth = false;
    Compare compare = Compare::Less;
    bool passLess = false, passEqual = false, passGreater = false;
    bool writeColour = false;
    bool writeDepth = false;
    bool wDepth = false;
    bool iterated = true;
    bool lowering = true; // depth writes can only lower stored values
    bool two = false;     // a second texture, lightened over the first
    bool fog = false;
    bool blend = false;
    // When blending leaves the target's colour as it is, so that a group
    // need neither read nor write it (see Unchanged).
    Unchanged unchanged = Unchanged::Never;
    // The footprint bit (see Texture) of the first texture's texels whose
    // result leaves the target's colour as it is; 0 when none does (no
    // texture, or fog or a second texture could colour such a pixel).
    uint8_t unchangedTexels = 0;
    uint32_t constant = 0;   // ARGB, for a constant colour source
    uint32_t fogColour = 0;
    int fogTable[64] = {};
    Blend srcBlend = Blend::One, dstBlend = Blend::Zero;
};

// The states of lit, textured surfaces and of their light-map layers, which
// have span routines of their own (RasterLit.h): bilinear, the colour times
// the texture in every channel, one texture; a surface stores its colour
// and depth unblended, a layer adds its colour as target + result x
// (1 - target) and writes no depth. The Direct3D driver draws them on a Z
// buffer tested greater-or-equal without fog, the Glide driver on a W
// buffer tested less (or less-or-equal) with or without table fog.
enum class LitPass : uint8_t { None, Surface, Layer };
enum class LitDepth : uint8_t { ZGreaterEqual, WLess, WLessEqual };

struct LitForm {
    LitPass pass = LitPass::None;
    LitDepth depth = LitDepth::ZGreaterEqual;
    bool fog = false;   // table fog, only ever with a W buffer
};

static inline LitForm LitFormOf(const SpanContext& cx)
{
    LitForm form;
    bool modulateAll = true;
    for (int ch = 0; ch < 4; ++ch)
        modulateAll = modulateAll && cx.cFill[ch] == 0 && cx.tFill[ch] == 0 && cx.keep[ch] == 0xffff;
    if (!(cx.depth && !cx.two && cx.writeColour && cx.s0.bilinear && modulateAll))
        return form;
    if (!cx.wDepth && cx.compare == Compare::GreaterEqual && !cx.fog)
        form.depth = LitDepth::ZGreaterEqual;
    else if (cx.wDepth && cx.compare == Compare::Less)
        form.depth = LitDepth::WLess;
    else if (cx.wDepth && cx.compare == Compare::LessEqual)
        form.depth = LitDepth::WLessEqual;
    else
        return form;
    form.fog = cx.fog;
    if (!cx.blend && cx.writeDepth)
        form.pass = LitPass::Surface;
    else if (cx.blend && !cx.writeDepth && cx.srcBlend == Blend::OneMinusDstColour && cx.dstBlend == Blend::One)
        form.pass = LitPass::Layer;
    return form;
}

static inline LitPass LitPassOf(const SpanContext& cx) { return LitFormOf(cx).pass; }

// A batch of rows of one primitive, drawn with one state.
struct SpanInput {
    const SpanContext* context;
    const Target* target;
    RasterStats* stats;
    const Planes* planes;
    const SpanRow* rows;
    int rowCount;
    // The columns this batch may touch: the clip rectangle within the tile
    // and the target. A span routine reads and writes nothing outside them.
    int xMin, xMax;
};

// How depth writes mark a block's bound: lowered (it may be tighter now)
// or unknown (values may have risen above it).
constexpr uint8_t kBoundLowered = 1, kBoundUnknown = 3;

// Where block (bx, by) of 8 x 8 pixels keeps its depth bound: the blocks of
// each 64 x 64 tile lie together, so that threads drawing different tiles
// never write the same cache line. Static, like everything the span
// routines use from here: each instruction set's file keeps its own copy,
// and code built for one set never stands in for another's.
static inline size_t BoundsIndex(int bx, int by, int tilesX)
{
    return (size_t(by >> 3) * size_t(tilesX) + size_t(bx >> 3)) * 64 + size_t((by & 7) << 3) + size_t(bx & 7);
}

// The choices a span routine is made for.
struct SpanKey {
    int tex;     // 0 none, 1 point sampled, 2 bilinear
    bool depth;
    LitForm lit;  // a lit surface's or its layer's state (see RasterLit.h)
};

// The routine for a key, one per instruction set; null for a set this
// build has not compiled.
SpanFn PickSpanPortable(const SpanKey& key);
SpanFn PickSpanSse2(const SpanKey& key);
SpanFn PickSpanAvx2(const SpanKey& key);
SpanFn PickSpanAvx512(const SpanKey& key);

// Fills the context for a state and picks its routine. hasDepth: the target
// has a depth buffer (otherwise depth is off); dedicated: states with a
// routine of their own get it (else the general one). Returns the
// attribute groups the state reads.
unsigned PrepareSpanContext(SpanContext& context, const RasterState& state, bool hasDepth, bool hasColour,
                            SimdPath path, bool dedicated);

static inline void RunSpans(const SpanInput& in) { in.context->fn(in); }

} // namespace pl::raster
