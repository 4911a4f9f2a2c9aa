#include "RasterTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace pl::raster;

class PlatformRasterBlend : public RasterTest {};
VO_RASTER_CONFIGS(PlatformRasterBlend);
class PlatformRasterDepth : public RasterTest {};
VO_RASTER_CONFIGS(PlatformRasterDepth);

namespace {

void PipelineQuad(Rasterizer& r, float x0, float y0, float x1, float y1, float oow = 1, float z = 0)
{
    Vertex a = V(x0, y0, oow), b = V(x1, y0, oow), c = V(x1, y1, oow), d = V(x0, y1, oow);
    a.z = b.z = c.z = d.z = z;
    r.DrawTriangle(a, b, c);
    r.DrawTriangle(a, c, d);
}

int Channel(uint32_t c, int shift) { return int((c >> shift) & 0xff); }

void ExpectNear(uint32_t got, uint32_t want, int tol, const char* what)
{
    for (int s = 0; s < 32; s += 8)
        EXPECT_NEAR(Channel(got, s), Channel(want, s), tol) << what << std::hex << " got " << got << " want " << want;
}

} // namespace

// Every compare function against stored values one below, at and one
// above the incoming one: the last value each lets through and the first it
// stops. Columns of 8 pixels hold the three stored values, so that both
// whole groups of pixels and the cut ones at a row's ends are tested.
TEST_P(PlatformRasterDepth, CompareAtNeighbouringValues)
{
    constexpr int kWidth = 24, kHeight = 4;
    const Compare all[] = {Compare::Never,   Compare::Less,     Compare::Equal,        Compare::LessEqual,
                           Compare::Greater, Compare::NotEqual, Compare::GreaterEqual, Compare::Always};
    const auto passes = [](Compare c, int incoming, int stored) {
        switch (c) {
        case Compare::Never: return false;
        case Compare::Less: return incoming < stored;
        case Compare::Equal: return incoming == stored;
        case Compare::LessEqual: return incoming <= stored;
        case Compare::Greater: return incoming > stored;
        case Compare::NotEqual: return incoming != stored;
        case Compare::GreaterEqual: return incoming >= stored;
        case Compare::Always: return true;
        }
        return false;
    };
    TestTarget t = Target(kWidth, kHeight, 0, 0xffff);
    // The incoming value: z 0.5 stores 32768 (z x 65535, rounded), and the
    // values at both ends of the range.
    for (const float z : {0.5f, 0.0f, 1.0f}) {
        const int incoming = int(z * 65535.0f + 0.5f);
        for (const Compare c : all) {
            t.Clear(0xff111111, 0);
            std::vector<uint16_t>& depth = t.depth;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    depth[size_t(y * kWidth + x)] = uint16_t(std::min(65535, std::max(0, incoming - 1 + x / 8)));
            t.rast.DepthChanged();
            RasterState s;
            s.colourSource = ColourSource::Constant;
            s.constantColour = 0xff222222;
            s.depthMode = DepthMode::ZBuffer;
            s.depthCompare = c;
            s.depthWrite = false;
            t.rast.SetState(s);
            // From the middle of the first column's group to the middle of
            // the last: groups cut at both ends.
            PipelineQuad(t.rast, 3, 0, float(kWidth - 3), kHeight, 1, z);
            for (int x = 0; x < kWidth; ++x) {
                const int stored = t.depth[size_t(kWidth + x)];
                const bool inside = x >= 3 && x < kWidth - 3;
                const bool pass = inside && passes(c, incoming, stored);
                EXPECT_EQ(t.At(x, 1), pass ? 0xff222222u : 0xff111111u)
                    << "z " << z << " cmp " << int(c) << " x " << x << " stored " << stored;
            }
        }
    }
}

