#include "RasterTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace pl::raster;

class PlatformRasterTexture : public RasterTest {};
VO_RASTER_CONFIGS(PlatformRasterTexture);

namespace {

// A texture whose texel at (x, y) holds x in red and y in green.
struct CoordTexture {
    std::vector<uint32_t> texels;
    Texture tex;
    CoordTexture(int w, int h) : texels(std::size_t(w) * h)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                texels[std::size_t(y) * w + x] = 0xff000000u | uint32_t(x) << 16 | uint32_t(y) << 8;
        const uint32_t* l = texels.data();
        tex.Set(&l, 1, w, h);
    }
};

RasterState TextureState(const Texture* t, bool bilinear)
{
    RasterState s;
    s.texOp = TexOp::Stage0;
    s.sampler[0].texture = t;
    s.sampler[0].bilinear = bilinear;
    s.colourOp = ColourOp::Texture;
    s.alphaOp = AlphaOp::Texture;
    return s;
}

Vertex TV(float x, float y, float oow, float u, float v)
{
    Vertex r = V(x, y, oow);
    r.s[0] = u * oow;
    r.t[0] = v * oow;
    return r;
}

} // namespace

// A plane leaning away from the viewer: each pixel shows the texel that the
// perspective mapping puts under its centre, not the screen-linear one.
TEST_P(PlatformRasterTexture, PerspectiveCorrect)
{
    CoordTexture ct(256, 4);
    TestTarget t = Target(200, 4);
    t.rast.SetState(TextureState(&ct.tex, false));
    const float oowL = 1.0f, oowR = 0.125f;   // right side eight times farther
    Vertex a = TV(0, 0, oowL, 0, 0), b = TV(200, 0, oowR, 1, 0);
    Vertex c = TV(200, 4, oowR, 1, 1), d = TV(0, 4, oowL, 0, 1);
    t.rast.DrawTriangle(a, b, c);
    t.rast.DrawTriangle(a, c, d);
    int farFromLinear = 0;
    for (int x = 0; x < 200; ++x) {
        const double f = (x + 0.5) / 200.0;
        const double oow = oowL + (oowR - oowL) * f;
        const double u = (0 + (1.0 * oowR) * f) / oow;   // (u oow) interpolated, divided by oow
        const int want = int(std::floor(u * 256));
        const int got = int((t.At(x, 1) >> 16) & 0xff);
        EXPECT_NEAR(got, want, 1) << x;
        if (std::abs(got - int(f * 256)) > 20)
            ++farFromLinear;
    }
    EXPECT_GT(farFromLinear, 50);
}

TEST_P(PlatformRasterTexture, PointAndBilinear)
{
    static const uint32_t tex2x2[4] = {0xff000000, 0xffff0000, 0xff0000ff, 0xffffffff};
    const uint32_t* l = tex2x2;
    Texture tex;
    ASSERT_TRUE(tex.Set(&l, 1, 2, 2));
    // 8x8 pixels over the 2x2 texture: point sampling gives four blocks.
    TestTarget p = Target(8, 8);
    p.rast.SetState(TextureState(&tex, false));
    p.rast.DrawTriangle(TV(0, 0, 1, 0, 0), TV(8, 0, 1, 1, 0), TV(8, 8, 1, 1, 1));
    p.rast.DrawTriangle(TV(0, 0, 1, 0, 0), TV(8, 8, 1, 1, 1), TV(0, 8, 1, 0, 1));
    EXPECT_EQ(p.At(1, 1), tex2x2[0]);
    EXPECT_EQ(p.At(6, 1), tex2x2[1]);
    EXPECT_EQ(p.At(1, 6), tex2x2[2]);
    EXPECT_EQ(p.At(6, 6), tex2x2[3]);
    // Bilinear, clamped: texel centres give the texels, the middle the mean.
    TestTarget b = Target(8, 8);
    RasterState s = TextureState(&tex, true);
    s.sampler[0].clampS = s.sampler[0].clampT = true;
    b.rast.SetState(s);
    b.rast.DrawTriangle(TV(0, 0, 1, 0, 0), TV(8, 0, 1, 1, 0), TV(8, 8, 1, 1, 1));
    b.rast.DrawTriangle(TV(0, 0, 1, 0, 0), TV(8, 8, 1, 1, 1), TV(0, 8, 1, 0, 1));
    EXPECT_EQ(b.At(0, 0), tex2x2[0]);
    EXPECT_EQ(b.At(7, 7), tex2x2[3]);
    const uint32_t mid = b.At(4, 4);   // texel coordinate 4.5 / 8 x 2 - 0.5 = 0.625
    EXPECT_NEAR(int((mid >> 16) & 0xff), 159, 1);
    EXPECT_NEAR(int(mid & 0xff), 159, 1);
    // Repeat wraps the far texel in.
    TestTarget r = Target(8, 8);
    r.rast.SetState(TextureState(&tex, true));
    r.rast.DrawTriangle(TV(0, 0, 1, 0, 0), TV(8, 0, 1, 1, 0), TV(8, 8, 1, 1, 1));
    r.rast.DrawTriangle(TV(0, 0, 1, 0, 0), TV(8, 8, 1, 1, 1), TV(0, 8, 1, 0, 1));
    EXPECT_NEAR(int(r.At(0, 0) & 0xff), 0x7f, 40);   // mixes in the wrapped corner
}

