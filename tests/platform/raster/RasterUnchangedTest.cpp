// Blended pixels whose result would be the target's own colour are left
// alone without being worked out: by the texels a group reads (clear or
// black ones) or by an alpha that is 0 over a whole primitive. The picture
// must be the one drawn with nothing left out: a fog table of zeros changes
// no colour but turns the shortcuts off, and gives the reference.
#include "RasterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace pl::raster;

class PlatformRasterUnchanged : public RasterTest {};
VO_RASTER_CONFIGS(PlatformRasterUnchanged);

namespace {

constexpr int kSide = 16;

// A sprite-like texture: black and clear around a bright blob, and a band
// of coloured texels whose alpha is 0 (drawn by additive blending, skipped
// by alpha blending).
struct SpriteTexture {
    std::vector<uint32_t> texels = std::vector<uint32_t>(kSide * kSide, 0);
    Texture tex;
    SpriteTexture()
    {
        for (int y = 5; y < 9; ++y)
            for (int x = 6; x < 10; ++x)
                texels[std::size_t(y) * kSide + x] = 0xc0ff8040u + uint32_t(x * 3 + y);
        for (int x = 0; x < kSide; ++x)
            texels[std::size_t(12) * kSide + x] = 0x0060a0e0u;
        texels[std::size_t(2) * kSide + 13] = 0x01000000u;   // alpha only
        const uint32_t* l = texels.data();
        tex.Set(&l, 1, kSide, kSide);
    }
};

Vertex TexVertex(float x, float y, float u, float v, float alpha)
{
    Vertex r = V(x, y);
    r.z = 0.5f;
    r.s[0] = u;
    r.t[0] = v;
    r.r = 230;
    r.g = 200;
    r.b = 160;
    r.a = alpha;
    return r;
}

RasterState Blended(const Texture* texture, bool bilinear, Blend src, Blend dst, bool reference)
{
    RasterState s;
    if (texture) {
        s.texOp = TexOp::Stage0;
        s.sampler[0].texture = texture;
        s.sampler[0].bilinear = bilinear;
    }
    s.colourOp = ColourOp::Modulate;
    s.alphaOp = AlphaOp::Modulate;
    s.srcBlend = src;
    s.dstBlend = dst;
    s.depthMode = DepthMode::ZBuffer;
    s.depthCompare = Compare::LessEqual;
    if (reference)
        s.fogMode = FogMode::Table;   // all zeros: no fog
    return s;
}

constexpr int kTarget = 40;

// A different colour in every pixel, alpha below one half.
void Paint(TestTarget& t)
{
    for (std::size_t i = 0; i < t.colour.size(); ++i)
        t.colour[i] = uint32_t(i * 37 & 0x7f) << 24 | (uint32_t(i * 2654435761u >> 8) & 0xffffffu);
}

// A turned quad over the whole texture, repeated twice over.
void DrawQuad(TestTarget& t, const RasterState& state, float alpha0, float alpha1)
{
    t.rast.SetState(state);
    const Vertex a = TexVertex(3.0f, 5.0f, 0.0f, 0.0f, alpha0), b = TexVertex(35.0f, 2.0f, 2.0f, 0.0f, alpha0);
    const Vertex c = TexVertex(37.0f, 36.0f, 2.0f, 2.0f, alpha1), d = TexVertex(1.0f, 33.0f, 0.0f, 2.0f, alpha0);
    t.rast.DrawTriangle(a, b, c);
    t.rast.DrawTriangle(a, c, d);
}

int Changed(TestTarget& t, const std::vector<uint32_t>& before)
{
    int n = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        n += t.Colour()[i] != before[i];
    return n;
}

struct BlendCase {
    const char* name;
    Blend src, dst;
};

const BlendCase kBlends[] = {
    {"alpha", Blend::SrcAlpha, Blend::OneMinusSrcAlpha},
    {"additive", Blend::SrcAlpha, Blend::One},
    {"plain additive", Blend::One, Blend::One},
    {"screen", Blend::OneMinusDstColour, Blend::One},
    {"multiply-add", Blend::DstColour, Blend::One},
    {"by target alpha", Blend::OneMinusDstAlpha, Blend::One},
};

} // namespace

