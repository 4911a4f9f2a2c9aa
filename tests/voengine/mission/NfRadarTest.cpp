/*
 * Tests NfRadar and its helpers without real graphics: a RecordingScreen keeps the triangles that
 * Render emits, and the tests compare their corners and colours with values worked out by hand.
 * The scope is a circle of 60 pixels that shows 24 units, so one unit is 2.5 pixels, with the
 * player in the centre and the forward direction up. Render draws the own marker and the sweep
 * first, then the shapes from the scene. Placing, clipping, floors and animation are tested by
 * themselves.
 */
#include "ek/render/RecordingScreen.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/mission/NfRadar.h"
#include "voengine/mission/NfRadarMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

struct CentreCase {
    int width, height;
    float x, y;
};

struct ClipCase {
    const char* name;
    EkCoord3d p1, p2;
    bool result;
    EkCoord3d out1, out2;
};

struct FloorCase {
    float y;
    int floor;
};

} // namespace

TEST(NfRadar, CentreByScreenSize)
{
    // The scope is 72 pixels from the right edge. Below a width of 640 its y is 70; from 640 on it
    // is the height less 72, as in 480 - 72 = 408. The widths 639 and 640 stand on both sides of
    // the change.
    const CentreCase cases[] = {
        {512, 384, 440, 70}, {800, 600, 728, 528}, {639, 480, 567, 70}, {640, 480, 568, 408}, {1024, 768, 952, 696},
    };
    for (const CentreCase& c : cases) {
        const EkCoord2d at = NfRadar::Centre(c.width, c.height);
        EXPECT_EQ(at.x, c.x) << c.width;
        EXPECT_EQ(at.y, c.y) << c.width;
    }
}

TEST(NfRadar, LineCircleIntersect)
{
    const float h = 60.0f / std::sqrt(2.0f);
    // The circle is centred on the origin. An end point that is cut gets z = 0, while one left
    // alone keeps its z. When both ends are cut they change sides: p1 comes from x = -100 but gets
    // x = 60. A line that only touches the circle counts as a miss, and so does one whose
    // crossings lie outside the segment, such as 70 to 100 on the x axis.
    const ClipCase cases[] = {
        {"both inside", {-10, 5, 7}, {20, -30, 9}, true, {-10, 5, 7}, {20, -30, 9}},
        {"both on the circle", {60, 0, 1}, {0, 60, 1}, true, {60, 0, 1}, {0, 60, 1}},
        {"second outside", {0, 0, 3}, {100, 0, 3}, true, {0, 0, 3}, {60, 0, 0}},
        {"first outside", {-100, 0, 3}, {10, 0, 3}, true, {-60, 0, 0}, {10, 0, 3}},
        {"crossing: first root to p1", {-100, 0, 3}, {100, 0, 3}, true, {60, 0, 0}, {-60, 0, 0}},
        {"upright crossing", {0, -100, 0}, {0, 100, 0}, true, {0, 60, 0}, {0, -60, 0}},
        {"upright, second outside below", {0, 0, 0}, {0, -100, 0}, true, {0, 0, 0}, {0, -60, 0}},
        {"diagonal", {0, 0, 0}, {100, 100, 0}, true, {0, 0, 0}, {h, h, 0}},
        {"diagonal, reversed", {100, 100, 0}, {0, 0, 0}, true, {h, h, 0}, {0, 0, 0}},
        {"line misses", {-100, 70, 0}, {100, 70, 0}, false, {-100, 70, 0}, {100, 70, 0}},
        {"tangent", {-100, 60, 0}, {100, 60, 0}, false, {-100, 60, 0}, {100, 60, 0}},
        {"short of the circle", {70, 0, 0}, {100, 0, 0}, false, {70, 0, 0}, {100, 0, 0}},
        {"beyond it upright", {0, -200, 0}, {0, -100, 0}, false, {0, -200, 0}, {0, -100, 0}},
        {"a point inside", {1, 1, 0}, {1, 1, 0}, true, {1, 1, 0}, {1, 1, 0}},
        {"a point outside", {100, 0, 0}, {100, 0, 0}, false, {100, 0, 0}, {100, 0, 0}},
    };
    for (const ClipCase& c : cases) {
        EkCoord3d p1 = c.p1, p2 = c.p2;
        EXPECT_EQ(NfRadar::LineCircleIntersect(&p1, &p2, 60.0f), c.result) << c.name;
        EXPECT_NEAR(p1.x, c.out1.x, 1e-3f) << c.name;
        EXPECT_NEAR(p1.y, c.out1.y, 1e-3f) << c.name;
        EXPECT_EQ(p1.z, c.out1.z) << c.name;
        EXPECT_NEAR(p2.x, c.out2.x, 1e-3f) << c.name;
        EXPECT_NEAR(p2.y, c.out2.y, 1e-3f) << c.name;
        EXPECT_EQ(p2.z, c.out2.z) << c.name;
    }
}

