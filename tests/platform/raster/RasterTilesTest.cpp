// Drawing on several threads: recorded work keeps its order and its state,
// is drawn before anything reads, and lands in the target it was meant for.
#include "RasterTestUtil.h"
#include "platform/raster/RasterTiles.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace pl::raster;

namespace {

RasterState Flat(uint32_t colour)
{
    RasterState s;
    s.colourSource = ColourSource::Constant;
    s.constantColour = colour;
    return s;
}

void Quad(Rasterizer& r, float x0, float y0, float x1, float y1)
{
    const Vertex a = V(x0, y0), b = V(x1, y0), c = V(x1, y1), d = V(x0, y1);
    r.DrawTriangle(a, b, c);
    r.DrawTriangle(a, c, d);
}

} // namespace

TEST(PlatformRasterTiles, ThreadCountSetting)
{
    Rasterizer r;
    EXPECT_EQ(r.GetThreads(), 1) << "draws at once unless told otherwise";
    r.SetThreads(0);
    EXPECT_EQ(r.GetThreads(), MachineThreads());
    r.SetThreads(5);
    EXPECT_EQ(r.GetThreads(), 5);
    r.SetThreads(1);
    EXPECT_EQ(r.GetThreads(), 1);
}

// States, clears and primitives recorded in one batch apply in the order
// they came, in every tile, however many threads draw.
TEST(PlatformRasterTiles, OrderAndStateKeptAcrossTiles)
{
    for (int threads : {2, 3, 8}) {
        TestTarget t(300, 200, 0, 0xffff, {BestSimdPath(), threads});
        t.rast.SetState(Flat(0xff111111));
        Quad(t.rast, 0, 0, 300, 200);
        t.rast.ClearColour(0xff222222, 50, 50, 250, 150);
        t.rast.SetState(Flat(0xff333333));
        Quad(t.rast, 100, 0, 140, 200);
        RasterState clipped = Flat(0xff444444);
        clipped.clipX0 = 60;
        clipped.clipX1 = 70;
        t.rast.SetState(clipped);
        Quad(t.rast, 0, 0, 300, 200);
        t.rast.SetState(Flat(0xff555555));
        t.rast.DrawLine(V(0.5f, 199.5f), V(299.5f, 0.5f));
        t.rast.DrawPoint(V(290.5f, 190.5f));
        EXPECT_EQ(t.At(10, 10), 0xff111111u) << threads;
        EXPECT_EQ(t.At(200, 100), 0xff222222u) << threads;
        EXPECT_EQ(t.At(120, 60), 0xff333333u) << threads;
        EXPECT_EQ(t.At(65, 190), 0xff444444u) << threads;
        EXPECT_EQ(t.At(75, 190), 0xff111111u) << threads;
        EXPECT_EQ(t.At(290, 190), 0xff555555u) << threads;
        int line = 0;
        for (uint32_t c : t.Colour())
            line += c == 0xff555555u;
        EXPECT_EQ(line, 300) << threads;
        EXPECT_EQ(t.rast.GetStats().triangles, 6u);
    }
}

// A target change draws what was recorded into the old target first; a
// state change keeps the texture the recorded triangles were drawn with.
TEST(PlatformRasterTiles, RecordedWorkKeepsItsTargetAndTexture)
{
    std::vector<uint32_t> first(64 * 64, 0), second(64 * 64, 0);
    Rasterizer r;
    r.SetThreads(4);
    Target t;
    t.colour = first.data();
    t.colourPitch = 64;
    t.width = t.height = 64;
    r.SetTarget(t);
    static const uint32_t red = 0xffff0000, green = 0xff00ff00;
    const uint32_t* redLevel = &red;
    const uint32_t* greenLevel = &green;
    Texture redTex, greenTex;
    ASSERT_TRUE(redTex.Set(&redLevel, 1, 1, 1));
    ASSERT_TRUE(greenTex.Set(&greenLevel, 1, 1, 1));
    RasterState s;
    s.texOp = TexOp::Stage0;
    s.colourOp = ColourOp::Texture;
    s.sampler[0].texture = &redTex;
    r.SetState(s);
    Quad(r, 0, 0, 32, 64);
    s.sampler[0].texture = &greenTex;
    r.SetState(s);
    Quad(r, 32, 0, 64, 64);
    t.colour = second.data();
    r.SetTarget(t);
    EXPECT_EQ(first[10 * 64 + 5], red);
    EXPECT_EQ(first[10 * 64 + 40], green);
    Quad(r, 0, 0, 64, 64);
    r.Flush();
    EXPECT_EQ(second[10 * 64 + 5], green);
    EXPECT_EQ(first[10 * 64 + 5], red);
}