TEST(PlatformRasterFootprint, MarksTexelsWhoseNeighbourhoodIsClear)
{
    // Texel (x, y) is marked when it, its right-hand neighbour and the two
    // below are all black (zero) or all clear (alpha 0); the last column's
    // neighbour is the first, the last row's the first.
    const uint32_t o = 0, c = 0x00ffffffu, s = 0xff000000u;
    const uint32_t texels[16] = {
        o, o, c, o,   //
        o, o, c, c,   //
        o, o, o, s,   //
        o, o, o, o,   //
    };
    Texture tex;
    const uint32_t* l = texels;
    ASSERT_TRUE(tex.Set(&l, 1, 4, 4));
    const uint8_t both = Texture::kFootprintZero | Texture::kFootprintClear, clear = Texture::kFootprintClear;
    const struct {
        int x, y;
        uint8_t bits;
    } cases[] = {
        {0, 0, both},    // four black texels
        {1, 0, clear},   // clear coloured texels to the right and below
        {2, 0, clear},
        {3, 0, clear},   // the right-hand neighbour wraps to column 0
        {1, 1, clear},
        {2, 1, 0},       // (3, 2) below is solid
        {2, 2, 0},
        {3, 2, 0},
        {0, 2, both},
        {0, 3, both},    // the row below wraps to row 0
        {3, 3, both},    // both wrap: (3, 3), (0, 3), (3, 0), (0, 0)
        {1, 3, clear},   // (2, 0) below is clear but coloured
    };
    const uint8_t* marks = tex.Footprints(0);
    ASSERT_NE(marks, nullptr);
    for (const auto& k : cases)
        EXPECT_EQ(marks[(k.y << 2) + k.y + k.x], k.bits) << k.x << "," << k.y;
}

TEST_P(PlatformRasterUnchanged, ClearTexelsSkippedWithoutChangingThePicture)
{
    SpriteTexture sprite;
    for (const BlendCase& b : kBlends)
        for (const bool bilinear : {false, true}) {
            SCOPED_TRACE(std::string(b.name) + (bilinear ? ", bilinear" : ", nearest"));
            TestTarget want = Target(kTarget, kTarget), got = Target(kTarget, kTarget);
            Paint(want);
            Paint(got);
            const std::vector<uint32_t> before = want.colour;
            DrawQuad(want, Blended(&sprite.tex, bilinear, b.src, b.dst, true), 255.0f, 255.0f);
            DrawQuad(got, Blended(&sprite.tex, bilinear, b.src, b.dst, false), 255.0f, 255.0f);
            EXPECT_EQ(got.Colour(), want.Colour());
            // The case shows something: the blob (and, additively, the band)
            // lands, the clear surroundings do not.
            const int changed = Changed(want, before);
            EXPECT_GT(changed, 60);
            EXPECT_LT(changed, 700);
        }
}

TEST_P(PlatformRasterUnchanged, ClearPrimitiveLeavesColourAndStillWritesDepth)
{
    // Alpha 0 at every corner, then alpha rising to 3 at one corner: the
    // first changes no pixel, the second the few near that corner.
    // Clear all over and writing no depth, it is not even worked.
    const struct {
        float alpha0, alpha1;
        bool depthWrite;
        bool changes;
        bool worked;
    } cases[] = {
        {0.0f, 0.0f, false, false, false},
        {0.0f, 0.0f, true, false, true},
        {-40.0f, 0.9f, false, false, false},
        {0.0f, 3.0f, false, true, true},
        {0.0f, 3.0f, true, true, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.alpha0 << " to " << k.alpha1 << (k.depthWrite ? ", depth written" : ""));
        TestTarget want = Target(kTarget, kTarget), got = Target(kTarget, kTarget);
        Paint(want);
        Paint(got);
        const std::vector<uint32_t> before = want.colour;
        for (const bool reference : {true, false}) {
            RasterState s = Blended(nullptr, false, Blend::SrcAlpha, Blend::OneMinusSrcAlpha, reference);
            s.depthWrite = k.depthWrite;
            (reference ? want : got).rast.ResetStats();
            DrawQuad(reference ? want : got, s, k.alpha0, k.alpha1);
        }
        EXPECT_EQ(got.Colour(), want.Colour());
        EXPECT_EQ(got.Depth(), want.Depth());
        EXPECT_EQ(got.rast.GetStats().pixelsIn > 0, k.worked);
        EXPECT_EQ(Changed(want, before) > 0, k.changes);
        EXPECT_EQ(got.ZAt(20, 20), k.depthWrite ? uint16_t(32768) : uint16_t(0xffff));
    }
}