TEST(NfRadar, WhatFloorWithTheDefaultHeights)
{
    const NfRadarFloors floors;
    // A limit belongs to the floor above it: 12.49 is still floor 1 and 12.5 is floor 2. The
    // limits are -3, 12.5 and 25.5.
    const FloorCase cases[] = {{-3.01f, 0}, {-3.0f, 1}, {12.49f, 1}, {12.5f, 2}, {25.49f, 2}, {25.5f, 3}, {1e9f, 3}};
    for (const FloorCase& c : cases)
        EXPECT_EQ(floors.WhatFloor(c.y), c.floor) << c.y;
}

TEST(NfRadar, MotionTurnsTheSweepAndCyclesThePulse)
{
    NfRadarMotion m;
    m.Advance(1.25f);
    // The sweep runs backwards at 0.8 pi a second: 1.25 s take it from 0 to -pi, which wraps to
    // pi.
    EXPECT_NEAR(m.sweep, kPi, 1e-5f);
    EXPECT_NEAR(m.pulse, 6.5f, 1e-5f);
    m.Advance(0.5f);
    // The pulse grows by 4 a second, so 6.5 becomes 8.5; past 8 it wraps by the width of its
    // range, 6.5, to 2.
    EXPECT_NEAR(m.pulse, 2.0f, 1e-5f);
    EXPECT_NEAR(m.sweep, kPi - 1.2566371f, 1e-5f);
    // A negative step and one that is not a number are ignored; a NaN added once would stay in the
    // value for good.
    m.Advance(-1.0f);
    m.Advance(std::nanf(""));
    EXPECT_NEAR(m.pulse, 2.0f, 1e-5f);
    // A very long step still leaves both in range.
    m.Advance(1e9f);
    EXPECT_GE(m.sweep, 0.0f);
    EXPECT_LT(m.sweep, 2.0f * kPi);
    EXPECT_GE(m.pulse, 1.5f);
    EXPECT_LE(m.pulse, 8.0f);
}

namespace {

// The radar on a recording screen of 800 x 600 (centre 728, 528), the
// player at (10, 0, 10) in the living room facing +z.
class RadarDraw : public ::testing::Test {
protected:
    RadarDraw() : screen(800, 600), world(nullptr)
    {
        room = world.CreateRoom();
        other = world.CreateRoom();
        scene.cameraRoom = room;
        scene.room = room;
        scene.position = EkCoord3d(10, 0, 10);
    }

    // Triangles drawn after the own marker and the sweep (12 of them).
    std::vector<RecordingScreen::Event> Shapes()
    {
        screen.events.clear();
        radar.Render(screen, scene, NfRadarArt());
        std::vector<RecordingScreen::Event> t = screen.Triangles();
        EXPECT_GE(t.size(), 12u);
        return std::vector<RecordingScreen::Event>(t.begin() + 12, t.end());
    }

    RecordingScreen screen;
    EkWorld world;
    EkRoom* room;
    EkRoom* other;
    NfRadar radar;
    NfRadarScene scene;
};

NfRadarBlip Blip(EkCoord3d pos, const EkRoom* room, int team = 0, const char* type = nullptr, bool important = false)
{
    NfRadarBlip b;
    b.pos = pos;
    b.room = room;
    b.team = team;
    b.type = type;
    b.important = important;
    return b;
}

} // namespace

