// Every instruction set and every thread count draws the same picture, bit
// for bit: a mixed scene of every pipeline feature is drawn under each
// configuration and compared with the portable code on one thread.
#include "RasterTestUtil.h"

#include "platform/raster/RasterSpan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace pl::raster;

namespace {

// A small generator of our own, so that the scene is the same everywhere.
struct Lcg {
    uint32_t s;
    uint32_t Next()
    {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    float Unit() { return float(Next() & 0xffff) / 65535.0f; }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    int Below(int n) { return int(Next() % uint32_t(n)); }
};

struct MipTexture {
    std::vector<std::vector<uint32_t>> levels;
    Texture tex;
    MipTexture(int w, int h, Lcg& rng)
    {
        std::vector<const uint32_t*> ptr;
        for (int lw = w, lh = h;; lw = lw > 1 ? lw / 2 : 1, lh = lh > 1 ? lh / 2 : 1) {
            std::vector<uint32_t> l(size_t(lw) * size_t(lh));
            // Runs of clear and of black texels among the random ones: whole
            // groups of pixels that blending leaves alone.
            for (size_t i = 0; i < l.size(); ++i) {
                l[i] = rng.Next() * 2654435761u;
                if ((i >> 4) % 3 == 0)
                    l[i] &= 0x00ffffffu;
                if ((i >> 4) % 5 == 0)
                    l[i] = 0;
            }
            levels.push_back(std::move(l));
            if (lw == 1 && lh == 1)
                break;
        }
        for (auto& l : levels)
            ptr.push_back(l.data());
        tex.Set(ptr.data(), int(ptr.size()), w, h);
    }
};

Vertex RandomVertex(Lcg& rng, float w, float h)
{
    Vertex v;
    v.x = rng.Range(-20, w + 20);
    v.y = rng.Range(-20, h + 20);
    v.oow = rng.Range(0.01f, 1.0f);
    v.z = rng.Range(-0.1f, 1.1f);
    v.r = rng.Range(0, 255);
    v.g = rng.Range(0, 255);
    v.b = rng.Range(0, 255);
    v.a = rng.Range(0, 255);
    for (int k = 0; k < 2; ++k) {
        v.s[k] = rng.Range(-2, 3) * v.oow;
        v.t[k] = rng.Range(-2, 3) * v.oow;
    }
    return v;
}

RasterState RandomState(Lcg& rng, const Texture* a, const Texture* b, int w, int h)
{
    static const Blend kBlends[][2] = {
        {Blend::One, Blend::Zero},           {Blend::SrcAlpha, Blend::OneMinusSrcAlpha},
        {Blend::DstColour, Blend::Zero},     {Blend::One, Blend::One},
        {Blend::OneMinusDstColour, Blend::One}, {Blend::DstAlpha, Blend::OneMinusSrcColour},
        {Blend::SrcAlpha, Blend::One},       {Blend::One, Blend::OneMinusSrcAlpha},
    };
    RasterState s;
    s.texOp = TexOp(rng.Below(3));
    for (int k = 0; k < 2; ++k) {
        Sampler& sm = s.sampler[k];
        sm.texture = rng.Below(2) ? a : b;
        sm.bilinear = rng.Below(2);
        sm.mipmap = rng.Below(2);
        sm.clampS = rng.Below(3) == 0;
        sm.clampT = rng.Below(3) == 0;
        sm.lodBias = rng.Range(-1, 1);
    }
    s.colourSource = rng.Below(4) ? ColourSource::Iterated : ColourSource::Constant;
    s.constantColour = rng.Next() * 2246822519u;
    s.colourOp = ColourOp(rng.Below(4));
    s.alphaOp = AlphaOp(rng.Below(5));
    const int blend = rng.Below(int(sizeof kBlends / sizeof kBlends[0]));
    s.srcBlend = kBlends[blend][0];
    s.dstBlend = kBlends[blend][1];
    s.depthMode = DepthMode(rng.Below(3));
    s.depthCompare = rng.Below(2) ? Compare::Less : Compare(rng.Below(8));
    s.depthWrite = rng.Below(3) != 0;
    s.colourWrite = rng.Below(8) != 0;
    if (rng.Below(3) == 0) {
        s.fogMode = FogMode::Table;
        s.fogColour = rng.Next();
        for (int i = 0; i < 64; ++i)
            s.fogTable[i] = uint8_t(i * 4 + rng.Below(4));
    }
    if (rng.Below(4) == 0) {
        s.clipX0 = rng.Below(w / 2);
        s.clipY0 = rng.Below(h / 2);
        s.clipX1 = w / 2 + rng.Below(w);
        s.clipY1 = h / 2 + rng.Below(h);
    }
    return s;
}

struct Picture {
    std::vector<uint32_t> colour;
    std::vector<uint16_t> depth;
    RasterStats stats;
};

// The same commands under a configuration. Widths that are not multiples
// of any group, several tiles, states changing between primitives.
Picture DrawScene(RasterConfig config, bool smallTriangles)
{
    const int w = 203, h = 157;
    Lcg rng{12345};
    MipTexture a(64, 32, rng), b(8, 8, rng);
    TestTarget t(w, h, 0xff204060, 0xffff, config);
    for (int batch = 0; batch < 60; ++batch) {
        t.rast.SetState(RandomState(rng, &a.tex, &b.tex, w, h));
        for (int i = 0; i < 6; ++i) {
            Vertex v0 = RandomVertex(rng, float(w), float(h));
            Vertex v1 = RandomVertex(rng, float(w), float(h));
            Vertex v2 = RandomVertex(rng, float(w), float(h));
            if (smallTriangles) {
                v1.x = v0.x + rng.Range(-9, 9);
                v1.y = v0.y + rng.Range(-9, 9);
                v2.x = v0.x + rng.Range(-9, 9);
                v2.y = v0.y + rng.Range(-9, 9);
            }
            t.rast.DrawTriangle(v0, v1, v2);
        }
        t.rast.DrawLine(RandomVertex(rng, float(w), float(h)), RandomVertex(rng, float(w), float(h)));
        t.rast.DrawPoint(RandomVertex(rng, float(w), float(h)));
        if (batch % 17 == 16) {
            t.rast.ClearDepth(uint16_t(rng.Next()), rng.Below(w), rng.Below(h), rng.Below(w + 10), rng.Below(h + 10));
            t.rast.ClearColour(rng.Next(), rng.Below(w), rng.Below(h), rng.Below(w + 10), rng.Below(h + 10));
        }
    }
    Picture p;
    p.stats = t.rast.GetStats();
    p.colour = t.Colour();
    p.depth = t.Depth();
    return p;
}

size_t FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return i;
    return a.size();
}

class PlatformRasterAgreement : public RasterTest {};
VO_RASTER_CONFIGS(PlatformRasterAgreement);

} // namespace