TEST_P(PlatformRasterUnchanged, OneSolidTexelAmongClearOnesIsDrawnWherever)
{
    // A row of 32 pixels over a row of 32 clear texels, pixel x sampling
    // texel x, groups counted from pixel 0: one solid texel, under the
    // first pixel of a group, the second, the middle, the last two, the
    // next group's, and the row's last (whose marks end the texture). A
    // group is left out only when every live pixel's texels are clear:
    // whichever pixel meets the solid one is drawn.
    constexpr int kWide = 32;
    for (const int solid : {0, 1, 2, 7, 8, 14, 15, 16, 17, 30, 31}) {
        SCOPED_TRACE(::testing::Message() << "solid texel " << solid);
        std::vector<uint32_t> texels(kWide, 0x00ffffffu);
        texels[std::size_t(solid)] = 0xff2080c0u;
        Texture tex;
        const uint32_t* l = texels.data();
        ASSERT_TRUE(tex.Set(&l, 1, kWide, 1));
        TestTarget want = Target(kTarget, 2), got = Target(kTarget, 2);
        Paint(want);
        Paint(got);
        const std::vector<uint32_t> before = want.colour;
        for (const bool reference : {true, false}) {
            TestTarget& t = reference ? want : got;
            t.rast.SetState(Blended(&tex, false, Blend::SrcAlpha, Blend::OneMinusSrcAlpha, reference));
            const Vertex a = TexVertex(0.0f, 0.0f, 0.0f, 0.0f, 255.0f), b = TexVertex(float(kWide), 0.0f, 1.0f, 0.0f, 255.0f);
            const Vertex c = TexVertex(float(kWide), 1.0f, 1.0f, 0.0f, 255.0f), d = TexVertex(0.0f, 1.0f, 0.0f, 0.0f, 255.0f);
            t.rast.DrawTriangle(a, b, c);
            t.rast.DrawTriangle(a, c, d);
        }
        EXPECT_EQ(got.Colour(), want.Colour());
        EXPECT_EQ(Changed(want, before), 1);
        EXPECT_NE(got.At(solid, 0), before[std::size_t(solid)]);
    }
}

namespace {

constexpr int kBlobSide = 32;

// A bright disc in the middle of a black, clear texture, with its mip
// chain (each level the mean of four texels of the one above).
struct BlobTexture {
    std::vector<std::vector<uint32_t>> levels;
    Texture tex;
    BlobTexture()
    {
        std::vector<uint32_t> top(std::size_t(kBlobSide) * kBlobSide, 0);
        for (int y = 0; y < kBlobSide; ++y)
            for (int x = 0; x < kBlobSide; ++x) {
                const float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
                if (dx * dx + dy * dy < 81.0f)
                    top[std::size_t(y) * kBlobSide + x] = 0xc0ff8040u + uint32_t(x * 5 + y * 3);
            }
        levels.push_back(top);
        for (int side = kBlobSide / 2; side >= 1; side /= 2) {
            const std::vector<uint32_t>& up = levels.back();
            std::vector<uint32_t> next(std::size_t(side) * side);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    uint32_t out = 0;
                    for (int shift = 0; shift < 32; shift += 8) {
                        uint32_t sum = 0;
                        for (int k = 0; k < 4; ++k)
                            sum += up[std::size_t(2 * y + k / 2) * std::size_t(2 * side) + std::size_t(2 * x + k % 2)] >> shift & 255u;
                        out |= (sum / 4) << shift;
                    }
                    next[std::size_t(y) * side + x] = out;
                }
            levels.push_back(next);
        }
        std::vector<const uint32_t*> l;
        for (const std::vector<uint32_t>& v : levels)
            l.push_back(v.data());
        tex.Set(l.data(), int(l.size()), kBlobSide, kBlobSide);
    }
};