TEST_F(RadarDraw, NothingWithoutACameraRoom)
{
    scene.cameraRoom = nullptr;
    radar.Render(screen, scene, NfRadarArt());
    EXPECT_TRUE(screen.events.empty());
}

TEST_F(RadarDraw, MarkerAndSweep)
{
    scene.sweep = 1.0f;
    radar.Render(screen, scene, NfRadarArt());
    const auto t = screen.Triangles();
    ASSERT_EQ(t.size(), 12u);
    for (const auto& e : t) {
        EXPECT_EQ(e.material.alpha, GT_ALPHA_BLEND);
        EXPECT_EQ(e.material.gouraud, 1);
        EXPECT_EQ(e.material.texture, nullptr);
    }
    // The marker is a square of two triangles, its first corner 2 pixels left of and above the
    // centre. The other ten triangles are the sweep's slices.
    EXPECT_EQ(t[0].v[0].x, 726.0f);
    EXPECT_EQ(t[0].v[0].y, 526.0f);
    EXPECT_NEAR(t[0].v[0].a, 0.6f, 1e-6f);
    // Slice i runs from angle 1 + 0.08 i to 1 + 0.08 (i + 1), its rim
    // corners 0.05 fainter each, the centre their mean.
    for (int i = 0; i < 10; ++i) {
        const auto& s = t[size_t(2 + i)];
        EXPECT_EQ(s.v[0].x, 728.0f);
        EXPECT_EQ(s.v[0].y, 528.0f);
        const float a = 1.0f + 0.08f * float(i);
        // With the sine for x and the cosine for y, angle 0 points down the screen, as y grows
        // downwards, and pi points straight ahead. The rim lies 1 pixel outside the circle of 60.
        EXPECT_NEAR(s.v[1].x, 728.0f + 61.0f * std::sin(a), 1e-3f);
        EXPECT_NEAR(s.v[1].y, 528.0f + 61.0f * std::cos(a), 1e-3f);
        EXPECT_NEAR(s.v[1].a, 0.498f - 0.05f * float(i), 1e-6f);
        // For the last slice, i = 9, this is 0.498 - 0.5 = -0.002: the alpha is expected
        // unclamped.
        EXPECT_NEAR(s.v[2].a, 0.498f - 0.05f * float(i + 1), 1e-6f);
        EXPECT_NEAR(s.v[0].a, 0.498f - 0.05f * float(i) - 0.025f, 1e-6f);
    }
}

TEST_F(RadarDraw, WhichVehiclesShowAndWhere)
{
    struct Case {
        const char* name;
        EkCoord3d forward;
        EkCoord3d pos;
        bool sameRoom;
        bool shown;
        float x, y;
    };
    // 20 units ahead are 50 pixels up, 528 - 50 = 478. The range of 24 counts height: a vehicle 20
    // up and 15 ahead is 25 away and hidden, though only 15 on the floor plan. One on the floor
    // above is hidden in another room but shown in the player's own.
    const Case cases[] = {
        {"20 ahead", {0, 0, 1}, {10, 0, 30}, true, true, 728, 478},
        {"30 ahead", {0, 0, 1}, {10, 0, 40}, true, false, 0, 0},
        {"24 ahead, the last in range", {0, 0, 1}, {10, 0, 34}, true, true, 728, 468},
        {"10 to the side", {0, 0, 1}, {20, 0, 10}, true, true, 753, 528},
        {"facing +x, 20 ahead", {1, 0, 0}, {30, 0, 10}, true, true, 728, 478},
        {"range is 3D", {0, 0, 1}, {10, 20, 25}, true, false, 0, 0},
        {"floor above, other room", {0, 0, 1}, {10, 13, 15}, false, false, 0, 0},
        {"floor above, same room", {0, 0, 1}, {10, 13, 15}, true, true, 728, 515.5f},
        {"same floor, other room", {0, 0, 1}, {10, 5, 15}, false, true, 728, 515.5f},
    };
    for (const Case& c : cases) {
        scene.forward = c.forward;
        const NfRadarBlip blip = Blip(c.pos, c.sameRoom ? room : other);
        scene.vehicles = NfRadarBlips{&blip, 1};
        const auto t = Shapes();
        if (!c.shown) {
            EXPECT_TRUE(t.empty()) << c.name;
            continue;
        }
        // Four squares of +-0.6 pixels: the first centred on the blip.
        ASSERT_EQ(t.size(), 8u) << c.name;
        EXPECT_NEAR(t[0].v[0].x, c.x - 0.6f, 1e-3f) << c.name;
        EXPECT_NEAR(t[0].v[0].y, c.y - 0.6f, 1e-3f) << c.name;
        EXPECT_NEAR(t[6].v[1].x, c.x + 0.6f, 1e-3f) << c.name;
        EXPECT_NEAR(t[6].v[1].y, c.y + 1.0f - 0.6f, 1e-3f) << c.name;
    }
}

