// Points, lines and triangles: the Glide state is turned into a rasterizer
// state whenever it changed, then the vertices are handed over.
#include "platform/glide/GlideContext.h"

namespace pl::glide {
namespace {

using namespace pl::raster;

// A factor with no case here, BlendZero included, becomes Zero: as a source factor it drops the
// incoming colour, as a destination factor it drops what the buffer holds.
Blend ToBlend(int f)
{
    switch (f) {
    case BlendOne: return Blend::One;
    case BlendSrcAlpha: return Blend::SrcAlpha;
    case BlendOneMinusSrcAlpha: return Blend::OneMinusSrcAlpha;
    case BlendSrcColour: return Blend::SrcColour;
    case BlendOneMinusSrcColour: return Blend::OneMinusSrcColour;
    case BlendDstColour: return Blend::DstColour;
    case BlendOneMinusDstColour: return Blend::OneMinusDstColour;
    case BlendDstAlpha: return Blend::DstAlpha;
    case BlendOneMinusDstAlpha: return Blend::OneMinusDstAlpha;
    default: return Blend::Zero;
    }
}

// What one combine unit computes, in the rasterizer's terms. kind: 0 zero,
// 1 the colour source, 2 the texture, 3 colour x texture; source: which
// colour (iterated or constant) it reads. False for a setting the
// rasterizer cannot express.
bool MapUnit(int function, int factor, int local, int other, bool invert, int* kind, int* source)
{
    *source = local == LocalConstant ? 1 : 0;
    // The source is already written at this point, so when the caller falls back to kind 1 after a
    // refusal it still reads the colour that local names.
    if (invert)
        return false;
    switch (function) {
    case FnZero: *kind = 0; return true;
    case FnLocal:
    case FnLocalAlpha: *kind = 1; return true;
    case FnScaleOther:
        // Scaling by zero gives zero whatever other is, so this is tested before other is looked
        // at.
        if (factor == FactorZero) {
            *kind = 0;
            return true;
        }
        // Texture times local keeps the source taken from local above, since that is the colour
        // the texture gets multiplied by.
        if (other == OtherTexture) {
            if (factor == FactorOne) {
                *kind = 2;
                return true;
            }
            if (factor == FactorLocal || factor == FactorLocalAlpha) {
                *kind = 3;
                return true;
            }
            return false;
        }
        // Here the result is other itself, so the source must follow other instead of local. With
        // local iterated, other constant and FactorOne, the source goes from 0 to 1.
        if (factor == FactorOne) {
            *kind = 1;
            *source = other == OtherConstant ? 1 : 0;
            return true;
        }
        return false;
    default: return false;
    }
}

void SetSampler(Sampler& s, const Tmu& t, const Decoded& d)
{
    // Only a pointer is stored: the decoded copy has to outlive the state that names it. That is
    // why Retire and DropTextures put a default state in force before a copy is freed.
    s.texture = &d.texture;
    // The sampler has one filter flag, so bilinear in either direction turns it on for both.
    s.bilinear = t.minFilter == FilterBilinear || t.magFilter == FilterBilinear;
    s.mipmap = t.mipMode != MipMapDisable;
    s.clampS = t.clampS == TexClampToEdge;
    s.clampT = t.clampT == TexClampToEdge;
    s.lodBias = t.lodBias;
}

// Glide's s and t run to 256 over the texture's longer side.
void CoordScale(const Decoded& d, float* scale)
{
    // A 256 x 64 texture gets 1/256 for s and 1/64 for t, so a t of 64 reaches its far edge at
    // 1.0. A 64 x 64 one gets 1/256 for both. The sizes can't be zero, because ResolveSource only
    // returns copies whose shape it has checked.
    int w = 0, h = 0;
    LevelSize(d.largeLod, d.aspect, &w, &h);
    const float longer = float(w > h ? w : h);
    scale[0] = longer / (256.0f * float(w));
    scale[1] = longer / (256.0f * float(h));
}

// Builds a complete state from defaults, so nothing lingers from the previous one. It also
// refreshes coordScale, which Convert reads, and so has to run before vertices are converted.
void ApplyState(Context& c)
{
    RasterState s;
    int colourKind = 1, colourSource = 0, alphaKind = 1, alphaSource = 0;
    if (!MapUnit(c.colourFunction, c.colourFactor, c.colourLocal, c.colourOther, c.colourInvert, &colourKind,
                 &colourSource)) {
        c.Warn(1u << 3, "this colour combine");
        colourKind = 1;
    }
    if (!MapUnit(c.alphaFunction, c.alphaFactor, c.alphaLocal, c.alphaOther, c.alphaInvert, &alphaKind,
                 &alphaSource)) {
        c.Warn(1u << 4, "this alpha combine");
        alphaKind = 1;
    }
    // The rasterizer has one colour source for both.
    const bool colourUses = colourKind == 1 || colourKind == 3, alphaUses = alphaKind == 1 || alphaKind == 3;
    // The colour half wins: iterated colour times texture with a constant alpha ends up reading
    // the iterated alpha too. Alpha picks the source only when the colour half reads none.
    if (colourUses && alphaUses && alphaSource != colourSource)
        c.Warn(1u << 5, "different colour and alpha sources");
    const int source = colourUses ? colourSource : alphaSource;
    s.colourSource = source ? ColourSource::Constant : ColourSource::Iterated;
    s.constantColour = c.constant;
    // Both tables are indexed by the kind MapUnit returns, so their order must follow its
    // numbering from 0 to 3.
    static const ColourOp kColour[] = {ColourOp::Zero, ColourOp::Colour, ColourOp::Texture, ColourOp::Modulate};
    static const AlphaOp kAlpha[] = {AlphaOp::Zero, AlphaOp::Colour, AlphaOp::Texture, AlphaOp::Modulate};
    s.colourOp = kColour[colourKind];
    s.alphaOp = kAlpha[alphaKind];

    // The texture units: unit 0 alone, or unit 0 over unit 1.
    const bool textured = colourKind >= 2 || alphaKind >= 2;
    // Decoding happens here at the latest moment, and only if a combine reads a texel. With no
    // usable source, texOp and the samplers keep their defaults.
    const Decoded* t0 = textured ? ResolveSource(c, 0) : nullptr;
    if (t0) {
        SetSampler(s.sampler[0], c.tmu[0], *t0);
        CoordScale(*t0, c.coordScale[0]);
        s.texOp = TexOp::Stage0;
        const Tmu& u0 = c.tmu[0];
        // Unit 0 computes 1 - other * (1 - t0), and unit 1, as other, supplies 1 - t1. Together
        // that is 1 - (1 - t0) * (1 - t1): two texels of 0.5 give 0.75.
        if (u0.rgbFunction == FnScaleOther && u0.rgbFactor == FactorOneMinusLocal && u0.rgbInvert) {
            const Decoded* t1 = ResolveSource(c, 1);
            const Tmu& u1 = c.tmu[1];
            if (t1 && u1.rgbFunction == FnLocal && u1.rgbInvert) {
                SetSampler(s.sampler[1], u1, *t1);
                CoordScale(*t1, c.coordScale[1]);
                s.texOp = TexOp::Lighten;
            } else {
                // texOp stays at Stage0, so unit 0's texture is drawn alone.
                c.Warn(1u << 6, "this texture unit chain");
            }
        } else if (u0.rgbFunction != FnLocal || u0.rgbInvert) {
            c.Warn(1u << 6, "this texture unit chain");
        }
    }

    s.srcBlend = ToBlend(c.srcBlend);
    s.dstBlend = ToBlend(c.dstBlend);
    s.depthMode = c.depthMode == DepthWBuffer ? DepthMode::WBuffer
                  : c.depthMode == DepthZBuffer ? DepthMode::ZBuffer
                                                : DepthMode::Off;
    // The mask keeps the value within eight comparisons; the cast relies on both enums numbering
    // them alike.
    s.depthCompare = static_cast<Compare>(c.depthFunction & 7);
    s.depthWrite = c.depthMask;
    s.colourWrite = c.rgbMask;
    // The table is copied only while fog is on, so table changes made with fog off leave the state
    // equal to the one in force.
    if (c.fogMode == FogWithTable) {
        s.fogMode = raster::FogMode::Table;
        s.fogColour = c.fogColour;
        for (int i = 0; i < 64; ++i)
            s.fogTable[i] = c.fogTable[i];
    }
    s.clipX0 = 0;
    s.clipY0 = 0;
    s.clipX1 = c.width;
    s.clipY1 = c.height;
    // Settings that went and came back between two primitives leave the
    // same state: a new one would cost every tile it touches a switch.
    if (s != c.rasterizer.GetState())
        c.rasterizer.SetState(s);
    // Cleared last, because ResolveSource may retire a stale copy on the way, and that can set
    // dirty again.
    c.dirty = false;
}

// Depth goes from 0..65535 to 0..1, so an ooz of 32767.5 becomes 0.5. Both stages are scaled even
// if only one is sampled; the unused one simply keeps its last scale.
raster::Vertex Convert(const Context& c, const Vertex& g)
{
    raster::Vertex v;
    v.x = g.x;
    v.y = g.y;
    v.z = g.ooz * (1.0f / 65535.0f);
    v.oow = g.oow;
    v.r = g.r;
    v.g = g.g;
    v.b = g.b;
    v.a = g.a;
    for (int k = 0; k < 2; ++k) {
        v.s[k] = g.tmu[k].sow * c.coordScale[k][0];
        v.t[k] = g.tmu[k].tow * c.coordScale[k][1];
    }
    return v;
}

// Has to succeed before any Convert call, since ApplyState may change the coordinate scales.
// Without an open window it returns false and the primitive is dropped.
bool Ready(Context& c)
{
    if (!c.open)
        return false;
    if (c.dirty)
        ApplyState(c);
    return true;
}

} // namespace

void grDrawPoint(const Vertex* v)
{
    Context& c = Context::Get();
    if (v && Ready(c))
        c.rasterizer.DrawPoint(Convert(c, *v));
}

void grDrawLine(const Vertex* a, const Vertex* b)
{
    Context& c = Context::Get();
    if (a && b && Ready(c))
        c.rasterizer.DrawLine(Convert(c, *a), Convert(c, *b));
}

void grDrawTriangle(const Vertex* a, const Vertex* b, const Vertex* c3)
{
    Context& c = Context::Get();
    // The && order matters: null vertices are rejected before any state work, and the state is
    // current before the three vertices are converted.
    if (a && b && c3 && Ready(c))
        c.rasterizer.DrawTriangle(Convert(c, *a), Convert(c, *b), Convert(c, *c3));
}

} // namespace pl::glide