// Every compare function, on both depth formats, with and without writing.
TEST_P(PlatformRasterDepth, CompareModes)
{
    struct Case {
        Compare cmp;
        bool passNearer, passEqual, passFarther;
    } cases[] = {
        {Compare::Never, false, false, false},       {Compare::Less, true, false, false},
        {Compare::Equal, false, true, false},        {Compare::LessEqual, true, true, false},
        {Compare::Greater, false, false, true},      {Compare::NotEqual, true, false, true},
        {Compare::GreaterEqual, false, true, true},  {Compare::Always, true, true, true},
    };
    TestTarget t = Target(8, 8, 0, 0xffff);
    for (DepthMode mode : {DepthMode::WBuffer, DepthMode::ZBuffer}) {
        for (const Case& c : cases) {
            // The first quad sits at distance 8 (W) or z 0.5; the second is
            // nearer, equal or farther. Nearer is "less" for both formats here.
            const float base = mode == DepthMode::WBuffer ? 1.0f / 8 : 0.5f;
            const float nearer = mode == DepthMode::WBuffer ? 1.0f / 4 : 0.25f;
            const float farther = mode == DepthMode::WBuffer ? 1.0f / 16 : 0.75f;
            const float second[3] = {nearer, base, farther};
            const bool expect[3] = {c.passNearer, c.passEqual, c.passFarther};
            for (int k = 0; k < 3; ++k) {
                for (bool write : {false, true}) {
                    t.Clear(0, 0xffff);
                    RasterState s;
                    s.colourSource = ColourSource::Constant;
                    s.constantColour = 0xff111111;
                    s.depthMode = mode;
                    s.depthCompare = Compare::Always;
                    s.depthWrite = true;
                    t.rast.SetState(s);
                    if (mode == DepthMode::WBuffer)
                        PipelineQuad(t.rast, 0, 0, 8, 8, base);
                    else
                        PipelineQuad(t.rast, 0, 0, 8, 8, 1, base);
                    const uint16_t before = t.ZAt(3, 3);
                    s.constantColour = 0xff222222;
                    s.depthCompare = c.cmp;
                    s.depthWrite = write;
                    t.rast.SetState(s);
                    if (mode == DepthMode::WBuffer)
                        PipelineQuad(t.rast, 0, 0, 8, 8, second[k]);
                    else
                        PipelineQuad(t.rast, 0, 0, 8, 8, 1, second[k]);
                    EXPECT_EQ(t.At(3, 3), expect[k] ? 0xff222222u : 0xff111111u)
                        << int(mode) << " cmp " << int(c.cmp) << " case " << k;
                    if (expect[k] && write && k != 1)
                        EXPECT_NE(t.ZAt(3, 3), before);
                    else
                        EXPECT_EQ(t.ZAt(3, 3), before);
                }
            }
        }
    }
}

TEST_P(PlatformRasterDepth, WEncoding)
{
    EXPECT_EQ(EncodeW(1.0f), 0);
    EXPECT_EQ(EncodeW(2.0f), 0);        // nearer than 1 stores 0
    EXPECT_EQ(EncodeW(0.0f), 0xffff);   // the far limit
    EXPECT_EQ(EncodeW(-1.0f), 0xffff);
    EXPECT_EQ(EncodeW(1.0f / 65536.0f), 0xffff);
    EXPECT_EQ(EncodeW(0.5f), 0x1000);
    EXPECT_EQ(EncodeW(1.0f / 3.0f), 0x1800);
    EXPECT_FLOAT_EQ(DecodeW(0x1800), 3.0f);
    EXPECT_FLOAT_EQ(DecodeW(0xffff), 32768.0f * (1 + 4095.0f / 4096.0f));
    uint16_t prev = 0;
    for (float w = 1.0f; w < 60000.0f; w *= 1.01f) {
        const uint16_t e = EncodeW(1.0f / w);
        ASSERT_GE(e, prev);
        EXPECT_NEAR(DecodeW(e), w, w / 2048.0f);
        prev = e;
    }
    EXPECT_FLOAT_EQ(FogTableDistance(0), 1.0f);
    EXPECT_FLOAT_EQ(FogTableDistance(5), 2.5f);
    EXPECT_FLOAT_EQ(FogTableDistance(63), 32768.0f * 1.75f);
}

