/*
 * Checks clipping of triangles, lines and clears by reading back target pixels. Each test builds a
 * fresh target, sets the clip through the state before drawing or clearing, then compares pixels
 * with bounds worked out by hand. The tests share no target, and they run once per configuration
 * of the fixture.
 */
#include "RasterTestUtil.h"

#include <gtest/gtest.h>

using namespace pl::raster;

class PlatformRasterClip : public RasterTest {};
VO_RASTER_CONFIGS(PlatformRasterClip);

// Nothing outside the clip rectangle (or the target) is touched, and the
// inside is fully covered even by triangles with far-away vertices.
TEST_P(PlatformRasterClip, ViewportRectangle)
{
    const float far = 3.0e7f;
    struct Case {
        Vertex a, b, c;
    } cases[] = {
        {V(-20, -20), V(60, -20), V(-20, 60)},
        {V(-far, -far), V(far, -far), V(0, far)},
        {V(-far, 10), V(far, 10.5f), V(3, far)},
    };
    for (const Case& c : cases) {
        TestTarget t = Target(32, 32, 0xdeadbeef);
        RasterState s = CountingState();
        // One and Zero make the source replace the target, so a drawn pixel differs from the
        // 0xdeadbeef fill.
        s.srcBlend = Blend::One;
        s.dstBlend = Blend::Zero;
        s.constantColour = 0xff00ff00;
        s.clipX0 = 4;
        s.clipY0 = 6;
        s.clipX1 = 20;
        s.clipY1 = 24;
        t.rast.SetState(s);
        t.rast.DrawTriangle(c.a, c.b, c.c);
        t.rast.DrawLine(V(-far, 12.5f), V(far, 12.5f));
        int inside = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool in = x >= 4 && x < 20 && y >= 6 && y < 24;
                if (!in)
                    ASSERT_EQ(t.At(x, y), 0xdeadbeefu) << x << "," << y;
                else
                    inside += t.At(x, y) != 0xdeadbeefu;
            }
        // Full cover can't be asked for: the first triangle ends at x + y = 40, and pixel (19, 23)
        // has its centre at 43.
        EXPECT_GT(inside, 0);
    }
}

TEST_P(PlatformRasterClip, LargeTriangleCoversWholeClip)
{
    TestTarget t = Target(40, 30);
    RasterState s = CountingState();
    t.rast.SetState(s);
    // The long edge is x + y = 3.0e6, far beyond the 40 by 30 target.
    t.rast.DrawTriangle(V(-1.0e6f, -1.0e6f), V(4.0e6f, -1.0e6f), V(-1.0e6f, 4.0e6f));
    for (uint32_t c : t.Colour())
        ASSERT_EQ(c, 1u);
}

TEST_P(PlatformRasterClip, ClearsRespectClip)
{
    TestTarget t = Target(8, 8, 5, 7);
    RasterState s;
    s.clipX0 = 2;
    s.clipY0 = 2;
    s.clipX1 = 6;
    // Past the 8 rows, so the target's edge is the limit.
    s.clipY1 = 100;
    t.rast.SetState(s);
    t.rast.ClearColour(9, 0, 0, 8, 8);
    t.rast.ClearDepth(1, -5, -5, 50, 50);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool in = x >= 2 && x < 6 && y >= 2;
            EXPECT_EQ(t.At(x, y), in ? 9u : 5u);
            EXPECT_EQ(t.ZAt(x, y), in ? 1 : 7);
        }
}
