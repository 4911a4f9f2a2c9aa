// The coarse depth bounds only ever skip pixels that would fail their depth
// test: what is drawn and what is counted stay as the per-pixel test says.
#include "RasterTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pl::raster;

namespace {

class PlatformRasterBounds : public RasterTest {};
VO_RASTER_CONFIGS(PlatformRasterBounds);

RasterState Flat(uint32_t colour, DepthMode mode, Compare cmp, bool write)
{
    RasterState s;
    s.colourSource = ColourSource::Constant;
    s.constantColour = colour;
    s.depthMode = mode;
    s.depthCompare = cmp;
    s.depthWrite = write;
    return s;
}

void Quad(Rasterizer& r, float x0, float y0, float x1, float y1, float oow, float z)
{
    Vertex a = V(x0, y0, oow), b = V(x1, y0, oow), c = V(x1, y1, oow), d = V(x0, y1, oow);
    a.z = b.z = c.z = d.z = z;
    r.DrawTriangle(a, b, c);
    r.DrawTriangle(a, c, d);
}

} // namespace

// A near wall, then a far one behind it: every pixel of the far one fails
// and is counted as failing, whether whole blocks were skipped or not.
TEST_P(PlatformRasterBounds, HiddenBlocksCountAsDepthFailures)
{
    for (DepthMode mode : {DepthMode::WBuffer, DepthMode::ZBuffer}) {
        for (Compare cmp : {Compare::Less, Compare::LessEqual}) {
            TestTarget t = Target(72, 40);
            t.rast.SetState(Flat(0xff0000ff, mode, Compare::Always, true));
            Quad(t.rast, 0, 0, 72, 40, 0.5f, 0.25f);
            t.rast.SetState(Flat(0xffff0000, mode, cmp, true));
            t.rast.ResetStats();
            Quad(t.rast, 3, 2, 70, 37, 0.25f, 0.5f);
            const RasterStats s = t.rast.GetStats();
            EXPECT_EQ(s.pixelsIn, 67u * 35u);
            EXPECT_EQ(s.pixelsDepthFail, 67u * 35u);
            EXPECT_EQ(s.pixelsOut, 0u);
            EXPECT_EQ(t.At(30, 20), 0xff0000ffu);
            // Equal depth passes a less-or-equal test only, also where the
            // triangles are large enough for their blocks to be tested.
            for (const float side : {8.0f, 32.0f}) {
                t.rast.ResetStats();
                Quad(t.rast, 8, 8, 8 + side, 8 + side, 0.5f, 0.25f);
                EXPECT_EQ(t.At(12, 12), cmp == Compare::LessEqual ? 0xffff0000u : 0xff0000ffu) << int(mode);
                EXPECT_EQ(t.rast.GetStats().pixelsOut, cmp == Compare::LessEqual ? uint64_t(side * side) : 0u);
            }
        }
    }
}

// One pixel of a block (at its corner or inside) is farther than the wall
// around it, or the wall lies one step short of hiding the triangle: the
// block is not skipped, and the pixels that pass are drawn.
TEST_P(PlatformRasterBounds, OnePixelShortOfHidden)
{
    struct Case {
        Compare cmp;
        float wallZ, holeZ, quadZ;
    };
    // Z values 32768 for 0.5, 32769 for the quad one above it.
    const Case cases[] = {
        {Compare::Less, 0.25f, 0.75f, 0.5f},
        {Compare::LessEqual, 0.5f, 0.75f, 32769.0f / 65535},
    };
    const int holes[][2] = {{40, 16}, {45, 19}, {47, 23}};
    for (const Case& c : cases) {
        for (const auto& hole : holes) {
            SCOPED_TRACE(testing::Message() << "compare " << int(c.cmp) << ", hole " << hole[0] << ", " << hole[1]);
            TestTarget t = Target(96, 48);
            t.rast.SetState(Flat(0xff0000ff, DepthMode::ZBuffer, Compare::Always, true));
            Quad(t.rast, 0, 0, 96, 48, 1, c.wallZ);
            Quad(t.rast, float(hole[0]), float(hole[1]), float(hole[0] + 1), float(hole[1] + 1), 1, c.holeZ);
            t.rast.SetState(Flat(0xffff0000, DepthMode::ZBuffer, c.cmp, true));
            t.rast.ResetStats();
            Quad(t.rast, 0, 0, 96, 48, 1, c.quadZ);
            const RasterStats s = t.rast.GetStats();
            EXPECT_EQ(s.pixelsIn, 96u * 48u);
            EXPECT_EQ(s.pixelsOut, 1u);
            EXPECT_EQ(t.At(hole[0], hole[1]), 0xffff0000u);
            EXPECT_EQ(t.At(hole[0] + 1, hole[1]), 0xff0000ffu);
            EXPECT_EQ(t.At(hole[0], hole[1] - 1), 0xff0000ffu);
        }
    }
    // The wall at 32768, the quad at 32767 and 32768: a less-or-equal test
    // passes everywhere only at the second.
    for (const float z : {32767.0f / 65535, 0.5f}) {
        TestTarget t = Target(96, 48);
        t.rast.SetState(Flat(0xff0000ff, DepthMode::ZBuffer, Compare::Always, true));
        Quad(t.rast, 0, 0, 96, 48, 1, 0.5f);
        t.rast.SetState(Flat(0xffff0000, DepthMode::ZBuffer, Compare::LessEqual, true));
        t.rast.ResetStats();
        Quad(t.rast, 0, 0, 96, 48, 1, z);
        EXPECT_EQ(t.rast.GetStats().pixelsOut, 96u * 48u) << z;
    }
}