// The blend equations with the factors the drivers use.
TEST_P(PlatformRasterBlend, Equations)
{
    struct Case {
        Blend src, dst;
        uint32_t colour, dest, want;
    } cases[] = {
        {Blend::One, Blend::Zero, 0x80ff4020, 0xff102030, 0x80ff4020},
        {Blend::One, Blend::One, 0x00604020, 0x00304050, 0x00908070},
        {Blend::One, Blend::One, 0x00c0c0c0, 0x00808080, 0x00ffffff},   // saturates
        {Blend::SrcAlpha, Blend::OneMinusSrcAlpha, 0x80ff0000, 0x000000ff, 0x4080007f},
        {Blend::SrcAlpha, Blend::OneMinusSrcAlpha, 0xffff0000, 0x000000ff, 0xffff0000},
        {Blend::SrcAlpha, Blend::OneMinusSrcAlpha, 0x00ff0000, 0x000000ff, 0x000000ff},
        {Blend::DstColour, Blend::Zero, 0xff808080, 0xff40ff20, 0xff208010},
        {Blend::OneMinusDstColour, Blend::One, 0x00808080, 0x0040ff00, 0x00a0ff80},
        {Blend::Zero, Blend::SrcColour, 0x00804020, 0x00ffffff, 0x00804020},
        {Blend::DstAlpha, Blend::OneMinusDstAlpha, 0x00ffffff, 0x80000000, 0x40808080},
    };
    for (const Case& c : cases) {
        TestTarget t = Target(4, 4, c.dest);
        RasterState s;
        s.colourSource = ColourSource::Constant;
        s.constantColour = c.colour;
        s.srcBlend = c.src;
        s.dstBlend = c.dst;
        t.rast.SetState(s);
        PipelineQuad(t.rast, 0, 0, 4, 4);
        ExpectNear(t.At(1, 1), c.want, 1, "blend");
    }
}

// Every pair of blend factors, bit for bit against the equation worked out
// here: a channel's factor is 0, 256, or v + v / 128 of the channel or
// alpha it reads (256 less that for the "one minus" ones); each term is
// its value times its factor / 256, and their sum stops at 255. Factors of
// 0 and 256 are taken without a product, so a term that came out one off
// or not at all would show. Each row is a span of its own, at its own
// start: 13, 16, 17 and 33 pixels, whole groups of 4, 8 and 16 pixels and
// the cut ones at their ends; the pixels around them stay the target's.
TEST_P(PlatformRasterBlend, EveryFactorPairExactly)
{
    const Blend kFactors[] = {Blend::Zero,      Blend::One,          Blend::SrcColour, Blend::OneMinusSrcColour,
                              Blend::SrcAlpha,  Blend::OneMinusSrcAlpha, Blend::DstColour, Blend::OneMinusDstColour,
                              Blend::DstAlpha,  Blend::OneMinusDstAlpha};
    // Source and target: nothing, everything, halves, and mixed channels
    // whose sums both stay under 255 and pass it.
    const uint32_t kColours[][2] = {
        {0x00000000, 0xffffffff}, {0xffffffff, 0xffffffff}, {0xffffffff, 0x00000000}, {0x80808080, 0x7f7f7f7f},
        {0x01fe807f, 0xfe0140c0}, {0x40c02010, 0x90305070},
    };
    const auto factor = [](Blend b, uint32_t src, uint32_t dst, int shift) {
        const auto f = [](int v) { return v + (v >> 7); };
        switch (b) {
        case Blend::Zero: return 0;
        case Blend::One: return 256;
        case Blend::SrcColour: return f(Channel(src, shift));
        case Blend::OneMinusSrcColour: return 256 - f(Channel(src, shift));
        case Blend::SrcAlpha: return f(Channel(src, 24));
        case Blend::OneMinusSrcAlpha: return 256 - f(Channel(src, 24));
        case Blend::DstColour: return f(Channel(dst, shift));
        case Blend::OneMinusDstColour: return 256 - f(Channel(dst, shift));
        case Blend::DstAlpha: return f(Channel(dst, 24));
        case Blend::OneMinusDstAlpha: return 256 - f(Channel(dst, 24));
        }
        return -1;
    };
    // Start and width of each row's span.
    constexpr int kRows = 4, kWidth = 40;
    const int kSpans[kRows][2] = {{0, 13}, {1, 16}, {3, 17}, {5, 33}};
    TestTarget t = Target(kWidth, kRows);
    for (Blend src : kFactors)
        for (Blend dst : kFactors)
            for (const auto& c : kColours) {
                uint32_t want = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const int sum = (Channel(c[0], shift) * factor(src, c[0], c[1], shift) >> 8) +
                                    (Channel(c[1], shift) * factor(dst, c[0], c[1], shift) >> 8);
                    want |= uint32_t(std::min(sum, 255)) << shift;
                }
                t.Clear(c[1]);
                RasterState s;
                s.colourSource = ColourSource::Constant;
                s.constantColour = c[0];
                s.srcBlend = src;
                s.dstBlend = dst;
                t.rast.SetState(s);
                for (int y = 0; y < kRows; ++y)
                    PipelineQuad(t.rast, float(kSpans[y][0]), float(y), float(kSpans[y][0] + kSpans[y][1]),
                                 float(y + 1));
                t.At(0, 0);   // drawn
                for (int y = 0; y < kRows; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        const bool inside = x >= kSpans[y][0] && x < kSpans[y][0] + kSpans[y][1];
                        ASSERT_EQ(t.colour[size_t(y) * kWidth + size_t(x)], inside ? want : c[1])
                            << std::hex << "source " << c[0] << " target " << c[1] << " factors " << std::dec << int(src)
                            << ", " << int(dst) << " at " << x << ", " << y;
                    }
            }
}