// Changing the thread count or the instruction set in the middle of a batch
// draws the batch first.
TEST(PlatformRasterTiles, SettingsChangeAfterDrawing)
{
    TestTarget t(128, 96, 0, 0xffff, {BestSimdPath(), 4});
    t.rast.SetState(Flat(0xff0000ffu));
    Quad(t.rast, 0, 0, 128, 96);
    t.rast.SetThreads(1);
    EXPECT_EQ(t.colour[50 * 128 + 100], 0xff0000ffu);
    t.rast.SetThreads(3);
    t.rast.SetState(Flat(0xff00ff00u));
    Quad(t.rast, 0, 0, 64, 96);
    t.rast.SetSimdPath(SimdPath::Portable);
    EXPECT_EQ(t.colour[50 * 128 + 10], 0xff00ff00u);
    EXPECT_EQ(t.rast.GetSimdPath(), SimdPath::Portable);
}

// Tiny triangles at and across the edges of tiles (any multiple of 64
// pixels), each a pixel or two from one, land in the tiles that own their
// pixels: the picture, depth and counts are those of one thread.
TEST(PlatformRasterTiles, TinyTrianglesAtTileEdges)
{
    const int w = 300, h = 260;
    const auto draw = [&](int threads) {
        TestTarget t(w, h, 0, 0xffff, {BestSimdPath(), threads});
        RasterState s;
        s.depthMode = DepthMode::ZBuffer;
        t.rast.SetState(s);
        uint32_t seed = 7;
        const auto unit = [&] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1 << 24);
        };
        for (int i = 0; i < 4000; ++i) {
            // Near a vertical or a horizontal edge, anywhere along it.
            const float edge = 64.0f * float(1 + int(unit() * 4.0f)) + (unit() - 0.5f) * 5.0f;
            const float along = unit() * float(i & 1 ? w : h);
            const float x = i & 1 ? along : edge, y = i & 1 ? edge : along;
            Vertex v[3];
            for (Vertex& c : v) {
                c = V(x + (unit() - 0.5f) * 3.0f, y + (unit() - 0.5f) * 3.0f);
                c.z = unit();
                c.r = unit() * 255.0f;
                c.g = unit() * 255.0f;
                c.b = unit() * 255.0f;
            }
            t.rast.DrawTriangle(v[0], v[1], v[2]);
        }
        const RasterStats stats = t.rast.GetStats();
        return std::make_tuple(t.Colour(), t.Depth(), stats.pixelsIn, stats.pixelsOut);
    };
    const auto one = draw(1);
    EXPECT_GT(std::get<2>(one), 2000u) << "the triangles cover pixels";
    for (int threads : {3, 8}) {
        const auto many = draw(threads);
        EXPECT_TRUE(std::get<0>(many) == std::get<0>(one)) << threads;
        EXPECT_TRUE(std::get<1>(many) == std::get<1>(one)) << threads;
        EXPECT_EQ(std::get<2>(many), std::get<2>(one)) << threads;
        EXPECT_EQ(std::get<3>(many), std::get<3>(one)) << threads;
    }
}

// Squares whose edges run through pixel centres on either side of a tile
// border: the left and top edges own the centres on them, the right and
// bottom ones do not, whichever tiles the threads draw (a tile culled by a
// bound one pixel off would lose the row or column at its border). A
// target with few large tiles for its threads is drawn in small ones, a
// larger one in large ones: the borders of both.
TEST(PlatformRasterTiles, EdgesThroughCentresAtTileBorders)
{
    constexpr int kThreads = 8;
    static_assert(4 < RasterTiles::kTilesPerThread * kThreads && 64 >= RasterTiles::kTilesPerThread * kThreads,
                  "the targets below take the tile sizes named");
    const struct {
        int border;   // the tiles' side
        int side;     // the target's: 2 x 2 large tiles, or 8 x 8
    } sizes[] = {{RasterTiles::kSmallTileSize, 2 * RasterTiles::kTileSize}, {RasterTiles::kTileSize, 8 * RasterTiles::kTileSize}};
    for (const auto& size : sizes) {
        const float border = float(size.border);
        const struct {
            float x0, y0, x1, y1; // the square's corners
        } cases[] = {
            {border - 0.5f, 10.5f, border + 20.5f, 30.5f},  // left edge on the last column before the border
            {border - 20.5f, 10.5f, border - 0.5f, 30.5f},  // right edge there: the column stays empty
            {10.5f, border - 0.5f, 30.5f, border + 20.5f},  // top edge on the last row before the border
            {10.5f, border - 20.5f, 30.5f, border + 0.5f},  // bottom edge on the first row after it
        };
        for (const auto& c : cases)
            for (int threads : {1, kThreads}) {
                TestTarget t(size.side, size.side, 0, 0xffff, {BestSimdPath(), threads});
                t.rast.SetState(Flat(0xffffffffu));
                Quad(t.rast, c.x0, c.y0, c.x1, c.y1);
                for (int y = int(c.y0) - 2; y <= int(c.y1) + 2; ++y)
                    for (int x = int(c.x0) - 2; x <= int(c.x1) + 2; ++x) {
                        const bool inside = float(x) + 0.5f >= c.x0 && float(x) + 0.5f < c.x1 && float(y) + 0.5f >= c.y0 &&
                                            float(y) + 0.5f < c.y1;
                        ASSERT_EQ(t.At(x, y) != 0u, inside)
                            << x << "," << y << " with " << threads << " threads, tiles of " << size.border;
                    }
            }
    }
}