// A sprite: a square turned by angle about (cx, cy), the texture's
// coordinates u0..u1 across it, 1/w the same at every corner unless
// leaning (then twice as large at the last two).
void DrawSprite(TestTarget& t, const RasterState& state, float cx, float cy, float half, float angle, float u0, float u1,
                bool leaning)
{
    t.rast.SetState(state);
    const float c = std::cos(angle), s = std::sin(angle);
    Vertex v[4];
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        const float dx = corners[i][0] * half, dy = corners[i][1] * half;
        const float u = corners[i][0] < 0 ? u0 : u1, tv = corners[i][1] < 0 ? u0 : u1;
        const float oow = leaning && i >= 2 ? 2.0f : 1.0f;
        v[i] = TexVertex(cx + c * dx + s * dy, cy - s * dx + c * dy, u * oow, tv * oow, 255.0f);
        v[i].oow = oow;
    }
    t.rast.DrawTriangle(v[0], v[1], v[2]);
    t.rast.DrawTriangle(v[0], v[2], v[3]);
}

} // namespace

TEST(PlatformRasterFootprint, LiveBoundsHoldEveryMarkWithoutTheBit)
{
    // Marks without a bit: texels (x, y) whose sample reads a texel that is
    // not black (or not clear) from (x, y), (x + 1, y), (x, y + 1) or
    // (x + 1, y + 1).
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> solid;   // opaque texels of an 8 x 8 texture
        int zero[Texture::kLiveBounds];           // x0, y0, x1, y1, least and most x + y, x - y
    } cases[] = {
        {"one texel", {{4, 3}}, {3, 2, 4, 3, 5, 7, 0, 2}},
        {"a diagonal", {{2, 2}, {5, 5}}, {1, 1, 5, 5, 2, 10, -1, 1}},
        {"an anti-diagonal", {{6, 1}, {2, 5}}, {1, 0, 6, 5, 5, 7, -4, 6}},
        {"at the corner, wrapping", {{0, 0}}, {0, 0, 7, 7, 0, 14, -7, 7}},
        {"none", {}, {8, 8, -1, -1, 16, -1, 8, -8}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<uint32_t> texels(64, 0);
        for (const auto& xy : k.solid)
            texels[std::size_t(xy.second * 8 + xy.first)] = 0xff102030u;
        Texture tex;
        const uint32_t* l = texels.data();
        ASSERT_TRUE(tex.Set(&l, 1, 8, 8));
        for (const uint8_t bit : {Texture::kFootprintZero, Texture::kFootprintClear}) {
            const int* live = tex.level[0].live[Texture::LiveIndex(bit)];
            for (int i = 0; i < Texture::kLiveBounds; ++i)
                EXPECT_EQ(live[i], k.zero[i]) << "bound " << i << " of bit " << int(bit);
        }
    }
}