// A textured rectangle drawn and drawn again transposed (corners, texture
// and coordinates mirrored across the diagonal) gives the transposed
// picture, bit for bit: every value here is a short binary fraction, so
// the planes and each pixel's 1/w and texel coordinates come out exactly,
// across a row or down a column alike. Rows whose 1/w does not change
// along them take one quotient for the whole row; the cases put that on
// both sides, next to the least change along a row that does not.
TEST_P(PlatformRasterTexture, TransposedRectangleDrawsTheTransposedPicture)
{
    constexpr int kW = 32, kH = 16, kT = 32, kMargin = 4;
    std::vector<uint32_t> texels(kT * kT), flipped(kT * kT);
    uint32_t seed = 31337;
    for (uint32_t& t : texels) {
        seed = seed * 1664525u + 1013904223u;
        t = seed;
    }
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x)
            flipped[std::size_t(x) * kT + std::size_t(y)] = texels[std::size_t(y) * kT + std::size_t(x)];
    Texture tex, texFlipped;
    const uint32_t* l = texels.data();
    const uint32_t* lf = flipped.data();
    ASSERT_TRUE(tex.Set(&l, 1, kT, kT));
    ASSERT_TRUE(texFlipped.Set(&lf, 1, kT, kT));
    const struct {
        const char* what;
        float oow, alongX, alongY;   // 1/w at the origin and its change a pixel
    } kCases[] = {
        {"1/w the same everywhere", 0.5f, 0.0f, 0.0f},
        {"1/w changing down the rows only", 1.0f, 0.0f, -1.0f / 64.0f},
        {"1/w changing along the rows by a least step", 1.0f, -1.0f / 4096.0f, -1.0f / 64.0f},
        {"1/w changing along the rows only", 0.75f, -1.0f / 128.0f, 0.0f},
    };
    for (const auto& c : kCases)
        for (bool bilinear : {false, true}) {
            // Corner (x, y) of the rectangle, or of its transpose.
            const auto corner = [&](float x, float y, bool transposed) {
                const float oow = c.oow + c.alongX * x + c.alongY * y;
                const float s = x / float(kW) * 1.5f - 0.25f, t = y / float(kH) * 0.75f + 0.125f;
                return transposed ? TV(y, x, oow, t, s) : TV(x, y, oow, s, t);
            };
            TestTarget a = Target(kW + kMargin, kH + kMargin, 0x12345678);
            TestTarget b = Target(kH + kMargin, kW + kMargin, 0x12345678);
            a.rast.SetState(TextureState(&tex, bilinear));
            b.rast.SetState(TextureState(&texFlipped, bilinear));
            for (bool transposed : {false, true}) {
                TestTarget& t = transposed ? b : a;
                const float w = float(kW), h = float(kH);
                t.rast.DrawTriangle(corner(0, 0, transposed), corner(w, 0, transposed), corner(w, h, transposed));
                t.rast.DrawTriangle(corner(0, 0, transposed), corner(w, h, transposed), corner(0, h, transposed));
            }
            int differ = 0, drawn = 0;
            for (int y = 0; y < kH + kMargin; ++y)
                for (int x = 0; x < kW + kMargin; ++x) {
                    differ += a.At(x, y) != b.At(y, x);
                    drawn += a.At(x, y) != 0x12345678u;
                }
            EXPECT_EQ(differ, 0) << c.what << (bilinear ? ", bilinear" : ", point sampled");
            EXPECT_GT(drawn, kW * kH * 9 / 10) << c.what;
        }
}

