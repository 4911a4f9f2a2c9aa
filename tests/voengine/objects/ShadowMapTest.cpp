// The vehicle shadow mask: which bits a triangle sets, row by row.
#include "voengine/objects/vehicles/VoVehicleShadowMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Sets the position only, which is what the mask cases vary.
GtVertex At(float x, float y)
{
    GtVertex v;
    v.x = x;
    v.y = y;
    return v;
}

// Bits first..last of a row.
uint64_t Bits(int first, int last) { return (last - first + 1 >= 64 ? ~0ull : ((1ull << (last - first + 1)) - 1)) << first; }

struct Case {
    const char* what;
    float ax, ay, bx, by, cx, cy;
    std::vector<std::pair<int, uint64_t>> rows; // rows that must hold exactly this; all others empty
};

} // namespace

TEST(VoVehicleShadowMap, TrianglesSetTheirRows)
{
    std::vector<std::pair<int, uint64_t>> corner;
    // For the triangle (0,0), (10,0), (0,10), row y ends at bit 10 - y: row 0 holds bits 0 to 10,
    // row 9 bits 0 and 1. Row 10, where only the tip lies, is left out and so must be empty.
    for (int y = 0; y < 10; ++y)
        corner.push_back({y, Bits(0, 10 - y)});
    // Coordinates are rounded before anything is drawn: 3.2, 3.1 falls on 3, 3 and leaves no area.
    // In the one-row case the middle corner's x of 40 is ignored, and the span runs from the first
    // corner to the third, 2 to 9.
    const Case cases[] = {
        {"flat top, narrowing one bit a row, bottom row empty", 0, 0, 10, 0, 0, 10, corner},
        {"one row uses the outer corners only", 2, 5, 40, 5, 9, 5, {{5, Bits(2, 9)}}},
        {"x 63.5 rounds to 64: nothing", 0, 0, 63.5f, 0, 0, 10, {}},
        {"y -1.5 rounds to -1: nothing", 0, -1.5f, 10, 0, 0, 10, {}},
        {"two corners on one point: nothing", 3, 3, 3.2f, 3.1f, 9, 9, {}},
        {"a full row of 64 bits", 0, 7, 20, 7, 63, 7, {{7, ~0ull}}},
    };
    for (const Case& c : cases) {
        VoVehicleShadowMap map;
        map.RenderTriangle(At(c.ax, c.ay), At(c.bx, c.by), At(c.cx, c.cy));
        for (int y = 0; y < VoVehicleShadowMap::kSize; ++y) {
            // Rows a case doesn't list stay at zero, so an empty list demands an empty mask.
            uint64_t want = 0;
            for (const auto& r : c.rows)
                if (r.first == y)
                    want = r.second;
            EXPECT_EQ(map.Row(y), want) << c.what << ", row " << y;
        }
    }
}

TEST(VoVehicleShadowMap, RoundingTruncatesTowardZeroAtTheEdges)
{
    VoVehicleShadowMap map;
    // 63.4 rounds to 63 and -1.0 to 0: both inside.
    map.RenderTriangle(At(63.4f, -1.0f), At(50, -1.0f), At(63.4f, 10));
    EXPECT_NE(map.Row(0), 0u);
    EXPECT_NE(map.Row(0) & (1ull << 63), 0u);
    GtVertex a = At(1, 1);
    // Without this the rows drawn above would hide whether the call with a null corner sets
    // anything.
    map.Clear();
    map.RenderTriangle(&a, nullptr, &a);
    for (int y = 0; y < VoVehicleShadowMap::kSize; ++y)
        EXPECT_EQ(map.Row(y), 0u);
}

TEST(VoVehicleShadowMap, TrianglesAddUp)
{
    VoVehicleShadowMap map;
    // Both triangles cover row 20, with bits 6 to 29 clear between them, so the second must be
    // merged into the row and not replace it.
    map.RenderTriangle(At(0, 20), At(5, 20), At(0, 25));
    map.RenderTriangle(At(30, 20), At(35, 20), At(30, 25));
    EXPECT_EQ(map.Row(20), Bits(0, 5) | Bits(30, 35));
    EXPECT_EQ(map.Row(25), 0u);
}
