// What the span routines take from a state, and which routine draws it.
#include "platform/raster/RasterSpan.h"

namespace pl::raster {
namespace {

bool Usable(const Sampler& s) { return s.texture && s.texture->levelCount > 0; }

// The combine stage of one channel. op: 0 zero, 1 one, 2 colour,
// 3 texture, 4 modulate.
void CombineLane(int op, int& cFill, int& tFill, int& keep)
{
    cFill = (op == 2 || op == 4) ? 0 : 255;
    tFill = (op == 3 || op == 4) ? 0 : 255;
    keep = op == 0 ? 0 : 0xffff;
}

// The results for which a blend factor on the source is zero, and for which
// one on the target is 256 (the factors scale by f / 256).
Unchanged SourceGone(Blend b)
{
    switch (b) {
    case Blend::Zero: return Unchanged::Always;
    case Blend::One:
    case Blend::SrcColour: return Unchanged::Black;
    case Blend::SrcAlpha: return Unchanged::ClearAlpha;
    // Scaled by the target: a black source adds nothing.
    case Blend::DstColour:
    case Blend::OneMinusDstColour:
    case Blend::DstAlpha:
    case Blend::OneMinusDstAlpha: return Unchanged::Black;
    default: return Unchanged::Never;
    }
}

Unchanged TargetKept(Blend b)
{
    switch (b) {
    case Blend::One: return Unchanged::Always;
    case Blend::OneMinusSrcColour: return Unchanged::Black;
    case Blend::OneMinusSrcAlpha: return Unchanged::ClearAlpha;
    default: return Unchanged::Never;
    }
}

// Both must hold: the stricter condition (a black result has a clear
// alpha too).
Unchanged BothHold(Unchanged a, Unchanged b)
{
    if (a == Unchanged::Never || b == Unchanged::Never)
        return Unchanged::Never;
    if (a == Unchanged::Always)
        return b;
    if (b == Unchanged::Always)
        return a;
    return a == Unchanged::Black || b == Unchanged::Black ? Unchanged::Black : Unchanged::ClearAlpha;
}

// See SpanContext::unchangedTexels; the rest of the context is filled.
uint8_t UnchangedTexels(const SpanContext& cx, bool tex)
{
    if (!tex || cx.two || cx.fog)
        return 0;
    if (cx.unchanged == Unchanged::ClearAlpha)
        return cx.keep[kA] != 0 && cx.tFill[kA] == 0 ? Texture::kFootprintClear : 0;
    if (cx.unchanged != Unchanged::Black)
        return 0;
    for (int ch = 0; ch < 4; ++ch)
        if (cx.keep[ch] != 0 && cx.tFill[ch] != 0)
            return 0;
    return Texture::kFootprintZero;
}

SpanFn Pick(SimdPath path, const SpanKey& key)
{
    SpanFn fn = nullptr;
    switch (path) {
    case SimdPath::Avx512: fn = PickSpanAvx512(key); break;
    case SimdPath::Avx2: fn = PickSpanAvx2(key); break;
    case SimdPath::Sse2: fn = PickSpanSse2(key); break;
    case SimdPath::Portable: break;
    }
    return fn ? fn : PickSpanPortable(key);
}

} // namespace

void SamplerView::Init(const Sampler& s)
{
    const Texture* texture = s.texture;
    width0 = float(1 << texture->level[0].widthLog2);
    height0 = float(1 << texture->level[0].heightLog2);
    lastLevel = texture->levelCount - 1;
    mipmap = s.mipmap && lastLevel > 0;
    bilinear = s.bilinear;
    clampS = s.clampS;
    clampT = s.clampT;
    const float b = s.lodBias * 2.0f;
    biasTwice = b > 64 ? 64 : (b < -64 ? -64 : static_cast<int>(b));
    for (int n = 0; n <= lastLevel; ++n) {
        const Texture::Level& l = texture->level[n];
        LevelView& v = level[n];
        v.texels = texture->Texels(n);
        v.footprint = texture->Footprints(n);
        v.live = l.live;
        v.widthLog2 = l.widthLog2;
        v.maskS = (1 << l.widthLog2) - 1;
        v.maskT = (1 << l.heightLog2) - 1;
        v.scaleS = float(256 << l.widthLog2);
        v.scaleT = float(256 << l.heightLog2);
    }
}

unsigned PrepareSpanContext(SpanContext& cx, const RasterState& st, bool hasDepth, bool hasColour, SimdPath path,
                            bool dedicated)
{
    SpanKey key;
    key.depth = hasDepth && st.depthMode != DepthMode::Off;
    const bool tex = st.texOp != TexOp::None && Usable(st.sampler[0]);
    key.tex = !tex ? 0 : (st.sampler[0].bilinear ? 2 : 1);
    cx.two = tex && st.texOp == TexOp::Lighten && Usable(st.sampler[1]);
    cx.fog = st.fogMode == FogMode::Table;
    cx.blend = !(st.srcBlend == Blend::One && st.dstBlend == Blend::Zero);
    cx.unchanged = cx.blend ? BothHold(SourceGone(st.srcBlend), TargetKept(st.dstBlend)) : Unchanged::Never;

    if (tex)
        cx.s0.Init(st.sampler[0]);
    if (cx.two)
        cx.s1.Init(st.sampler[1]);
    static const int kColour[] = {0, 2, 3, 4};
    static const int kAlpha[] = {0, 1, 2, 3, 4};
    for (int c = 0; c < 3; ++c)
        CombineLane(kColour[int(st.colourOp) & 3], cx.cFill[c], cx.tFill[c], cx.keep[c]);
    CombineLane(kAlpha[int(st.alphaOp) % 5], cx.cFill[3], cx.tFill[3], cx.keep[3]);
    // Contexts are reused from state to state: the last one's channels
    // must not stay in.
    cx.colourUse = 0;
    for (int ch = 0; ch < 4; ++ch)
        if (cx.keep[ch] != 0 && cx.cFill[ch] != 255)
            cx.colourUse |= 1u << ch;
    const Compare c = st.depthCompare;
    cx.depth = key.depth;
    cx.compare = c;
    cx.lowering = c == Compare::Less || c == Compare::LessEqual || c == Compare::Equal || c == Compare::Never;
    cx.passLess = c == Compare::Less || c == Compare::LessEqual || c == Compare::NotEqual || c == Compare::Always;
    cx.passEqual = c == Compare::Equal || c == Compare::LessEqual || c == Compare::GreaterEqual || c == Compare::Always;
    cx.passGreater = c == Compare::Greater || c == Compare::GreaterEqual || c == Compare::NotEqual || c == Compare::Always;
    cx.fogColour = st.fogColour;
    for (int i = 0; i < 64; ++i)
        cx.fogTable[i] = st.fogTable[i];
    cx.writeColour = st.colourWrite && hasColour;
    cx.writeDepth = key.depth && st.depthWrite;
    cx.wDepth = st.depthMode == DepthMode::WBuffer;
    cx.iterated = st.colourSource == ColourSource::Iterated;
    cx.constant = st.constantColour;
    cx.srcBlend = st.srcBlend;
    cx.dstBlend = st.dstBlend;
    cx.unchangedTexels = UnchangedTexels(cx, tex);
    // Lit surfaces and their light-map layers, most of a frame's pixels,
    // have routines of their own.
    key.lit = dedicated && key.tex == 2 ? LitFormOf(cx) : LitForm();
    cx.fn = Pick(path, key);
    return (cx.iterated ? kGroupColour : 0) | kGroupBase | (cx.two ? kGroupTwo : 0) | (tex ? kGroupTex : 0) |
           (cx.depth && !cx.wDepth ? kGroupZ : 0);
}

} // namespace pl::raster
