#include "RasterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace pl::raster;

class PlatformRasterCoverage : public RasterTest {};
VO_RASTER_CONFIGS(PlatformRasterCoverage);

// A square of two triangles covers exactly the pixels whose centres lie
// inside, including those on its top and left edges.
TEST_P(PlatformRasterCoverage, SquareOwnsTopLeftEdges)
{
    TestTarget t = Target(8, 8);
    t.rast.SetState(CountingState());
    t.rast.DrawTriangle(V(1, 1), V(5, 1), V(5, 5));
    t.rast.DrawTriangle(V(1, 1), V(5, 5), V(1, 5));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(t.At(x, y), (x >= 1 && x < 5 && y >= 1 && y < 5) ? 1u : 0u) << x << "," << y;
}

// Pixel centres exactly on edges: on the left and top they belong to the
// triangle, on the right and bottom to the neighbour.
TEST_P(PlatformRasterCoverage, CentresOnEdges)
{
    TestTarget t = Target(8, 8);
    t.rast.SetState(CountingState());
    // Square whose edges pass through pixel centres 1.5 and 4.5.
    t.rast.DrawTriangle(V(1.5f, 1.5f), V(4.5f, 1.5f), V(4.5f, 4.5f));
    t.rast.DrawTriangle(V(1.5f, 1.5f), V(4.5f, 4.5f), V(1.5f, 4.5f));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(t.At(x, y), (x >= 1 && x < 4 && y >= 1 && y < 4) ? 1u : 0u) << x << "," << y;
}

// A jittered mesh of triangles on the 1/16 grid, drawn additively: every
// pixel inside is hit exactly once, whatever the winding of each triangle.
TEST_P(PlatformRasterCoverage, MeshHasNoGapsOrOverlaps)
{
    const int n = 12, cell = 8, size = n * cell;
    TestTarget t = Target(size + 16, size + 16);
    t.rast.SetState(CountingState());
    std::srand(7);
    float px[n + 1][n + 1], py[n + 1][n + 1];
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const bool border = i == 0 || j == 0 || i == n || j == n;
            const float jx = border ? 0 : float(std::rand() % 97 - 48) / 16.0f;
            const float jy = border ? 0 : float(std::rand() % 97 - 48) / 16.0f;
            px[j][i] = 8 + float(i * cell) + jx;
            py[j][i] = 8 + float(j * cell) + jy;
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            Vertex a = V(px[j][i], py[j][i]), b = V(px[j][i + 1], py[j][i + 1]);
            Vertex c = V(px[j + 1][i + 1], py[j + 1][i + 1]), d = V(px[j + 1][i], py[j + 1][i]);
            if ((i + j) & 1) {
                t.rast.DrawTriangle(a, b, c);
                t.rast.DrawTriangle(c, d, a);   // other winding
            } else {
                t.rast.DrawTriangle(a, b, d);
                t.rast.DrawTriangle(b, d, c);
            }
        }
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const bool inside = x >= 8 && x < 8 + size && y >= 8 && y < 8 + size;
            ASSERT_EQ(t.At(x, y), inside ? 1u : 0u) << x << "," << y;
        }
}

// A fan of thin triangles around a centre on a fractional position.
TEST_P(PlatformRasterCoverage, FanAroundCentre)
{
    TestTarget t = Target(64, 64);
    t.rast.SetState(CountingState());
    const float cx = 31.3125f, cy = 30.8125f;
    const float ring[][2] = {{2, 2}, {20, 1.5f}, {40.25f, 2}, {61, 2}, {61.5f, 30}, {61, 61},
                             {33.0625f, 61.75f}, {2, 61}, {1.5f, 31.5f}};
    const int count = sizeof(ring) / sizeof(ring[0]);
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        t.rast.DrawTriangle(V(cx, cy), V(ring[i][0], ring[i][1]), V(ring[j][0], ring[j][1]));
    }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_LE(t.At(x, y), 1u) << x << "," << y;
    for (int y = 4; y < 58; ++y)
        for (int x = 4; x < 58; ++x)
            ASSERT_EQ(t.At(x, y), 1u) << x << "," << y;
}

TEST_P(PlatformRasterCoverage, DegenerateTrianglesDrawNothing)
{
    TestTarget t = Target(16, 16);
    t.rast.SetState(CountingState());
    t.rast.DrawTriangle(V(1, 1), V(10, 10), V(5, 5));
    t.rast.DrawTriangle(V(3, 3), V(3, 3), V(3, 3));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    t.rast.DrawTriangle(V(nan, 1), V(10, 10), V(1, 10));
    for (uint32_t c : t.Colour())
        ASSERT_EQ(c, 0u);
}