TEST_P(PlatformRasterUnchanged, SpritesLeaveOutTheirClearBorderWithoutChangingThePicture)
{
    // Where 1/w is the same all over a sprite, its pixels sure to sample
    // only clear texels are not worked at all (fewer pixels reach the span
    // routines); everywhere else every pixel is. The picture is always the
    // one drawn with nothing left out.
    BlobTexture blob;
    const struct {
        const char* what;
        float cx, cy, half, angle, u0, u1;
        bool mip, clamp, leaning, depthWrite;
        bool fewer;   // pixels are left out
    } cases[] = {
        {"upright", 48, 40, 30, 0.0f, 0, 1, false, false, false, false, true},
        {"turned a little", 48, 40, 30, 0.3f, 0, 1, false, false, false, false, true},
        {"turned an eighth", 48, 40, 30, 0.785398f, 0, 1, false, false, false, false, true},
        {"turned over", 50, 38, 28, 2.9f, 0, 1, false, false, false, false, true},
        {"clamped", 48, 40, 30, 1.2f, 0, 1, false, true, false, false, true},
        {"minified, mipmapped, clamped", 40, 40, 10, 0.5f, 0, 1, true, true, false, false, true},
        {"magnified, mipmapped", 48, 40, 36, 0.1f, 0, 1, true, false, false, false, true},
        {"beyond the texture, clamped", 48, 40, 34, 0.4f, -0.3f, 1.3f, false, true, false, false, true},
        {"beyond the target's edges", 8, 70, 36, 0.7f, 0, 1, false, false, false, false, true},
        // Repeating, a neighbouring copy of the disc falls on the sprite.
        {"repeated, the next copy in", 48, 40, 34, 0.4f, -0.3f, 1.3f, false, false, false, false, false},
        {"twice over", 48, 40, 34, 0.4f, 0, 2, false, false, false, false, false},
        // The disc reaches within a texel and a half of the smaller level's
        // edges: its copy over the edge is as near.
        {"minified, mipmapped, repeated", 40, 40, 10, 0.5f, 0, 1, true, false, false, false, false},
        {"leaning", 48, 40, 30, 0.3f, 0, 1, false, false, true, false, false},
        {"writing depth", 48, 40, 30, 0.3f, 0, 1, false, false, false, true, false},
    };
    for (const auto& k : cases)
        for (const BlendCase& b : {kBlends[0], kBlends[2]})
            for (const bool bilinear : {false, true}) {
                SCOPED_TRACE(std::string(k.what) + ", " + b.name + (bilinear ? ", bilinear" : ", nearest"));
                TestTarget want = Target(96, 80), got = Target(96, 80);
                Paint(want);
                Paint(got);
                const std::vector<uint32_t> before = want.colour;
                for (const bool reference : {true, false}) {
                    RasterState s = Blended(&blob.tex, bilinear, b.src, b.dst, reference);
                    s.sampler[0].mipmap = k.mip;
                    s.sampler[0].clampS = s.sampler[0].clampT = k.clamp;
                    s.depthWrite = k.depthWrite;
                    TestTarget& t = reference ? want : got;
                    t.rast.ResetStats();
                    DrawSprite(t, s, k.cx, k.cy, k.half, k.angle, k.u0, k.u1, k.leaning);
                }
                EXPECT_EQ(got.Colour(), want.Colour());
                EXPECT_EQ(got.Depth(), want.Depth());
                EXPECT_GT(Changed(want, before), 100) << "the disc lands";
                const uint64_t worked = got.rast.GetStats().pixelsIn, all = want.rast.GetStats().pixelsIn;
                if (k.fewer)
                    EXPECT_LT(worked, all);
                else
                    EXPECT_EQ(worked, all);
            }
}

namespace {

// A diamond of opaque texels, |x - cx| + |y - cy| <= radius, in a 32 x 32
// texture of black, clear ones (one level): it fills half its box, so the
// bands across the box's diagonals leave out about half of what the box
// keeps.
struct DiamondTexture {
    std::vector<uint32_t> texels = std::vector<uint32_t>(std::size_t(kBlobSide) * kBlobSide, 0);
    Texture tex;
    DiamondTexture(int cx, int cy, int radius)
    {
        for (int y = 0; y < kBlobSide; ++y)
            for (int x = 0; x < kBlobSide; ++x)
                if (std::abs(x - cx) + std::abs(y - cy) <= radius)
                    texels[std::size_t(y) * kBlobSide + std::size_t(x)] = 0xc0ff8040u + uint32_t(x * 5 + y * 3);
        const uint32_t* l = texels.data();
        tex.Set(&l, 1, kBlobSide, kBlobSide);
    }
};

} // namespace