TEST_P(PlatformRasterAgreement, SameAsPortableOnOneThread)
{
    for (bool small : {false, true}) {
        const Picture want = DrawScene({SimdPath::Portable, 1}, small);
        const Picture got = DrawScene(GetParam(), small);
        const size_t at = FirstDifference(got.colour, want.colour);
        EXPECT_EQ(at, got.colour.size()) << "first colour difference at pixel " << at << (small ? " (small)" : "");
        EXPECT_TRUE(got.depth == want.depth) << (small ? "small" : "large");
        EXPECT_EQ(got.stats.pixelsIn, want.stats.pixelsIn);
        EXPECT_EQ(got.stats.pixelsDepthFail, want.stats.pixelsDepthFail);
        EXPECT_EQ(got.stats.pixelsOut, want.stats.pixelsOut);
        EXPECT_EQ(got.stats.triangles, want.stats.triangles);
        EXPECT_GT(want.stats.pixelsIn, small ? 5000u : 100000u) << "the scene draws something";
    }
}

namespace {

// A state of the span table: the choices that shape the span routines'
// inner loops.
struct SpanCase {
    const char* what;
    TexOp texOp;
    bool bilinear, mipmap, clampS, clampT;
    bool bilinear1, mipmap1;   // the second texture's, for Lighten
    DepthMode depth;
    Compare compare;
    bool depthWrite, colourWrite, fog;
    ColourSource source;
};

// Rows of every width from 0 to 40 (two of each), at starts that fall
// anywhere in a group, each row a span of its own: whole groups of 4, 8
// and 16 pixels and cut ones on both sides. Towards a row's right end the
// view recedes fast, so the mip level changes within rows, between and
// inside groups; the texture coordinates run past both edges of the
// texture, wrapped or clamped. The target holds alpha 0, 255 and others,
// and depths one below, at and one above the incoming 32768.
constexpr int kSpanRows = 82, kSpanWidth = 72;

void FillSpanTarget(TestTarget& t)
{
    t.Clear();
    Lcg rng{777};
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            uint32_t c = rng.Next() * 2654435761u;
            if (x % 3 == 0)
                c &= 0x00ffffffu;
            else if (x % 3 == 1)
                c |= 0xff000000u;
            t.colour[size_t(y) * size_t(t.width) + size_t(x)] = c;
            t.depth[size_t(y) * size_t(t.width) + size_t(x)] = uint16_t(32767 + (x + y) % 3);
        }
    // Written behind the rasterizer's back: its depth bounds start again.
    pl::raster::Target target;
    target.colour = t.colour.data();
    target.colourPitch = t.width;
    target.depth = t.depth.data();
    target.depthPitch = t.width;
    target.width = t.width;
    target.height = t.height;
    t.rast.SetTarget(target);
}