// Bounds follow what the buffer holds after writes that raise values
// (greater, always), after clears of part of a block, and after the buffer
// changed outside the rasterizer.
TEST_P(PlatformRasterBounds, FollowRaisedClearedAndOutsideChanges)
{
    TestTarget t = Target(40, 24);
    // Near everywhere: bounds learn a low value.
    t.rast.SetState(Flat(0xff000001, DepthMode::WBuffer, Compare::Always, true));
    Quad(t.rast, 0, 0, 40, 24, 0.5f, 0);
    t.rast.SetState(Flat(0xff000002, DepthMode::WBuffer, Compare::Less, true));
    Quad(t.rast, 0, 0, 40, 24, 0.25f, 0);   // farther: hidden
    EXPECT_EQ(t.At(5, 5), 0xff000001u);
    // An always-write moves part of the area far away; a less test there
    // must see it.
    t.rast.SetState(Flat(0xff000003, DepthMode::WBuffer, Compare::Always, true));
    Quad(t.rast, 0, 0, 13, 11, 1.0f / 64, 0);
    t.rast.SetState(Flat(0xff000004, DepthMode::WBuffer, Compare::Less, true));
    Quad(t.rast, 0, 0, 40, 24, 0.25f, 0);
    EXPECT_EQ(t.At(5, 5), 0xff000004u);
    EXPECT_EQ(t.At(12, 10), 0xff000004u);
    EXPECT_EQ(t.At(13, 10), 0xff000001u);
    EXPECT_EQ(t.At(20, 20), 0xff000001u);
    // A clear of part of a block to far.
    t.rast.ClearDepth(0xffff, 21, 3, 27, 6);
    t.rast.SetState(Flat(0xff000005, DepthMode::WBuffer, Compare::Less, false));
    Quad(t.rast, 0, 0, 40, 24, 0.25f, 0);
    EXPECT_EQ(t.At(21, 3), 0xff000005u);
    EXPECT_EQ(t.At(26, 5), 0xff000005u);
    EXPECT_EQ(t.At(27, 5), 0xff000001u);
    // The buffer made far behind the rasterizer's back, then announced.
    t.rast.Flush();
    std::fill(t.depth.begin(), t.depth.end(), uint16_t(0xffff));
    t.rast.DepthChanged();
    Quad(t.rast, 0, 0, 40, 24, 0.25f, 0);
    EXPECT_EQ(t.At(35, 20), 0xff000005u);
}

// Triangles that are partly in front of a wall and partly behind it: the
// bound of a whole triangle must not hide the blocks where it is nearer.
TEST_P(PlatformRasterBounds, SlopedTriangleThroughAWall)
{
    TestTarget t = Target(128, 32);
    t.rast.SetState(Flat(0xff000001, DepthMode::WBuffer, Compare::Always, true));
    Quad(t.rast, 0, 0, 128, 32, 1.0f / 8, 0);
    RasterState s = Flat(0xff000002, DepthMode::WBuffer, Compare::Less, true);
    t.rast.SetState(s);
    // Distance 2 on the left, 32 on the right: crosses the wall at 8.
    Vertex a = V(0, 0, 0.5f), b = V(128, 0, 1.0f / 32), c = V(128, 32, 1.0f / 32), d = V(0, 32, 0.5f);
    t.rast.DrawTriangle(a, b, c);
    t.rast.DrawTriangle(a, c, d);
    int front = 0;
    for (int x = 0; x < 128; ++x) {
        const bool nearer = t.At(x, 16) == 0xff000002u;
        if (nearer)
            ++front;
        if (x > 0) {
            EXPECT_FALSE(nearer && t.At(x - 1, 16) != 0xff000002u) << "one crossing only, at " << x;
        }
    }
    // 1/oow = 8 where 0.5 + (1/32 - 0.5) x / 128 = 1/8: x = 102.4.
    EXPECT_NEAR(front, 102, 2);
}