// Results that leave the target as it was, alpha included, and their
// nearest neighbours that do not: a group of such pixels is spared the
// target's colour, and the picture must not tell.
TEST_P(PlatformRasterBlend, ResultsThatKeepTheTarget)
{
    const uint32_t dest = 0x80102030;
    struct Case {
        Blend src, dst;
        uint32_t colour, want;
    } cases[] = {
        {Blend::SrcAlpha, Blend::OneMinusSrcAlpha, 0x00ff8040, dest},
        {Blend::SrcAlpha, Blend::One, 0x00ffffff, dest},
        {Blend::One, Blend::One, 0x00000000, dest},
        {Blend::One, Blend::OneMinusSrcAlpha, 0x00000000, dest},
        {Blend::SrcColour, Blend::OneMinusSrcColour, 0x00000000, dest},
        {Blend::Zero, Blend::One, 0xffffffff, dest},
        // Not quite: each of these changes the target.
        {Blend::One, Blend::One, 0x01000000, 0x81102030},
        {Blend::One, Blend::One, 0x00000001, 0x80102031},
        {Blend::SrcAlpha, Blend::One, 0xffffffff, 0xffffffff},
        {Blend::One, Blend::OneMinusSrcAlpha, 0x00010000, 0x80112030},
    };
    for (const Case& c : cases) {
        TestTarget t = Target(24, 4, dest);
        RasterState s;
        s.colourSource = ColourSource::Constant;
        s.constantColour = c.colour;
        s.srcBlend = c.src;
        s.dstBlend = c.dst;
        t.rast.SetState(s);
        PipelineQuad(t.rast, 0, 0, 24, 4);
        for (int x : {0, 9, 23})
            EXPECT_EQ(t.At(x, 2), c.want) << std::hex << "colour " << c.colour << " at " << std::dec << x;
    }
}