void DrawSpans(TestTarget& t, const SpanCase& c, Blend src, Blend dst, const Texture* a, const Texture* b)
{
    RasterState s;
    s.texOp = c.texOp;
    s.sampler[0] = {a, c.bilinear, c.mipmap, c.clampS, c.clampT, 0.0f};
    s.sampler[1] = {b, c.bilinear1, c.mipmap1, !c.clampS, c.clampT, 0.5f};
    s.colourSource = c.source;
    s.constantColour = 0x80c04020;
    s.colourOp = ColourOp::Modulate;
    s.alphaOp = AlphaOp::Modulate;
    s.srcBlend = src;
    s.dstBlend = dst;
    s.depthMode = c.depth;
    s.depthCompare = c.compare;
    s.depthWrite = c.depthWrite;
    s.colourWrite = c.colourWrite;
    if (c.fog) {
        s.fogMode = FogMode::Table;
        s.fogColour = 0x00336699;
        for (int i = 0; i < 64; ++i)
            s.fogTable[i] = uint8_t(i * 4);
    }
    t.rast.SetState(s);
    Lcg rng{4242};
    for (int r = 0; r < kSpanRows; ++r) {
        const float x0 = float((r * 7) % 29), x1 = x0 + float(r / 2), y0 = float(r), y1 = y0 + 1.0f;
        Vertex v[4];
        const float oow[4] = {1.0f, 0.04f, 0.04f, 1.0f};
        const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i) {
            v[i] = V(xs[i], ys[i], oow[i]);
            v[i].z = 0.5f;
            // Alpha 0 and 255 at corners, so that rows hold both ends.
            v[i].a = (r + i) % 3 == 0 ? 0.0f : (r + i) % 3 == 1 ? 255.0f : rng.Range(0, 255);
            v[i].r = rng.Range(0, 255);
            v[i].g = rng.Range(0, 255);
            v[i].b = rng.Range(0, 255);
            const float s0 = (i == 1 || i == 2) ? 4.7f : -1.3f, t0 = float(r) * 0.05f - 0.6f + (i >= 2 ? 0.3f : 0.0f);
            for (int k = 0; k < 2; ++k) {
                v[i].s[k] = s0 * float(k + 1) * oow[i];
                v[i].t[k] = t0 * float(k + 1) * oow[i];
            }
        }
        t.rast.DrawTriangle(v[0], v[1], v[2]);
        t.rast.DrawTriangle(v[0], v[2], v[3]);
    }
}

} // namespace

