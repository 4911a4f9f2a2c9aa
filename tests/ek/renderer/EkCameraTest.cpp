// The camera: set-up rules, the derived projection values, point
// projection, overlay lines, motion streaks and moving through portals.
#include "RendererTestUtil.h"

#include "ek/TestWorld.h"

#include <gtest/gtest.h>

using namespace ekrtest;

namespace {

// Sets up a camera and a world for the tests. The destructor body deletes the world before the
// members go, so the camera is still alive when its world disappears, and the root outlives both.
class EkCameraTest : public ::testing::Test {
protected:
    RecScreen screen{640, 480};
    EkRoot root;
    EkWorld* world = new EkWorld(&root);
    EkCamera cam;

    ~EkCameraTest() override { delete world; }
};

TEST_F(EkCameraTest, RenderNeedsCentreWindowRoomAndScreen)
{
    cam.SetScreen(&screen);
    cam.SetWorld(world);
    cam.SetWindow(0, 0, 640, 480);
    cam.Render(true);
    // A Render that lacks one of its needs returns before it works anything out, so focal still
    // being 0 shows that it did not run.
    EXPECT_EQ(cam.focal, 0.0f) << "no centre yet";
    EXPECT_TRUE(screen.events.empty());

    EkCamera other;
    other.SetScreen(&screen);
    other.SetWorld(world);
    other.SetCentre(320, 240);
    other.Render(true);
    EXPECT_EQ(other.focal, 0.0f) << "no window yet";

    cam.SetCentre(320, 240);
    // Reset takes the room away but leaves window, centre and screen, since SetWorld alone is
    // enough to make the next Render work.
    cam.Reset();
    cam.Render(true);
    EXPECT_EQ(cam.focal, 0.0f) << "no room";
    cam.SetWorld(world);
    cam.Render(true);
    EXPECT_FLOAT_EQ(cam.focal, 320.0f);
    EXPECT_FALSE(screen.events.empty());
    ASSERT_FALSE(screen.zRanges.empty());
    EXPECT_EQ(screen.zRanges[0], std::make_pair(1.0f, 100.0f));
    EXPECT_EQ(screen.events.back().kind, RecordingScreen::kState);
    // The last thing a frame sends to the screen is the reset of its render state.
    EXPECT_EQ(screen.events.back().state, GT_RS_NONE);
}

TEST_F(EkCameraTest, SetRoomIgnoresNullAndRoomsOfNoWorld)
{
    EkRoom* r = world->CreateRoom();
    cam.SetRoom(r);
    EXPECT_EQ(cam.GetRoom(), r);
    cam.SetRoom(nullptr);
    EXPECT_EQ(cam.GetRoom(), r);
    // Derived only to build a room without a world, which SetRoom has to turn down.
    struct Orphan : EkRoom {
        Orphan() : EkRoom(nullptr) {}
    } orphan;
    cam.SetRoom(&orphan);
    EXPECT_EQ(cam.GetRoom(), r) << "a room of no world";
    EXPECT_EQ(EkCamera::GetCameraData(nullptr), nullptr);
    EXPECT_EQ(cam.GetCameraData(), static_cast<EkCameraData*>(&cam));
}

TEST_F(EkCameraTest, DerivedValuesAndFovClamp)
{
    SetUpCamera(cam, &screen, 640, 480, 0.25f, 200.0f);
    cam.SetWorld(world);
    cam.Render(true);
    EXPECT_FLOAT_EQ(cam.windowWidth, 640.0f);
    EXPECT_FLOAT_EQ(cam.focal, 320.0f);
    EXPECT_FLOAT_EQ(cam.invNear, 4.0f);
    // The scale is focal over near: 320 * 4 = 1280.
    EXPECT_FLOAT_EQ(cam.projScale, 1280.0f);
    EXPECT_FLOAT_EQ(cam.farOverNear, 800.0f);
    EXPECT_FLOAT_EQ(cam.invFar, 0.005f);
    // The diagonal of a 640 x 480 window is 800.
    EXPECT_FLOAT_EQ(cam.halfInvDiagonal, 0.5f / 800.0f);
    // The length of the ray through a window corner, 320 across, 240 down and 320 deep, stretched
    // until its depth is the far distance: about 320.2 here.
    EXPECT_FLOAT_EQ(cam.farCornerDist, 200.0f * std::sqrt(320.0f * 320 + 320 * 320 + 240 * 240) / 320.0f);
    EXPECT_EQ(cam.roll, 0.0f);

    struct Case {
        float fov, used;
    } cases[] = {{0.0f, 1.0f}, {-5.0f, 1.0f}, {180.0f, 175.0f}, {60.0f, 60.0f}};
    for (const Case& c : cases) {
        cam.SetFov(c.fov);
        cam.Render(true);
        EXPECT_FLOAT_EQ(cam.focal, 320.0f / std::tan(c.used * 3.14159265f / 360.0f)) << c.fov;
    }
}

TEST_F(EkCameraTest, SetWindowRefusesAnEmptyRectangle)
{
    EXPECT_EQ(cam.SetWindow(0, 0, 320, 200), 1);
    // Equal or reversed sides are refused with 0, and the last good window stays in force, as the
    // two checks on x1 and y1 show.
    EXPECT_EQ(cam.SetWindow(10, 10, 10, 20), 0);
    EXPECT_EQ(cam.SetWindow(10, 30, 20, 20), 0);
    EXPECT_EQ(cam.window.x1, 320.0f);
    EXPECT_EQ(cam.window.y1, 200.0f);
    EXPECT_EQ(cam.SetCentre(160, 100), 1);
}

TEST_F(EkCameraTest, ScalePointProjectsWorldPoints)
{
    SetUpCamera(cam, &screen, 640, 480, 1.0f, 100.0f);
    cam.SetWorld(world);
    cam.localPos = EkCoord3d(0, 0, -10);
    // localPos was written directly, so the camera has to be told before Render uses its place.
    cam.NotifyChange();
    cam.Render(true);
    EkCoord3d p(0, 0, -9); // exactly at the near distance
    EXPECT_EQ(cam.ScalePoint(p), 1);
    EXPECT_FLOAT_EQ(p.x, 320.0f);
    EXPECT_FLOAT_EQ(p.z, 1.0f);
    EkCoord3d q(2, 1, -6);
    EXPECT_EQ(cam.ScalePoint(q), 1);
    EXPECT_FLOAT_EQ(q.x, 320.0f + 320.0f * 2 / 4);
    EXPECT_FLOAT_EQ(q.y, 240.0f - 320.0f * 1 / 4);
    // After projection z holds near over depth. The point is 4 in front of the camera at -10,
    // which gives 1 / 4.
    EXPECT_FLOAT_EQ(q.z, 0.25f);
    EkCoord3d behind(1, 2, -20);
    EXPECT_EQ(cam.ScalePoint(behind), 0);
    // A point that fails is not projected, but it has already been moved into camera space: -20 +
    // 10 = -10.
    EXPECT_FLOAT_EQ(behind.z, -10.0f) << "left in camera space";
    EXPECT_FLOAT_EQ(behind.y, 2.0f);
}

TEST_F(EkCameraTest, LinesClipProjectAndFallBackToPoints)
{
    SetUpCamera(cam, &screen, 640, 480, 1.0f, 100.0f);
    cam.SetWorld(world);
    cam.Render(true);
    screen.Clear();

    cam.RenderLine(EkCoord3d(0, 0, 0.5f), EkCoord3d(1, 1, 0.2f), -1, -1, true, false);
    EXPECT_TRUE(screen.lines.empty() && screen.points.empty()) << "both ends before the near plane";

    // The ends lie at depth 0.5 and 2 with near at 1, so the line is cut a third of the way along.
    // The other end lands at 320 + 320 * 1 / 2.
    cam.RenderLine(EkCoord3d(-1, 0, 0.5f), EkCoord3d(1, 0, 2), int(0xFF102030u), int(0x80FFFFFFu), true, false);
    ASSERT_EQ(screen.lines.size(), 1u);
    const RecScreen::Line& l = screen.lines[0];
    EXPECT_TRUE(l.render);
    EXPECT_FLOAT_EQ(l.b.x, 320.0f + 160.0f);
    EXPECT_FLOAT_EQ(l.b.w, 0.5f);
    EXPECT_FLOAT_EQ(l.a.w, 1.0f) << "the near end moved onto the near plane";
    EXPECT_NEAR(l.a.r, 0x10 / 255.0f, 1e-6f);
    EXPECT_NEAR(l.b.a, 0x80 / 255.0f, 1e-6f);
    ASSERT_GE(screen.events.size(), 2u);
    EXPECT_EQ(screen.events[0].state, GT_RS_ZTEST_ZWRITE);
    EXPECT_EQ(screen.events[1].material.texture, nullptr);
    EXPECT_EQ(screen.events[1].material.alpha, GT_ALPHA_NONE);

    screen.Clear();
    // DrawLine takes points that are already on the screen, so it clips to the window, 900 back to
    // 640, and projects nothing.
    cam.DrawLine(EkCoord3d(100, 100, 0.5f), EkCoord3d(900, 100, 0.5f), -1, -1, false, false);
    ASSERT_EQ(screen.lines.size(), 1u);
    EXPECT_FALSE(screen.lines[0].render);
    EXPECT_EQ(screen.lines[0].b.x, 640.0f) << "clipped to the window";
    EXPECT_TRUE(screen.events.empty()) << "DrawLine leaves state and material alone";

    screen.Clear();
    // The ends are about 0.7 of a pixel apart, too short for a line, so a single point is drawn
    // instead.
    cam.DrawLine(EkCoord3d(100, 100, 0.5f), EkCoord3d(100.5f, 100.5f, 0.5f), 0x00FF0000, -1, false, false);
    EXPECT_TRUE(screen.lines.empty());
    ASSERT_EQ(screen.points.size(), 1u);
    EXPECT_EQ(screen.points[0].r, 1.0f);
    EXPECT_EQ(screen.points[0].a, 1.0f) << "the first colour at full alpha";

    screen.Clear();
    cam.DrawLine(EkCoord3d(-10, 10, 1), EkCoord3d(-5, 400, 1), -1, -1, false, false);
    EXPECT_TRUE(screen.lines.empty() && screen.points.empty()) << "wholly left of the window";
}

TEST_F(EkCameraTest, PointAtTurnsAnAxisCameraOnly)
{
    cam.localPos = EkCoord3d(1, 2, 3);
    cam.PointAt(EkCoord3d(4, 6, 3), 0.0f);
    cam.NotifyChange();
    cam.GetWorldRelation();
    // From (1, 2, 3) to the target is (3, 4, 0), of length 5, so a factor of 0.2 makes it the unit
    // vector expected in row2.
    const EkCoord3d dir = EkCoord3d(3, 4, 0) * 0.2f;
    EXPECT_NEAR(cam.world.row2.x, dir.x, 1e-5f);
    EXPECT_NEAR(cam.world.row2.y, dir.y, 1e-5f);
    EXPECT_NEAR(cam.world.row2.z, dir.z, 1e-5f);

    cam.SetMatrixRotation();
    const EkAxisRot before = cam.axisRot;
    // Once the rotation is held as a matrix, PointAt must leave the axis angles as they were.
    cam.PointAt(EkCoord3d(-4, 0, 0), 1.0f);
    EXPECT_EQ(cam.axisRot.x, before.x);
    EXPECT_EQ(cam.axisRot.y, before.y);
    EXPECT_EQ(cam.axisRot.z, before.z);
}

TEST_F(EkCameraTest, MotionStreakNeedsAPreviousFrame)
{
    SetUpCamera(cam, &screen, 640, 480, 1.0f, 100.0f);
    cam.SetWorld(world);
    EkCoord3d p(0, 0, 10);
    // No frame has been rendered yet, so there is no earlier place to draw from, and the point is
    // handed back unchanged for use below.
    cam.RenderPointMB(p, 0x00FFFFFF);
    EXPECT_EQ(p.z, 10.0f);
    EXPECT_TRUE(screen.lines.empty());

    cam.Render(true);
    cam.localPos = EkCoord3d(1, 0, 0);
    cam.NotifyChange();
    cam.Render(true);
    screen.Clear();
    // The camera moved by 1 between the frames, so the point is at x -1 now and was at 0 before.
    // The line runs from 288, at full alpha, to 320, faded to nothing.
    cam.RenderPointMB(p, 0x00FFFFFF);
    EXPECT_FLOAT_EQ(p.x, -1.0f) << "camera space of this frame";
    ASSERT_EQ(screen.lines.size(), 1u);
    EXPECT_EQ(screen.lines[0].a.a, 1.0f);
    EXPECT_EQ(screen.lines[0].b.a, 0.0f);
    EXPECT_FLOAT_EQ(screen.lines[0].a.x, 320.0f - 32.0f);
    EXPECT_FLOAT_EQ(screen.lines[0].b.x, 320.0f);
}

TEST(EkCameraPortalTest, SetPosAndTracePortalsFollowsPortals)
{
    ektest::TwoRooms w;
    EkCamera cam;
    // Without a room the move is refused, and the camera stays where it was.
    EXPECT_FALSE(cam.SetPosAndTracePortals(EkCoord3d(0.3f, 2, 0), 0.1f));
    EXPECT_EQ(cam.localPos.z, 0.0f);
    cam.SetRoom(w.a);
    cam.localPos = EkCoord3d(0.3f, 2, 0);
    cam.NotifyChange();
    // The return value tells whether a portal was crossed: up to z 4 the camera is still in the
    // first room, on the way to z 8 it passes into the second.
    EXPECT_FALSE(cam.SetPosAndTracePortals(EkCoord3d(0.3f, 2, 4), 0.1f));
    EXPECT_EQ(cam.GetRoom(), w.a);
    EXPECT_TRUE(cam.SetPosAndTracePortals(EkCoord3d(0.3f, 2, 8), 0.1f));
    EXPECT_EQ(cam.GetRoom(), w.b);
    EXPECT_EQ(cam.world.pos.z, 8.0f);
}

} // namespace