namespace {

// Frames drawn in turns into two colour buffers over one depth buffer, as
// a flip does: each clears, draws a depth-tested scene that moves with the
// frame (its far quad behind a near one), and is handed over with Submit
// while the next is recorded. Returns every frame's picture as it was when
// the frame after it was handed over.
std::vector<std::vector<uint32_t>> FlippedFrames(int threads, int frames)
{
    const int w = 300, h = 200;
    std::vector<uint32_t> buffers[2] = {std::vector<uint32_t>(size_t(w) * h, 0), std::vector<uint32_t>(size_t(w) * h, 0)};
    std::vector<uint16_t> depth(size_t(w) * h, 0xffff);
    Rasterizer r;
    r.SetThreads(threads);
    Target t;
    t.colour = buffers[0].data();
    t.colourPitch = w;
    t.depth = depth.data();
    t.depthPitch = w;
    t.width = w;
    t.height = h;
    r.SetTarget(t);
    std::vector<std::vector<uint32_t>> shown;
    for (int f = 0; f < frames; ++f) {
        r.SetColourBuffer(buffers[f & 1].data());
        r.ClearColour(0xff000000u | uint32_t(f), 0, 0, w, h);
        r.ClearDepth(0xffff, 0, 0, w, h);
        RasterState s = Flat(0xff00ff00u);
        s.depthMode = DepthMode::ZBuffer;
        s.depthWrite = true;
        r.SetState(s);
        const float x = float(10 * f);
        Vertex a = V(x, 20), b = V(x + 150, 20), c = V(x + 150, 180), d = V(x, 180);
        for (Vertex* v : {&a, &b, &c, &d})
            v->z = 0.25f;
        r.DrawTriangle(a, b, c);
        r.DrawTriangle(a, c, d);
        s.constantColour = 0xffff0000u;
        r.SetState(s);
        for (Vertex* v : {&a, &b, &c, &d}) {
            v->x += 60;
            v->z = 0.75f;
        }
        r.DrawTriangle(a, b, c);
        r.DrawTriangle(a, c, d);
        r.Submit();
        // The frame before this one is drawn by now; this one may not be.
        if (f > 0)
            shown.push_back(buffers[(f - 1) & 1]);
    }
    r.Flush();
    shown.push_back(buffers[(frames - 1) & 1]);
    return shown;
}

} // namespace

// A frame is drawn while the next is recorded into the other buffer: every
// picture is the one a single thread draws, and Submit returns only once the
// frame before is done.
TEST(PlatformRasterTiles, FramesDrawnWhileTheNextIsRecorded)
{
    const auto expected = FlippedFrames(1, 6);
    ASSERT_EQ(expected.size(), 6u);
    EXPECT_EQ(expected[2][100 * 300 + 30], 0xff00ff00u) << "near quad";
    EXPECT_EQ(expected[2][100 * 300 + 200], 0xffff0000u) << "far quad beside it";
    EXPECT_EQ(expected[2][5 * 300 + 5], 0xff000002u) << "the frame's own clear";
    for (int threads : {2, 3, 8})
        EXPECT_EQ(FlippedFrames(threads, 6), expected) << threads;
}