// The span table: every feature case under ten blend factor pairs (all
// hundred pairs over the cases), drawn under the configuration and by the
// portable code on one thread, compared pixel for pixel, depth and counts
// included.
TEST_P(PlatformRasterAgreement, SpansOfEveryWidthAsPortable)
{
    const SpanCase kCases[] = {
        {"bilinear, repeat, mipmapped", TexOp::Stage0, true, true, false, false, false, false, DepthMode::ZBuffer,
         Compare::Less, true, true, false, ColourSource::Iterated},
        {"bilinear, clamped", TexOp::Stage0, true, false, true, true, false, false, DepthMode::ZBuffer,
         Compare::LessEqual, true, true, false, ColourSource::Iterated},
        {"point, repeat, mipmapped", TexOp::Stage0, false, true, false, false, false, false, DepthMode::ZBuffer,
         Compare::Greater, false, true, false, ColourSource::Iterated},
        {"bilinear, clamped across, mipmapped", TexOp::Stage0, true, true, true, false, false, false,
         DepthMode::ZBuffer, Compare::Equal, true, true, false, ColourSource::Constant},
        {"two bilinear mipmapped", TexOp::Lighten, true, true, false, false, true, true, DepthMode::ZBuffer,
         Compare::GreaterEqual, true, true, false, ColourSource::Iterated},
        {"two, the second point sampled, fog", TexOp::Lighten, true, true, false, true, false, true,
         DepthMode::WBuffer, Compare::NotEqual, true, true, true, ColourSource::Iterated},
        {"untextured, fog", TexOp::None, false, false, false, false, false, false, DepthMode::ZBuffer,
         Compare::Always, true, true, true, ColourSource::Iterated},
        {"depth only", TexOp::Stage0, true, true, false, false, false, false, DepthMode::ZBuffer, Compare::Less, true,
         false, false, ColourSource::Iterated},
        {"no depth", TexOp::Stage0, true, true, true, true, false, false, DepthMode::Off, Compare::Less, false, true,
         false, ColourSource::Iterated},
        {"point, clamped, W buffer", TexOp::Stage0, false, false, true, true, false, false, DepthMode::WBuffer,
         Compare::Less, true, true, false, ColourSource::Constant},
    };
    const Blend kFactors[] = {Blend::Zero,      Blend::One,          Blend::SrcColour, Blend::OneMinusSrcColour,
                              Blend::SrcAlpha,  Blend::OneMinusSrcAlpha, Blend::DstColour, Blend::OneMinusDstColour,
                              Blend::DstAlpha,  Blend::OneMinusDstAlpha};
    constexpr int kFactorCount = int(sizeof kFactors / sizeof kFactors[0]);
    static_assert(sizeof kCases / sizeof kCases[0] == kFactorCount, "each case shifts the pairs by one");
    Lcg rng{99};
    MipTexture a(64, 32, rng), b(16, 64, rng);
    TestTarget want(kSpanWidth, kSpanRows, 0, 0xffff, {SimdPath::Portable, 1});
    TestTarget got(kSpanWidth, kSpanRows, 0, 0xffff, GetParam());
    uint64_t drawn = 0;
    for (int c = 0; c < kFactorCount; ++c)
        for (int j = 0; j < kFactorCount; ++j) {
            const Blend src = kFactors[j], dst = kFactors[(j + c) % kFactorCount];
            for (TestTarget* t : {&want, &got}) {
                FillSpanTarget(*t);
                t->rast.ResetStats();
                DrawSpans(*t, kCases[c], src, dst, &a.tex, &b.tex);
            }
            const RasterStats ws = want.rast.GetStats(), gs = got.rast.GetStats();
            const size_t at = FirstDifference(got.Colour(), want.Colour());
            ASSERT_EQ(at, got.colour.size()) << kCases[c].what << ", factors " << int(src) << ", " << int(dst)
                                             << ": first colour difference at " << at % kSpanWidth << ", "
                                             << at / kSpanWidth << std::hex << " got " << got.colour[at] << " want " << want.colour[at];
            ASSERT_TRUE(got.Depth() == want.Depth()) << kCases[c].what << ", factors " << int(src) << ", " << int(dst);
            ASSERT_EQ(gs.pixelsIn, ws.pixelsIn) << kCases[c].what;
            ASSERT_EQ(gs.pixelsOut, ws.pixelsOut) << kCases[c].what;
            drawn += ws.pixelsOut;
        }
    EXPECT_GT(drawn, 20000u) << "the table draws something";
}