// A sprite whose texels alternate between clear and solid in runs of one
// to nine columns: groups of pixels wholly clear, wholly solid and mixed,
// at every offset. Clear texels leave the target, solid ones replace it.
TEST_P(PlatformRasterBlend, ClearTexelsLeaveTheTarget)
{
    constexpr int kSide = 64;
    std::vector<uint32_t> texels(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0, run = 1, solid = 0; x < kSide; run = run % 9 + 1, solid ^= 1)
            for (int i = 0; i < run && x < kSide; ++i, ++x)
                texels[size_t(y) * kSide + size_t(x)] = solid ? 0xff40c080 : 0x00ffffff;
    const uint32_t* level = texels.data();
    Texture tex;
    ASSERT_TRUE(tex.Set(&level, 1, kSide, kSide));
    for (const bool additive : {false, true}) {
        const uint32_t dest = 0x7f305070;
        TestTarget t = Target(kSide, 8, dest);
        RasterState s;
        s.texOp = TexOp::Stage0;
        s.sampler[0].texture = &tex;
        s.colourOp = ColourOp::Texture;
        s.alphaOp = AlphaOp::Texture;
        s.srcBlend = Blend::SrcAlpha;
        s.dstBlend = additive ? Blend::One : Blend::OneMinusSrcAlpha;
        t.rast.SetState(s);
        Vertex a = V(0, 0), b = V(kSide, 0), c = V(kSide, 8), d = V(0, 8);
        b.s[0] = c.s[0] = 1.0f;
        c.t[0] = d.t[0] = 0.125f;
        t.rast.DrawTriangle(a, b, c);
        t.rast.DrawTriangle(a, c, d);
        for (int x = 0; x < kSide; ++x) {
            const uint32_t texel = texels[size_t(x)];
            const uint32_t want = texel == 0x00ffffff ? dest : (additive ? 0xff70fff0 : texel);
            ASSERT_EQ(t.At(x, 3), want) << std::hex << "column " << std::dec << x << (additive ? " (additive)" : "");
        }
    }
}

TEST_P(PlatformRasterBlend, CombineOps)
{
    static const uint32_t texel = 0x80ff8000;
    const uint32_t* level = &texel;
    Texture tex;
    ASSERT_TRUE(tex.Set(&level, 1, 1, 1));
    struct Case {
        ColourOp cop;
        AlphaOp aop;
        uint32_t want;
    } cases[] = {
        {ColourOp::Colour, AlphaOp::Colour, 0x40208040}, {ColourOp::Texture, AlphaOp::Texture, 0x80ff8000},
        {ColourOp::Modulate, AlphaOp::Modulate, 0x20204000}, {ColourOp::Zero, AlphaOp::One, 0xff000000},
        {ColourOp::Modulate, AlphaOp::Zero, 0x00204000},
    };
    for (const Case& c : cases) {
        TestTarget t = Target(4, 4);
        RasterState s;
        s.colourSource = ColourSource::Constant;
        s.constantColour = 0x40208040;
        s.texOp = TexOp::Stage0;
        s.sampler[0].texture = &tex;
        s.colourOp = c.cop;
        s.alphaOp = c.aop;
        t.rast.SetState(s);
        PipelineQuad(t.rast, 0, 0, 4, 4);
        ExpectNear(t.At(2, 2), c.want, 1, "combine");
    }
}

// Gouraud colours are interpolated linearly on the screen.
TEST_P(PlatformRasterBlend, GouraudInterpolation)
{
    TestTarget t = Target(64, 4);
    RasterState s;
    s.alphaOp = AlphaOp::One;
    t.rast.SetState(s);
    Vertex a = V(0, 0), b = V(64, 0), c = V(64, 4), d = V(0, 4);
    a.r = d.r = 0;
    b.r = c.r = 256;
    a.g = b.g = c.g = d.g = 0;
    a.b = b.b = c.b = d.b = 0;
    t.rast.DrawTriangle(a, b, c);
    t.rast.DrawTriangle(a, c, d);
    for (int x = 0; x < 64; ++x)
        EXPECT_NEAR(Channel(t.At(x, 2), 16), (x + 0.5) * 4, 1.01) << x;
}

