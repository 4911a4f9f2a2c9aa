// Every instruction set and every thread count draws the same picture, bit
// for bit: a mixed scene of every pipeline feature is drawn under each
// configuration and compared with the portable code on one thread.
#include "RasterTestUtil.h"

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