namespace {

// Light-map layers: bilinear, colour times texture, added as target +
// result x (1 - target), depth tested greater-or-equal on a Z buffer and
// not written. The state, then one change at a time; the lit surfaces
// under them store their colour and depth unblended.
RasterState LayerState(const Texture* tex)
{
    RasterState s;
    s.texOp = TexOp::Stage0;
    s.sampler[0] = {tex, true, true, false, false, 0.0f};
    s.colourSource = ColourSource::Iterated;
    s.constantColour = 0xc0806040;
    s.colourOp = ColourOp::Modulate;
    s.alphaOp = AlphaOp::Modulate;
    s.srcBlend = Blend::OneMinusDstColour;
    s.dstBlend = Blend::One;
    s.depthMode = DepthMode::ZBuffer;
    s.depthCompare = Compare::GreaterEqual;
    s.depthWrite = false;
    s.colourWrite = true;
    return s;
}

void Surface(RasterState& s)
{
    s.srcBlend = Blend::One;
    s.dstBlend = Blend::Zero;
    s.depthWrite = true;
}

void Fogged(RasterState& s)
{
    s.fogMode = FogMode::Table;
    s.fogColour = 0x00102030;
    for (int i = 0; i < 64; ++i)
        s.fogTable[i] = uint8_t(i * 4);
}

// As the Glide driver draws them: on a W buffer, tested less or
// less-or-equal, with table fog or without.
void OnW(RasterState& s, Compare compare, bool fog)
{
    s.depthMode = DepthMode::WBuffer;
    s.depthCompare = compare;
    if (fog)
        Fogged(s);
}

struct LayerCase {
    const char* what;
    LitPass chosen;   // which routine of its own draws it, if any
    void (*change)(RasterState&);
};

const LayerCase kLayerCases[] = {
    {"layer", LitPass::Layer, [](RasterState&) {}},
    {"layer, not mipmapped", LitPass::Layer, [](RasterState& s) { s.sampler[0].mipmap = false; }},
    {"layer, clamped", LitPass::Layer, [](RasterState& s) { s.sampler[0].clampS = s.sampler[0].clampT = true; }},
    {"layer, clamped across, biased", LitPass::Layer,
     [](RasterState& s) {
         s.sampler[0].clampS = true;
         s.sampler[0].lodBias = 1.5f;
     }},
    {"layer, constant colour", LitPass::Layer, [](RasterState& s) { s.colourSource = ColourSource::Constant; }},
    {"layer, a second texture set but unused", LitPass::Layer, [](RasterState& s) { s.sampler[1] = s.sampler[0]; }},
    {"layer, clipped", LitPass::Layer,
     [](RasterState& s) {
         s.clipX0 = 13;
         s.clipY0 = 7;
         s.clipX1 = 181;
         s.clipY1 = 139;
     }},
    {"less-or-equal", LitPass::None, [](RasterState& s) { s.depthCompare = Compare::LessEqual; }},
    {"greater", LitPass::None, [](RasterState& s) { s.depthCompare = Compare::Greater; }},
    {"depth written", LitPass::None, [](RasterState& s) { s.depthWrite = true; }},
    {"W buffer", LitPass::None, [](RasterState& s) { s.depthMode = DepthMode::WBuffer; }},
    {"no depth", LitPass::None, [](RasterState& s) { s.depthMode = DepthMode::Off; }},
    {"additive", LitPass::None, [](RasterState& s) { s.srcBlend = Blend::One; }},
    {"target kept by one less the source", LitPass::None, [](RasterState& s) { s.dstBlend = Blend::OneMinusSrcColour; }},
    {"multiplied", LitPass::None,
     [](RasterState& s) {
         s.srcBlend = Blend::DstColour;
         s.dstBlend = Blend::Zero;
     }},
    {"point sampled", LitPass::None, [](RasterState& s) { s.sampler[0].bilinear = false; }},
    {"texture alone", LitPass::None, [](RasterState& s) { s.colourOp = ColourOp::Texture; }},
    {"alpha from the colour", LitPass::None, [](RasterState& s) { s.alphaOp = AlphaOp::Colour; }},
    {"two textures", LitPass::None,
     [](RasterState& s) {
         s.texOp = TexOp::Lighten;
         s.sampler[1] = s.sampler[0];
     }},
    {"fog", LitPass::None, Fogged},
    {"colour not written", LitPass::None, [](RasterState& s) { s.colourWrite = false; }},
    {"untextured", LitPass::None, [](RasterState& s) { s.texOp = TexOp::None; }},
    {"surface", LitPass::Surface, Surface},
    {"surface, not mipmapped, clamped", LitPass::Surface,
     [](RasterState& s) {
         Surface(s);
         s.sampler[0].mipmap = false;
         s.sampler[0].clampS = s.sampler[0].clampT = true;
     }},
    {"surface, constant colour, clipped", LitPass::Surface,
     [](RasterState& s) {
         Surface(s);
         s.colourSource = ColourSource::Constant;
         s.clipX0 = 5;
         s.clipX1 = 150;
     }},
    {"surface, depth not written", LitPass::None,
     [](RasterState& s) {
         Surface(s);
         s.depthWrite = false;
     }},
    {"surface, less", LitPass::None,
     [](RasterState& s) {
         Surface(s);
         s.depthCompare = Compare::Less;
     }},
    {"surface, alpha blended", LitPass::None,
     [](RasterState& s) {
         Surface(s);
         s.srcBlend = Blend::SrcAlpha;
         s.dstBlend = Blend::OneMinusSrcAlpha;
     }},
    {"surface, W buffer", LitPass::None,
     [](RasterState& s) {
         Surface(s);
         s.depthMode = DepthMode::WBuffer;
     }},
    {"surface, point sampled", LitPass::None,
     [](RasterState& s) {
         Surface(s);
         s.sampler[0].bilinear = false;
     }},
    {"layer, W buffer tested less", LitPass::Layer, [](RasterState& s) { OnW(s, Compare::Less, false); }},
    {"layer, W buffer tested less-or-equal, fogged", LitPass::Layer,
     [](RasterState& s) { OnW(s, Compare::LessEqual, true); }},
    {"layer, W buffer tested less, fogged, clipped", LitPass::Layer,
     [](RasterState& s) {
         OnW(s, Compare::Less, true);
         s.clipX0 = 9;
         s.clipX1 = 170;
     }},
    {"layer, W buffer tested less-or-equal", LitPass::Layer, [](RasterState& s) { OnW(s, Compare::LessEqual, false); }},
    {"layer, W buffer tested greater", LitPass::None, [](RasterState& s) { OnW(s, Compare::Greater, false); }},
    {"surface, W buffer tested less", LitPass::Surface,
     [](RasterState& s) {
         Surface(s);
         OnW(s, Compare::Less, false);
     }},
    {"surface, W buffer tested less, fogged", LitPass::Surface,
     [](RasterState& s) {
         Surface(s);
         OnW(s, Compare::Less, true);
     }},
    {"surface, W buffer tested less-or-equal, constant colour, not mipmapped", LitPass::Surface,
     [](RasterState& s) {
         Surface(s);
         OnW(s, Compare::LessEqual, false);
         s.colourSource = ColourSource::Constant;
         s.sampler[0].mipmap = false;
     }},
    {"surface, W buffer tested less-or-equal, fogged", LitPass::Surface,
     [](RasterState& s) {
         Surface(s);
         OnW(s, Compare::LessEqual, true);
     }},
    {"surface, W buffer tested less, fogged, alpha from the colour", LitPass::None,
     [](RasterState& s) {
         Surface(s);
         OnW(s, Compare::Less, true);
         s.alphaOp = AlphaOp::Colour;
     }},
    {"surface, W buffer tested equal", LitPass::None,
     [](RasterState& s) {
         Surface(s);
         OnW(s, Compare::Equal, false);
     }},
    {"surface, Z buffer tested less-or-equal, fogged", LitPass::None,
     [](RasterState& s) {
         Surface(s);
         s.depthCompare = Compare::LessEqual;
         Fogged(s);
     }},
};

// Random triangles of every size over a random target, depths around the
// triangles' own so that about half their pixels fail the test; some face
// the eye (one 1/w), some are lit evenly; the textures hold runs of black
// texels, which leave the target as it is.
void DrawLayers(TestTarget& t, const RasterState& state, uint32_t seed)
{
    Lcg rng{seed};
    t.rast.Flush();
    // Around the depths the triangles' pixels get: z x 65535 on a Z buffer,
    // w of 1 to about 5 (1/w from 0.2 up) as a W buffer stores it.
    const bool wBuffer = state.depthMode == DepthMode::WBuffer;
    for (size_t i = 0; i < t.colour.size(); ++i) {
        t.colour[i] = rng.Next() * 2654435761u;
        t.depth[i] = uint16_t(wBuffer ? 1000 + rng.Below(8000) : 20000 + rng.Below(25000));
    }
    t.rast.DepthChanged();
    t.rast.SetState(state);
    for (int i = 0; i < 150; ++i) {
        Vertex v[3];
        for (Vertex& x : v) {
            x = RandomVertex(rng, float(t.width), float(t.height));
            x.z = rng.Range(0.3f, 0.7f);
        }
        if (i % 3 == 1)
            for (int k = 1; k < 3; ++k) {
                v[k].x = v[0].x + rng.Range(-12, 12);
                v[k].y = v[0].y + rng.Range(-12, 12);
            }
        if (i % 5 == 2)
            for (Vertex& x : v) {
                const float oow = 0.5f;
                for (int k = 0; k < 2; ++k) {
                    x.s[k] = x.s[k] / x.oow * oow;
                    x.t[k] = x.t[k] / x.oow * oow;
                }
                x.oow = oow;
                // Some at one depth all over as well.
                if (i % 10 == 7)
                    x.z = 0.45f;
            }
        if (i % 7 == 3)
            for (Vertex& x : v) {
                x.r = 200;
                x.g = 100;
                x.b = 50;
                x.a = 255;
            }
        t.rast.DrawTriangle(v[0], v[1], v[2]);
    }
}

} // namespace