TEST_F(RadarDraw, VehicleColourByTeamAndAlphaBySweepPhase)
{
    // Straight ahead the blip's angle in the sweep's terms is pi.
    struct Case {
        int team;
        float sweep;
        float r, g, alpha;
    };
    // Alpha is 1 just after the sweep has passed the blip and falls to 0.5 over the whole turn: 1
    // - d / (4 pi), where d is how far the sweep has gone on from pi, counted downwards. At sweep
    // 0, d is pi and alpha 0.75; at 1.5 pi, d is 1.5 pi and alpha 0.625. The scene's own team is
    // green, the other red.
    const Case cases[] = {
        {1, kPi - 0.01f, 0.247f, 1.0f, 1.0f - 0.01f / (4 * kPi)},
        {1, kPi + 0.01f, 0.247f, 1.0f, 0.5f + 0.01f / (4 * kPi)},
        {2, 0.0f, 1.0f, 0.247f, 0.75f},
        {2, kPi * 1.5f, 1.0f, 0.247f, 0.625f},
    };
    scene.team = 1;
    for (const Case& c : cases) {
        scene.sweep = c.sweep;
        const NfRadarBlip blip = Blip(EkCoord3d(10, 0, 30), room, c.team);
        scene.vehicles = NfRadarBlips{&blip, 1};
        const auto t = Shapes();
        ASSERT_EQ(t.size(), 8u);
        EXPECT_NEAR(t[0].v[0].r, c.r, 1e-6f) << c.sweep;
        EXPECT_NEAR(t[0].v[0].g, c.g, 1e-6f) << c.sweep;
        EXPECT_NEAR(t[0].v[0].a, c.alpha, 1e-4f) << c.sweep;
    }
}