// Finish waits for what was handed over and draws nothing recorded since.
TEST(PlatformRasterTiles, FinishLeavesLaterWorkRecorded)
{
    TestTarget t(256, 256, 0, 0xffff, {BestSimdPath(), 4});
    t.rast.SetState(Flat(0xff0000ffu));
    Quad(t.rast, 0, 0, 256, 256);
    t.rast.Submit();
    t.rast.SetState(Flat(0xff00ff00u));
    Quad(t.rast, 0, 0, 256, 256);
    t.rast.Finish();
    EXPECT_EQ(t.colour[100 * 256 + 100], 0xff0000ffu);
    t.rast.Flush();
    EXPECT_EQ(t.colour[100 * 256 + 100], 0xff00ff00u);
}

// The counts known without waiting: a frame handed over by one Submit is
// counted by the next, with any number of threads and whether or not
// someone waited for it in between; a Flush counts everything, and work
// still being drawn at a reset counts after it.
TEST(PlatformRasterTiles, DrawnStatsCountEachFrameAtTheNextSubmit)
{
    // Frames of different sizes: one counted early, late or twice shows.
    const int sides[] = {10, 20, 30, 40};
    for (int threads : {1, 2, 4}) {
        for (bool finish : {false, true}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, finish " << finish);
            TestTarget t(256, 256, 0, 0xffff, {BestSimdPath(), threads});
            t.rast.SetState(Flat(0xff00ff00));
            uint64_t counted = 0, handed = 0, triangles = 0;
            for (int side : sides) {
                Quad(t.rast, 0, 0, float(side), float(side));
                EXPECT_EQ(t.rast.DrawnStats().pixelsOut, counted) << "recorded work is not counted";
                t.rast.Submit();
                if (finish)
                    t.rast.Finish();
                counted += handed;
                triangles += handed ? 2 : 0;
                handed = uint64_t(side) * uint64_t(side);
                EXPECT_EQ(t.rast.DrawnStats().pixelsOut, counted) << side;
                EXPECT_EQ(t.rast.DrawnStats().pixelsIn, counted) << side;
                EXPECT_EQ(t.rast.DrawnStats().triangles, triangles) << side;
            }
            t.rast.ResetDrawnStats();
            EXPECT_EQ(t.rast.DrawnStats().pixelsOut, 0u);
            t.rast.Flush();
            EXPECT_EQ(t.rast.DrawnStats().pixelsOut, 40u * 40u) << "the frame drawn across the reset";
            EXPECT_EQ(t.rast.DrawnStats().triangles, 2u);
            Quad(t.rast, 0, 0, 50, 50);
            t.rast.Submit();
            EXPECT_EQ(t.rast.DrawnStats().pixelsOut, 40u * 40u);
            // Nothing recorded: the frame before is still counted.
            t.rast.Submit();
            EXPECT_EQ(t.rast.DrawnStats().pixelsOut, 40u * 40u + 50u * 50u);
            EXPECT_EQ(t.rast.GetStats().pixelsOut, 40u * 40u + 50u * 50u);
        }
    }
}

namespace {

// Frames of more triangles each than the one before, some by one, some by
// many, handed over while the next is recorded; every triangle adds 1 to
// the pixels it covers, so one left out or drawn twice shows. Large ones
// are set up while binning, small ones by the tile that draws them. Returns
// each frame's picture.
std::vector<std::vector<uint32_t>> GrowingFrames(int threads)
{
    const int w = 300, h = 200;
    const int counts[] = {1, 2, 3, 40, 41, 42, 700, 701, 2500};
    std::vector<std::vector<uint32_t>> shown;
    TestTarget t(w, h, 0, 0xffff, {BestSimdPath(), threads});
    RasterState s = Flat(0xff010101u);
    s.srcBlend = Blend::One;
    s.dstBlend = Blend::One;
    for (int n : counts) {
        t.rast.ClearColour(0, 0, 0, w, h);
        t.rast.SetState(s);
        for (int i = 0; i < n; ++i) {
            const float x = float((i * 37) % (w - 20)), y = float((i * 53) % (h - 20));
            const float size = i % 3 == 0 ? 150.0f : 9.0f;
            t.rast.DrawTriangle(V(x, y), V(x + size, y + 3), V(x + 5, y + size));
        }
        t.rast.Submit();
        t.rast.Finish();
        shown.push_back(t.colour);
    }
    return shown;
}

} // namespace

// The set-ups of a frame that records more triangles than any before are
// all kept until drawn, whether the frame grew by one or by thousands.
TEST(PlatformRasterTiles, FramesThatGrowDrawEveryTriangle)
{
    const auto expected = GrowingFrames(1);
    ASSERT_EQ(expected.size(), 9u);
    EXPECT_NE(expected[8], expected[7]);
    for (int threads : {2, 5})
        EXPECT_EQ(GrowingFrames(threads), expected) << threads;
}