// Bilinear filtering across every edge of the texture, repeated and clamped,
// against the filter worked out here texel by texel: the wrapped-in
// neighbour of a row's last texel, both texels of a clamped row at either
// side, and one-texel-wide levels.
TEST_P(PlatformRasterTexture, BilinearAcrossTextureEdges)
{
    static const struct {
        const char* name;
        int w, h;
        bool clampS, clampT;
    } kCases[] = {
        {"repeat 8x4", 8, 4, false, false},   {"clamp 8x4", 8, 4, true, true},
        {"clamp s, repeat t", 8, 4, true, false}, {"repeat s, clamp t", 8, 4, false, true},
        {"repeat 1x4", 1, 4, false, false},   {"clamp 1x4", 1, 4, true, true},
        {"repeat 2x2", 2, 2, false, false},
    };
    const int kW = 64, kH = 16;
    const float u0 = -0.61f, u1 = 1.63f, v0 = -0.57f, v1 = 1.59f;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Neighbouring texels far apart in every channel.
        std::vector<uint32_t> texels(std::size_t(c.w) * c.h);
        for (int i = 0; i < c.w * c.h; ++i)
            texels[std::size_t(i)] = 0xff000000u | uint32_t((i * 97) & 255) << 16 | uint32_t((i * 53 + 128) & 255) << 8 |
                                     uint32_t(i & 1 ? 255 : 0);
        const uint32_t* l = texels.data();
        Texture tex;
        ASSERT_TRUE(tex.Set(&l, 1, c.w, c.h));
        TestTarget t = Target(kW, kH);
        RasterState s = TextureState(&tex, true);
        s.sampler[0].clampS = c.clampS;
        s.sampler[0].clampT = c.clampT;
        t.rast.SetState(s);
        const float fw = float(kW), fh = float(kH);
        t.rast.DrawTriangle(TV(0, 0, 1, u0, v0), TV(fw, 0, 1, u1, v0), TV(fw, fh, 1, u1, v1));
        t.rast.DrawTriangle(TV(0, 0, 1, u0, v0), TV(fw, fh, 1, u1, v1), TV(0, fh, 1, u0, v1));
        const auto wrap = [](int i, int n, bool clamp) { return clamp ? std::min(std::max(i, 0), n - 1) : i & (n - 1); };
        for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px) {
                // 24.8 texel coordinates, less half a texel; 7-bit weights.
                const double u = u0 + (u1 - u0) * (px + 0.5) / kW, v = v0 + (v1 - v0) * (py + 0.5) / kH;
                const int ui = int(u * 256 * c.w - 128), vi = int(v * 256 * c.h - 128);
                const int x0 = ui >> 8, y0 = vi >> 8, fx = (ui & 255) >> 1, fy = (vi & 255) >> 1;
                const int xs[2] = {wrap(x0, c.w, c.clampS), wrap(x0 + 1, c.w, c.clampS)};
                const int ys[2] = {wrap(y0, c.h, c.clampT), wrap(y0 + 1, c.h, c.clampT)};
                const int wx[2] = {128 - fx, fx}, wy[2] = {128 - fy, fy};
                const uint32_t got = t.At(px, py);
                for (int shift = 0; shift < 32; shift += 8) {
                    int sum = 0;
                    for (int j = 0; j < 2; ++j)
                        for (int i = 0; i < 2; ++i)
                            sum += int((texels[std::size_t(ys[j]) * c.w + xs[i]] >> shift) & 255) * wx[i] * wy[j];
                    // A coordinate a rounding away moves a weight by 1/128.
                    ASSERT_NEAR(int((got >> shift) & 255), sum >> 14, 2) << "pixel " << px << ", " << py << " channel " << shift / 8;
                }
            }
    }
}