// The lit surfaces' and layers' own routines against the general one:
// their states and every change from them, drawn under the configuration with dedicated
// routines and by the portable general routine on one thread, compared
// pixel for pixel, depth and counts included.
TEST_P(PlatformRasterAgreement, LitRoutinesDrawAsGeneral)
{
    Lcg rng{31337};
    MipTexture a(64, 32, rng), b(8, 8, rng);
    const int w = 203, h = 157;
    TestTarget want(w, h, 0, 0xffff, {SimdPath::Portable, 1});
    TestTarget got(w, h, 0, 0xffff, GetParam());
    want.rast.SetDedicatedSpans(false);
    ASSERT_TRUE(got.rast.GetDedicatedSpans());
    uint64_t drawn = 0;
    uint32_t seed = 1;
    for (const LayerCase& c : kLayerCases)
        for (const Texture* tex : {&a.tex, &b.tex}) {
            RasterState s = LayerState(tex);
            c.change(s);
            for (TestTarget* t : {&want, &got}) {
                t->rast.ResetStats();
                DrawLayers(*t, s, seed);
            }
            ++seed;
            const RasterStats ws = want.rast.GetStats(), gs = got.rast.GetStats();
            const size_t at = FirstDifference(got.Colour(), want.Colour());
            ASSERT_EQ(at, got.colour.size()) << c.what << ": first colour difference at " << at % w << ", " << at / w
                                             << std::hex << " got " << got.colour[at] << " want " << want.colour[at];
            ASSERT_TRUE(got.Depth() == want.Depth()) << c.what;
            ASSERT_EQ(gs.pixelsIn, ws.pixelsIn) << c.what;
            ASSERT_EQ(gs.pixelsDepthFail, ws.pixelsDepthFail) << c.what;
            ASSERT_EQ(gs.pixelsOut, ws.pixelsOut) << c.what;
            if (c.chosen != LitPass::None) {
                EXPECT_GT(ws.pixelsOut, 5000u) << c.what << ": drawn";
                EXPECT_GT(ws.pixelsDepthFail, 5000u) << c.what << ": and hidden in part";
            }
            drawn += ws.pixelsOut;
        }
    EXPECT_GT(drawn, 200000u);
}