// Lines leave out their last pixel so that a closed loop touches each pixel
// once; points take the pixel their position falls in.
TEST_P(PlatformRasterCoverage, LinesAndPoints)
{
    TestTarget t = Target(16, 16);
    t.rast.SetState(CountingState());
    t.rast.DrawLine(V(2.5f, 2.5f), V(10.5f, 2.5f));
    t.rast.DrawLine(V(10.5f, 2.5f), V(10.5f, 8.5f));
    t.rast.DrawLine(V(10.5f, 8.5f), V(2.5f, 2.5f));
    int lit = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            ASSERT_LE(t.At(x, y), 1u) << x << "," << y;
            lit += int(t.At(x, y));
        }
    EXPECT_EQ(lit, 8 + 6 + 8);
    EXPECT_EQ(t.At(2, 2), 1u);
    EXPECT_EQ(t.At(9, 2), 1u);
    EXPECT_EQ(t.At(10, 2), 1u);   // start of the second line
    EXPECT_EQ(t.At(10, 8), 1u);

    TestTarget p = Target(4, 4);
    p.rast.SetState(CountingState());
    p.rast.DrawPoint(V(1.99f, 3.0f));
    p.rast.DrawPoint(V(4.0f, 1.0f));   // outside
    EXPECT_EQ(p.At(1, 3), 1u);
    int sum = 0;
    for (uint32_t c : p.Colour())
        sum += int(c);
    EXPECT_EQ(sum, 1);
}


// Random triangles, small and large, some with corners on pixel centres and
// edges through them: exactly the pixels the rule gives, on every
// instruction set and thread count.
TEST_P(PlatformRasterCoverage, MatchesTheRuleExactly)
{
    const int size = 40;
    uint32_t seed = 99;
    const auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(n));
    };
    TestTarget t = Target(size, size);
    t.rast.SetState(CountingState());
    for (int k = 0; k < 300; ++k) {
        t.Clear();
        const int spread = k % 3 == 0 ? 8 : 48;
        pl::raster::Vertex v[3];
        const float cx = float(next(size)), cy = float(next(size));
        for (auto& p : v) {
            // Half the corners on the 1/2 grid (pixel centres and edges),
            // the others anywhere on the 1/64 grid.
            const float step = k % 2 ? 0.5f : 1.0f / 64.0f;
            p = V(cx + float(next(spread * 2 * int(1 / step)) - spread * int(1 / step)) * step,
                  cy + float(next(spread * 2 * int(1 / step)) - spread * int(1 / step)) * step);
        }
        t.rast.DrawTriangle(v[0], v[1], v[2]);
        const long off = FirstPixelOffTheRule(t.Colour(), size, size, v);
        ASSERT_EQ(off, -1) << "triangle " << k << " (" << v[0].x << ", " << v[0].y << ") (" << v[1].x << ", "
                           << v[1].y << ") (" << v[2].x << ", " << v[2].y << ") at " << off % size << ", "
                           << off / size;
    }
}

// Tall triangles, many of them starting above the target or ending below
// it, thin slivers among them: every row of a walk that goes on for
// several batches of rows still gives exactly the pixels of the rule.
TEST_P(PlatformRasterCoverage, TallTrianglesMatchTheRule)
{
    const int width = 48, height = 300;
    uint32_t seed = 7;
    const auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(n));
    };
    TestTarget t = Target(width, height);
    t.rast.SetState(CountingState());
    for (int k = 0; k < 24; ++k) {
        t.Clear();
        pl::raster::Vertex v[3];
        for (auto& p : v)
            p = V(float(next(width * 80) - width * 20) / 64.0f, float(next(height * 96) - height * 16) / 64.0f);
        if (k % 4 == 0)
            v[1].x = v[0].x + float(next(64)) / 64.0f;   // a sliver
        t.rast.DrawTriangle(v[0], v[1], v[2]);
        const long off = FirstPixelOffTheRule(t.Colour(), width, height, v);
        ASSERT_EQ(off, -1) << "triangle " << k << " (" << v[0].x << ", " << v[0].y << ") (" << v[1].x << ", "
                           << v[1].y << ") (" << v[2].x << ", " << v[2].y << ") at " << off % width << ", "
                           << off / width;
    }
}

// Edges through a pixel centre on the first row they reach, that row's
// centre any number of sixteenths below their top corner, sloping either
// way, with the triangle on either side: the walk starts on exactly the
// columns of the rule.
TEST_P(PlatformRasterCoverage, EdgesThroughCentresOnTheirFirstRow)
{
    const int size = 24;
    TestTarget t = Target(size, size);
    t.rast.SetState(CountingState());
    for (int k = 1; k < 16; ++k)
        for (int run : {-37, -16, -5, 0, 7, 16, 45})
            for (int side : {-1, 1}) {
                // In sixteenths of a pixel: the centre of pixel (10, 4), the
                // top corner k above it, the edge on through the centre.
                const int px = 16 * 10 + 8, py = 16 * 4 + 8;
                const int tx = px - run, ty = py - k, steps = 64 / k + 2;
                const auto at = [](int x, int y) { return V(float(x) / 16.0f, float(y) / 16.0f); };
                const pl::raster::Vertex v[3] = {at(tx, ty), at(tx + steps * run, ty + steps * k),
                                                 at(tx + side * 90, ty + 150)};
                t.Clear();
                t.rast.DrawTriangle(v[0], v[1], v[2]);
                const long off = FirstPixelOffTheRule(t.Colour(), size, size, v);
                ASSERT_EQ(off, -1) << "k " << k << ", run " << run << ", side " << side << " at " << off % size
                                   << ", " << off / size;
            }
}