TEST_P(PlatformRasterUnchanged, SpritesCutAcrossTheDiagonalsOnlyWellInsideTheTexture)
{
    // The bands across the live box's diagonals assume that no sample near
    // the box wraps or is clamped: they are used only when the box's first
    // column and row are 4 or more and its last ones 4 or more short of the
    // side. A diamond of radius 8 moved against each edge in turn, its
    // live box (a texel wider than its solid texels to the left and above)
    // at the last place the bands are taken and the first they are
    // refused. Cut to the box alone, about half of the sprite's pixels are
    // worked; across the diagonals too, under a third. The picture is
    // always the one drawn with nothing left out.
    constexpr int kRadius = 8;
    const struct {
        const char* what;
        int cx, cy;
        bool diagonals;
    } cases[] = {
        {"first column 4", 13, 16, true},
        {"first column 3", 12, 16, false},
        {"first row 4", 16, 13, true},
        {"first row 3", 16, 12, false},
        {"last column 28", 20, 16, true},
        {"last column 29", 21, 16, false},
        {"last row 28", 16, 20, true},
        {"last row 29", 16, 21, false},
        {"in the middle", 16, 16, true},
    };
    for (const auto& k : cases) {
        const DiamondTexture diamond(k.cx, k.cy, kRadius);
        ASSERT_EQ(diamond.tex.levelCount, 1);
        for (const BlendCase& b : {kBlends[0], kBlends[2]})
            for (const bool bilinear : {false, true}) {
                SCOPED_TRACE(std::string(k.what) + ", " + b.name + (bilinear ? ", bilinear" : ", nearest"));
                TestTarget want = Target(96, 80), got = Target(96, 80);
                Paint(want);
                Paint(got);
                const std::vector<uint32_t> before = want.colour;
                for (const bool reference : {true, false}) {
                    RasterState s = Blended(&diamond.tex, bilinear, b.src, b.dst, reference);
                    s.sampler[0].clampS = s.sampler[0].clampT = true;
                    TestTarget& t = reference ? want : got;
                    t.rast.ResetStats();
                    DrawSprite(t, s, 48, 40, 32, 0.25f, 0, 1, false);
                }
                EXPECT_EQ(got.Colour(), want.Colour());
                EXPECT_GT(Changed(want, before), 300) << "the diamond lands";
                const double share = double(got.rast.GetStats().pixelsIn) / double(want.rast.GetStats().pixelsIn);
                if (k.diagonals)
                    EXPECT_LT(share, 0.35);
                else
                    EXPECT_GT(share, 0.40);
            }
    }
}

TEST_P(PlatformRasterUnchanged, ASpriteOfClearTexelsOnlyReachesNoSpanRoutine)
{
    // Every texel clear at every level the sprite may use: nothing is
    // worked, and nothing changes. With the disc at the smallest levels,
    // the disc fills them and every pixel is worked.
    std::vector<uint32_t> clear(64, 0x00ffffffu);
    Texture tex;
    const uint32_t* l = clear.data();
    ASSERT_TRUE(tex.Set(&l, 1, 8, 8));
    BlobTexture blob;
    const struct {
        const Texture* texture;
        float half;
        bool mip;
        bool none;
    } cases[] = {
        {&tex, 20, false, true},
        {&blob.tex, 2, true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.none ? "clear" : "the disc, minified");
        TestTarget want = Target(kTarget, kTarget), got = Target(kTarget, kTarget);
        Paint(want);
        Paint(got);
        for (const bool reference : {true, false}) {
            RasterState s = Blended(k.texture, true, Blend::SrcAlpha, Blend::OneMinusSrcAlpha, reference);
            s.sampler[0].mipmap = k.mip;
            TestTarget& t = reference ? want : got;
            t.rast.ResetStats();
            DrawSprite(t, s, 20, 20, k.half, 0.6f, 0, 1, false);
        }
        EXPECT_EQ(got.Colour(), want.Colour());
        EXPECT_GT(want.rast.GetStats().pixelsIn, 0u);
        EXPECT_EQ(got.rast.GetStats().pixelsIn, k.none ? 0u : want.rast.GetStats().pixelsIn);
    }
}