// A tall triangle over a wall that is near in some bands of blocks, whole
// or in part, and far elsewhere: its rows are cut around exactly the hidden
// blocks, batch after batch, and what it draws and counts is what the
// per-pixel test gives.
TEST_P(PlatformRasterBounds, TallTriangleOverAStripedWall)
{
    const int width = 64, height = 272;
    TestTarget t = Target(width, height);
    t.rast.SetState(Flat(0xff000001, DepthMode::WBuffer, Compare::Always, true));
    // Near blocks: whole bands, a band's middle blocks, one block alone.
    const int nearRects[][4] = {{0, 16, 64, 32}, {0, 72, 64, 80}, {16, 120, 40, 136}, {8, 200, 16, 208}, {0, 256, 64, 264}};
    for (const auto& r : nearRects)
        Quad(t.rast, float(r[0]), float(r[1]), float(r[2]), float(r[3]), 0.5f, 0);
    t.rast.SetState(Flat(0xff000002, DepthMode::WBuffer, Compare::Less, true));
    t.rast.ResetStats();
    const Vertex v[3] = {V(2.3f, -5.6f, 0.25f), V(63.7f, 40.2f, 0.25f), V(9.1f, 271.4f, 0.25f)};
    t.rast.DrawTriangle(v[0], v[1], v[2]);
    const RasterStats s = t.rast.GetStats();
    uint64_t covered = 0, hidden = 0;
    const std::vector<uint32_t>& drawn = t.Colour();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool near = false;
            for (const auto& r : nearRects)
                near = near || (x >= r[0] && x < r[2] && y >= r[1] && y < r[3]);
            const bool in = CoversCentre(v, x, y);
            covered += in;
            hidden += in && near;
            const uint32_t expected = in && !near ? 0xff000002u : (near ? 0xff000001u : 0u);
            ASSERT_EQ(drawn[size_t(y) * width + x], expected) << x << ", " << y;
        }
    EXPECT_EQ(s.pixelsIn, covered);
    EXPECT_EQ(s.pixelsDepthFail, hidden);
    EXPECT_EQ(s.pixelsOut, covered - hidden);
}

// A band of many blocks (a wide target drawn on one thread): the rows are
// cut around exactly the hidden blocks, single ones and runs, at the
// target's edges and far from its start.
TEST_P(PlatformRasterBounds, WideBandCutAroundHiddenBlocks)
{
    const int width = 1040, height = 16;
    // Far columns in a near wall: whole blocks, part of a block, runs of
    // blocks, at either edge and in between.
    const int holes[][2] = {{0, 8}, {500, 530}, {504, 512}, {512, 520}, {517, 518}, {1016, 1040}};
    for (const Compare cmp : {Compare::Less, Compare::LessEqual}) {
        for (const auto& hole : holes) {
            SCOPED_TRACE(testing::Message() << "compare " << int(cmp) << ", hole " << hole[0] << " to " << hole[1]);
            TestTarget t = Target(width, height);
            t.rast.SetState(Flat(0xff000001, DepthMode::ZBuffer, Compare::Always, true));
            Quad(t.rast, 0, 0, float(width), float(height), 1, 0.5f);
            Quad(t.rast, float(hole[0]), 0, float(hole[1]), float(height), 1, 0.75f);
            t.rast.SetState(Flat(0xff000002, DepthMode::ZBuffer, cmp, true));
            t.rast.ResetStats();
            Quad(t.rast, 0, 0, float(width), float(height), 1, 0.6f);
            const uint64_t open = uint64_t(hole[1] - hole[0]) * height;
            const RasterStats s = t.rast.GetStats();
            EXPECT_EQ(s.pixelsIn, uint64_t(width) * height);
            EXPECT_EQ(s.pixelsOut, open);
            EXPECT_EQ(s.pixelsDepthFail, uint64_t(width) * height - open);
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(t.At(x, 7), x >= hole[0] && x < hole[1] ? 0xff000002u : 0xff000001u) << x;
        }
    }
}