// The layers' routine and the surfaces' are chosen for their states alone,
// on every set, and only while dedicated routines are on.
TEST(PlatformRasterLit, ChosenForItsStatesOnly)
{
    Lcg rng{5};
    MipTexture a(16, 16, rng);
    for (SimdPath p : {SimdPath::Portable, SimdPath::Sse2, SimdPath::Avx2, SimdPath::Avx512}) {
        if (!SimdPathSupported(p))
            continue;
        // By pass, depth test and fog: one routine for each, none shared.
        SpanFn seen[3][3][2] = {};
        for (const LayerCase& c : kLayerCases) {
            RasterState s = LayerState(&a.tex);
            c.change(s);
            SpanContext general, dedicated, noDepth, noColour;
            PrepareSpanContext(general, s, true, true, p, false);
            PrepareSpanContext(dedicated, s, true, true, p, true);
            EXPECT_EQ(general.fn != dedicated.fn, c.chosen != LitPass::None) << SimdPathName(p) << ", " << c.what;
            if (c.chosen != LitPass::None) {
                const LitForm f = LitFormOf(dedicated);
                EXPECT_EQ(int(f.pass), int(c.chosen)) << SimdPathName(p) << ", " << c.what;
                EXPECT_EQ(f.fog, s.fogMode == FogMode::Table) << SimdPathName(p) << ", " << c.what;
                EXPECT_EQ(f.depth == LitDepth::ZGreaterEqual, s.depthMode == DepthMode::ZBuffer)
                    << SimdPathName(p) << ", " << c.what;
                SpanFn& fn = seen[int(f.pass)][int(f.depth)][f.fog];
                EXPECT_TRUE(fn == nullptr || fn == dedicated.fn) << SimdPathName(p) << ", " << c.what;
                fn = dedicated.fn;
            }
            // Without a depth buffer or a colour buffer it is no layer.
            PrepareSpanContext(noDepth, s, false, true, p, true);
            PrepareSpanContext(general, s, false, true, p, false);
            EXPECT_EQ(noDepth.fn, general.fn) << SimdPathName(p) << ", " << c.what << ", no depth buffer";
            PrepareSpanContext(noColour, s, true, false, p, true);
            PrepareSpanContext(general, s, true, false, p, false);
            EXPECT_EQ(noColour.fn, general.fn) << SimdPathName(p) << ", " << c.what << ", no colour buffer";
        }
        std::vector<SpanFn> fns;
        for (const auto& byDepth : seen)
            for (const auto& byFog : byDepth)
                for (SpanFn fn : byFog)
                    if (fn)
                        fns.push_back(fn);
        EXPECT_EQ(fns.size(), 10u) << SimdPathName(p) << ": every form in the table";
        for (size_t i = 0; i < fns.size(); ++i)
            for (size_t j = i + 1; j < fns.size(); ++j)
                EXPECT_NE(fns[i], fns[j]) << SimdPathName(p) << ", forms " << i << " and " << j;
    }
}

