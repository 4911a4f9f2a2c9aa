// The room camera's turns, tilt and zoom, its aim, and the free camera's
// damping.
#include "editors/house/view/HouseCameraRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(HouseCameraRig, RotationStepsWrapAtBothEnds)
{
    const struct {
        int from;
        bool left;
        int to;
    } cases[] = {{7, false, 0}, {0, true, 7}, {3, false, 4}, {3, true, 2}};
    // There are eight positions, 0 to 7. A new rig stands at 0, so each case first steps right to
    // its start; from there 7 right gives 0 and 0 left gives 7.
    for (const auto& c : cases) {
        HouseCameraRig rig;
        for (int i = 0; i < c.from; ++i)
            rig.RotateStep(false);
        ASSERT_EQ(rig.GetRotationStep(), c.from);
        rig.RotateStep(c.left);
        EXPECT_EQ(rig.GetRotationStep(), c.to) << c.from << (c.left ? " left" : " right");
    }
}

TEST(HouseCameraRig, TiltAndZoomTakeAQuarterAcrossAndThreeQuartersUp)
{
    HouseCameraRig rig;
    // The offset is camera minus aim, (8, 8, -8). With equal sizes on each axis the factors are
    // easy to read: tilt and zoom together give (2, 6, -2). How much each contributes alone is not
    // checked.
    const EkCoord3d aim(1, 2, 3), camera(9, 10, -5);
    const EkCoord3d plain = rig.RoomOffset(aim, camera);
    EXPECT_FLOAT_EQ(plain.x, 8.0f);
    EXPECT_FLOAT_EQ(plain.y, 8.0f);
    EXPECT_FLOAT_EQ(plain.z, -8.0f);
    rig.ToggleTilt();
    rig.ToggleZoom();
    const EkCoord3d both = rig.RoomOffset(aim, camera);
    EXPECT_FLOAT_EQ(both.x, 0.25f * 8.0f);
    EXPECT_FLOAT_EQ(both.y, 0.75f * 8.0f);
    EXPECT_FLOAT_EQ(both.z, 0.25f * -8.0f);
}

TEST(HouseCameraRig, TwoRightStepsTurnTheOffsetAQuarterAboutTheUpAxis)
{
    HouseCameraRig rig;
    rig.RotateStep(false);
    rig.RotateStep(false);
    // Two of the eight steps are 90 degrees, which carries the 10 from z to x and leaves the
    // height at 5. The sign of x is left open; the squared length stays 25 + 100 = 125.
    const EkCoord3d turned = rig.RoomOffset(EkCoord3d(), EkCoord3d(0, 5, 10));
    EXPECT_NEAR(std::fabs(turned.x), 10.0f, 1e-4f);
    EXPECT_NEAR(turned.y, 5.0f, 1e-5f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-4f);
    EXPECT_NEAR(turned.LengthSq(), 125.0f, 1e-3f);
}

TEST(HouseCameraRig, AimingTurnsTheShortWayAndRollsWithTheTurnLeft)
{
    HouseCameraRig::Angles a;
    // The target yaw is about -3.042. Going there directly would be a turn of -6.04; across pi it
    // is only 0.24, reaching 3.241, which wraps to -3.042.
    a.yaw = 3.0f;
    // Target straight behind-left: the turn left is across pi, the short way.
    HouseCameraRig::Aim(a, EkCoord3d(), EkCoord3d(-1, 0, -10), 1.0f);
    EXPECT_NEAR(a.yaw, std::atan2(-1.0f, -10.0f), 1e-5f);
    EXPECT_GE(a.yaw, -HouseCameraRig::kPi);
    // The target is a quarter turn to the side and 45 degrees up. Half a share gives a yaw of
    // 0.785 and a pitch of 0.393, while the roll of 0.314 is 0.2 of the whole quarter turn, not of
    // the half made.
    HouseCameraRig::Angles b;
    HouseCameraRig::Aim(b, EkCoord3d(), EkCoord3d(10, 10, 0), 0.5f);
    EXPECT_NEAR(b.pitch, 0.5f * std::atan2(10.0f, 10.0f), 1e-5f);
    EXPECT_NEAR(b.yaw, 0.5f * HouseCameraRig::kPi / 2.0f, 1e-5f);
    EXPECT_NEAR(b.roll, 0.2f * HouseCameraRig::kPi / 2.0f, 1e-5f);
}

// A share of 1 already reaches the target, as in the first Aim above, so larger inputs are held
// there instead of overshooting. Damping falls from 0.85 to 0.
TEST(HouseCameraRig, SharesAndDampingStayWithinOne)
{
    EXPECT_FLOAT_EQ(HouseCameraRig::MoveShare(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(HouseCameraRig::MoveShare(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(HouseCameraRig::TurnShare(0.05f), 0.5f);
    EXPECT_FLOAT_EQ(HouseCameraRig::TurnShare(0.2f), 1.0f);
    EXPECT_FLOAT_EQ(HouseCameraRig::Damping(0.0f), 0.85f);
    EXPECT_FLOAT_EQ(HouseCameraRig::Damping(3.0f), 0.0f);
}

} // namespace