TEST_F(RadarDraw, ProjectilesAndPickups)
{
    // The second shot is 40 units away, out of range, so one square of two triangles is left. The
    // first is 10 ahead, 25 pixels up: 528 - 25 = 503.
    const NfRadarBlip shots[] = {Blip(EkCoord3d(10, 0, 20), room), Blip(EkCoord3d(10, 0, 50), room)};
    scene.projectiles = NfRadarBlips{shots, 2};
    auto t = Shapes();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].v[0].b, 0.0f);
    EXPECT_EQ(t[0].v[0].a, 1.0f);
    EXPECT_NEAR(t[0].v[0].y, 503.0f - 0.6f, 1e-3f);
    scene.projectiles = NfRadarBlips();

    struct Case {
        const char* name;
        const char* type;
        bool important;
        size_t triangles;
    };
    // A spawn point is hidden whatever the case of its type, even when marked important. An
    // important pickup has the 2 triangles of its dot and 16 of the ring.
    const Case cases[] = {
        {"plain", "PuAmmo", false, 2},
        {"no type", nullptr, false, 2},
        {"spawn point", "PuSpawn", false, 0},
        {"spawn point, any case", "puspawn", true, 0},
        {"important", "PuHealth", true, 2 + 16},
    };
    // This pulse gives the ring a radius of 4 pixels and an alpha of 4 / 6.5, about 0.615. The
    // pickup is 4 units to the side, 10 pixels: 728 + 10 = 738.
    scene.pulse = 4.0f;
    for (const Case& c : cases) {
        const NfRadarBlip pickup = Blip(EkCoord3d(14, 0, 10), room, 0, c.type, c.important);
        scene.pickups = NfRadarBlips{&pickup, 1};
        t = Shapes();
        ASSERT_EQ(t.size(), c.triangles) << c.name;
        if (c.triangles == 0)
            continue;
        EXPECT_NEAR(t[0].v[0].r, 0.498f, 1e-6f);
        EXPECT_NEAR(t[0].v[0].x, 738.0f - 0.6f, 1e-3f);
        if (!c.important)
            continue;
        // The ring: pieces between points 4 pixels round the dot, full
        // colour on the line and clear at the band's edge.
        for (size_t k = 2; k < t.size(); ++k) {
            const auto& e = t[k];
            const float dx = e.v[0].x - 738.0f, dy = e.v[0].y - 528.0f;
            EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 4.0f, 1e-3f) << k;
            EXPECT_NEAR(e.v[0].a, 4.0f / 6.5f, 1e-6f);
        }
        EXPECT_EQ(t[2].v[2].a, 0.0f);
        EXPECT_EQ(t[3].v[1].a, 0.0f);
    }
}

TEST_F(RadarDraw, WallsAreCutAtTheCircleAndEmptyOnesSkipped)
{
    struct Case {
        const char* name;
        // x and z of one end, then x and z of the other.
        float line[4];
        size_t triangles;
    };
    // The player at (10, 10): 24 units are 60 pixels.
    const Case cases[] = {
        {"across the scope", {-30, 20, 50, 20}, 2},
        {"wholly outside", {-30, 40, 50, 40}, 0},
        {"inside", {5, 12, 15, 12}, 2},
        {"of no length", {12, 12, 12, 12}, 0},
        {"of no length outside", {50, 50, 50, 50}, 0},
    };
    for (const Case& c : cases) {
        scene.walls = c.line;
        scene.lineCount = 1;
        const auto t = Shapes();
        ASSERT_EQ(t.size(), c.triangles) << c.name;
        if (c.triangles == 0)
            continue;
        EXPECT_NEAR(t[0].v[0].a, 0.498f, 1e-6f);
        EXPECT_EQ(t[0].v[2].a, 0.0f);
        for (int k = 0; k < 2; ++k) {
            // Corners 0 and 1 of the first triangle lie on the wall's line itself, corner 2 at the
            // clear edge of its band.
            const float dx = t[0].v[k].x - 728.0f, dy = t[0].v[k].y - 528.0f;
            EXPECT_LE(std::sqrt(dx * dx + dy * dy), 60.001f) << c.name;
        }
        // The band is 2.75 pixels to each side.
        const float nx = t[0].v[2].x - t[0].v[0].x, ny = t[0].v[2].y - t[0].v[0].y;
        EXPECT_NEAR(std::sqrt(nx * nx + ny * ny), 2.75f, 1e-4f) << c.name;
    }
    // The line across is cut where it meets the circle.
    const float across[4] = {-30, 20, 50, 20};
    scene.walls = across;
    const auto t = Shapes();
    // The wall is 10 units ahead, 25 pixels from the centre, so half its chord is sqrt(3600 -
    // 625), about 54.5.
    const float reach = std::sqrt(60.0f * 60.0f - 25.0f * 25.0f);
    // Only the distance is compared, because clipping at both ends swaps them and either may be
    // drawn first.
    EXPECT_NEAR(std::fabs(t[0].v[0].x - 728.0f), reach, 1e-3f);
    EXPECT_NEAR(std::fabs(t[0].v[1].x - 728.0f), reach, 1e-3f);
    EXPECT_NEAR(t[0].v[0].y, 503.0f, 1e-3f);
}