// The channels whose output needs the colour, worked out again for each
// state in a context used before for another (as the rasterizer reuses
// them): a state that needs fewer channels than the last gets fewer.
TEST(PlatformRasterLit, ColourChannelsFollowEachState)
{
    Lcg rng{6};
    MipTexture a(8, 8, rng);
    const struct {
        ColourOp colour;
        AlphaOp alpha;
        unsigned use;   // B, G, R, A from bit 0
    } kCases[] = {
        {ColourOp::Modulate, AlphaOp::Modulate, 15u}, {ColourOp::Texture, AlphaOp::Texture, 0u},
        {ColourOp::Colour, AlphaOp::Zero, 7u},        {ColourOp::Zero, AlphaOp::Colour, 8u},
        {ColourOp::Texture, AlphaOp::One, 0u},        {ColourOp::Modulate, AlphaOp::Texture, 7u},
    };
    SpanContext reused;
    for (const auto& c : kCases) {
        RasterState s = LayerState(&a.tex);
        s.colourOp = c.colour;
        s.alphaOp = c.alpha;
        SpanContext fresh;
        PrepareSpanContext(fresh, s, true, true, SimdPath::Portable, true);
        PrepareSpanContext(reused, s, true, true, SimdPath::Portable, true);
        EXPECT_EQ(fresh.colourUse, c.use) << int(c.colour) << ", " << int(c.alpha);
        EXPECT_EQ(reused.colourUse, c.use) << int(c.colour) << ", " << int(c.alpha);
    }
}

// The names command lines and VO_RASTER_PATH give: each set's own, and
// nothing else (no other case, no prefix, no empty or missing text).
TEST(PlatformRasterPathNames, EachSetHasOneLowerCaseName)
{
    using pl::raster::SimdPath;
    const struct {
        const char* name;
        SimdPath path;
    } kSets[] = {{"portable", SimdPath::Portable}, {"sse2", SimdPath::Sse2}, {"avx2", SimdPath::Avx2},
                 {"avx512", SimdPath::Avx512}};
    for (const auto& set : kSets) {
        SimdPath path = set.path == SimdPath::Portable ? SimdPath::Avx512 : SimdPath::Portable;
        EXPECT_TRUE(pl::raster::SimdPathFromName(set.name, &path)) << set.name;
        EXPECT_EQ(path, set.path) << set.name;
    }
    for (const char* refused : {"AVX2", "avx", "avx5120", "sse", "", " sse2", "portable "}) {
        SimdPath path = SimdPath::Sse2;
        EXPECT_FALSE(pl::raster::SimdPathFromName(refused, &path)) << "'" << refused << "'";
        EXPECT_EQ(path, SimdPath::Sse2) << "'" << refused << "'";
    }
    SimdPath path = SimdPath::Sse2;
    EXPECT_FALSE(pl::raster::SimdPathFromName(nullptr, &path));
}