// An iterated colour the same at every corner is worked out once for the
// whole primitive: it must draw exactly as that colour given as the
// constant one (channels cut to 0 to 255 and truncated), textured and
// blended as a light-map layer is, over triangles, lines and points.
TEST_P(PlatformRasterBlend, ColourTheSameAtEveryCornerDrawsAsThatConstant)
{
    constexpr int kSide = 16;
    std::vector<uint32_t> texels(kSide * kSide);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = uint32_t(0x01030507u * uint32_t(i * 37 + 11)) | 0x40000000u;
    const uint32_t* level = texels.data();
    Texture tex;
    ASSERT_TRUE(tex.Set(&level, 1, kSide, kSide));
    struct Case {
        float b, g, r, a;
        uint32_t constant;
    } cases[] = {
        {0, 0, 0, 0, 0x00000000},
        {255, 255, 255, 255, 0xffffffff},
        {50.9f, 100.2f, 200.7f, 128.5f, 0x80c86432},
        {-5, 300, 0.99f, 254.999f, 0xfe00ff00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "constant " << c.constant);
        TestTarget iterated = Target(40, 24, 0x80604020), constant = Target(40, 24, 0x80604020);
        RasterState s;
        s.texOp = TexOp::Stage0;
        s.sampler[0].texture = &tex;
        s.sampler[0].bilinear = true;
        s.colourOp = ColourOp::Modulate;
        s.alphaOp = AlphaOp::Modulate;
        s.srcBlend = Blend::OneMinusDstColour;
        s.dstBlend = Blend::One;
        iterated.rast.SetState(s);
        s.colourSource = ColourSource::Constant;
        s.constantColour = c.constant;
        constant.rast.SetState(s);
        for (TestTarget* t : {&iterated, &constant}) {
            Vertex v[3] = {V(1.3f, 0.6f, 0.5f), V(39.2f, 5.1f, 0.25f), V(7.7f, 23.4f, 1.0f)};
            for (Vertex& x : v) {
                x.b = c.b;
                x.g = c.g;
                x.r = c.r;
                x.a = c.a;
                x.s[0] = x.x / 40 * x.oow;
                x.t[0] = x.y / 24 * x.oow;
            }
            t->rast.DrawTriangle(v[0], v[1], v[2]);
            t->rast.DrawLine(v[1], v[2]);
            t->rast.DrawPoint(v[0]);
        }
        ASSERT_EQ(iterated.Colour(), constant.Colour());
        // Black adds nothing; any other colour lightens the target.
        EXPECT_EQ(iterated.At(20, 10) != 0x80604020u, c.constant != 0);
    }
}

// A colour that changes down the triangle only, or across it only: each
// pixel gets its own, not the first corner's.
TEST_P(PlatformRasterBlend, ColourThatChangesAlongOneAxisOnly)
{
    for (const bool down : {true, false}) {
        TestTarget t = Target(32, 32);
        RasterState s;
        s.alphaOp = AlphaOp::One;
        t.rast.SetState(s);
        Vertex a = V(0, 0), b = V(32, 0), c = V(32, 32), d = V(0, 32);
        for (Vertex* v : {&a, &b, &c, &d}) {
            v->g = v->b = 0;
            v->r = (down ? v->y : v->x) * 8;
        }
        t.rast.DrawTriangle(a, b, c);
        t.rast.DrawTriangle(a, c, d);
        for (int i = 0; i < 32; i += 5) {
            const uint32_t pixel = down ? t.At(17, i) : t.At(i, 17);
            EXPECT_NEAR(Channel(pixel, 16), (i + 0.5) * 8, 1.01) << (down ? "row " : "column ") << i;
        }
    }
}

// Table fog by distance, with the fog colour blended over the result.
TEST_P(PlatformRasterBlend, FogTable)
{
    RasterState s;
    s.colourSource = ColourSource::Constant;
    s.constantColour = 0xff000000;
    s.fogMode = FogMode::Table;
    s.fogColour = 0x00ffffff;
    for (int i = 0; i < 64; ++i)
        s.fogTable[i] = static_cast<uint8_t>(i * 4);
    for (int entry : {0, 8, 20, 40, 63}) {
        TestTarget t = Target(4, 4);
        t.rast.SetState(s);
        PipelineQuad(t.rast, 0, 0, 4, 4, 1.0f / FogTableDistance(entry));
        const int want = entry * 4;
        EXPECT_NEAR(Channel(t.At(1, 1), 0), want, 2) << entry;
        EXPECT_EQ(Channel(t.At(1, 1), 24), 255) << "alpha keeps";
    }
    // Half-way between two entries interpolates.
    TestTarget t = Target(4, 4);
    t.rast.SetState(s);
    PipelineQuad(t.rast, 0, 0, 4, 4, 1.0f / (FogTableDistance(20) * 1.125f));
    EXPECT_NEAR(Channel(t.At(1, 1), 0), 82, 2);
}