// Mip levels follow the texel footprint: 1, 2 and 4 texels per pixel pick
// levels 0, 1 and 2.
TEST_P(PlatformRasterTexture, MipLevelSelection)
{
    const uint32_t colours[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
    std::vector<uint32_t> levels[4];
    const uint32_t* ptr[4];
    for (int i = 0; i < 4; ++i) {
        const int side = 64 >> i;
        levels[i].assign(std::size_t(side) * side, colours[i]);
        ptr[i] = levels[i].data();
    }
    Texture tex;
    ASSERT_TRUE(tex.Set(ptr, 4, 64, 64));
    for (int want = 0; want < 4; ++want) {
        const float size = float(64 >> want);
        TestTarget t = Target(64, 64);
        RasterState s = TextureState(&tex, true);
        s.sampler[0].mipmap = true;
        t.rast.SetState(s);
        t.rast.DrawTriangle(TV(0, 0, 1, 0, 0), TV(size, 0, 1, 1, 0), TV(size, size, 1, 1, 1));
        t.rast.DrawTriangle(TV(0, 0, 1, 0, 0), TV(size, size, 1, 1, 1), TV(0, size, 1, 0, 1));
        EXPECT_EQ(t.At(0, 0), colours[want]) << want;
    }
    // Mip-mapping off keeps level 0.
    TestTarget t = Target(64, 64);
    t.rast.SetState(TextureState(&tex, true));
    t.rast.DrawTriangle(TV(0, 0, 1, 0, 0), TV(8, 0, 1, 1, 0), TV(8, 8, 1, 1, 1));
    EXPECT_EQ(t.At(6, 1), colours[0]);
}

TEST_P(PlatformRasterTexture, QuadFacingTheEyeTakesOneLevelEverywhere)
{
    // 1/w the same at every corner: the footprint, and so the level, is
    // the same at every pixel, whatever the turn; each level a colour of
    // its own shows that every pixel took the one its size asks for
    // (texels per pixel 2^k, give or take a little, are level k).
    constexpr int kLevels = 7;
    std::vector<uint32_t> levels[kLevels];
    const uint32_t* ptr[kLevels];
    for (int i = 0; i < kLevels; ++i) {
        const int side = 64 >> i;
        levels[i].assign(std::size_t(side) * side, 0xff000000u | uint32_t(0x2a5f31 * (i + 1)));
        ptr[i] = levels[i].data();
    }
    Texture tex;
    ASSERT_TRUE(tex.Set(ptr, kLevels, 64, 64));
    const struct {
        float texelsPerPixel, angle;
        float bias;
        int level;
    } cases[] = {
        {0.4f, 0.0f, 0, 0},  {1.0f, 0.0f, 0, 0},  {1.3f, 0.3f, 0, 0},  {2.0f, 0.0f, 0, 1},  {2.6f, 1.1f, 0, 1},
        {4.0f, 2.0f, 0, 2},  {8.0f, 0.7f, 0, 3},  {16.0f, 0.2f, 0, 4}, {2.0f, 0.4f, 2, 3},  {8.0f, 0.9f, -2, 1},
        {64.0f, 0.0f, 4, 6}, {0.2f, 0.5f, 40, 6},
    };
    for (const auto& k : cases)
        for (const bool bilinear : {false, true}) {
            SCOPED_TRACE(::testing::Message() << k.texelsPerPixel << " texels a pixel, turned " << k.angle << ", bias "
                                              << k.bias << (bilinear ? ", bilinear" : ", nearest"));
            TestTarget t = Target(96, 96);
            RasterState s = TextureState(&tex, bilinear);
            s.sampler[0].mipmap = true;
            s.sampler[0].lodBias = k.bias;
            t.rast.SetState(s);
            // A square of 64 / texelsPerPixel pixels, the whole texture
            // across it, turned about the target's middle.
            const float half = 32.0f / k.texelsPerPixel, c = std::cos(k.angle), sn = std::sin(k.angle);
            Vertex v[4];
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int i = 0; i < 4; ++i) {
                const float dx = corners[i][0] * half, dy = corners[i][1] * half;
                v[i] = TV(48.0f + c * dx + sn * dy, 48.0f - sn * dx + c * dy, 1.0f, corners[i][0] < 0 ? 0.0f : 1.0f,
                          corners[i][1] < 0 ? 0.0f : 1.0f);
            }
            t.rast.DrawTriangle(v[0], v[1], v[2]);
            t.rast.DrawTriangle(v[0], v[2], v[3]);
            int drawn = 0, wrong = 0;
            for (uint32_t p : t.Colour())
                if (p != 0) {
                    ++drawn;
                    wrong += p != levels[k.level][0];
                }
            EXPECT_GT(drawn, 0);
            EXPECT_EQ(wrong, 0);
        }
}

TEST_P(PlatformRasterTexture, LightenCombinesTwoTextures)
{
    static const uint32_t a = 0x80804000, b = 0x20408080;
    const uint32_t* la = &a;
    const uint32_t* lb = &b;
    Texture ta, tb;
    ASSERT_TRUE(ta.Set(&la, 1, 1, 1));
    ASSERT_TRUE(tb.Set(&lb, 1, 1, 1));
    TestTarget t = Target(4, 4);
    RasterState s = TextureState(&ta, false);
    s.texOp = TexOp::Lighten;
    s.sampler[1].texture = &tb;
    t.rast.SetState(s);
    t.rast.DrawTriangle(TV(0, 0, 1, 0, 0), TV(4, 0, 1, 1, 0), TV(4, 4, 1, 1, 1));
    const uint32_t got = t.At(3, 1);
    EXPECT_EQ(got >> 24, 0x80u);
    EXPECT_NEAR(int((got >> 16) & 0xff), 0x80 + 0x40 - 0x20, 1);
    EXPECT_NEAR(int((got >> 8) & 0xff), 0x40 + 0x80 - 0x20, 1);
    EXPECT_NEAR(int(got & 0xff), 0x80, 1);
}

TEST_P(PlatformRasterTexture, SetRejectsBadShapes)
{
    static const uint32_t t = 0;
    const uint32_t* l = &t;
    Texture tex;
    EXPECT_FALSE(tex.Set(&l, 1, 3, 4));
    EXPECT_FALSE(tex.Set(&l, 1, 8192, 4));
    EXPECT_FALSE(tex.Set(&l, 0, 4, 4));
    EXPECT_FALSE(tex.Set(nullptr, 1, 4, 4));
    EXPECT_TRUE(tex.Set(&l, 1, 1, 1));
}
