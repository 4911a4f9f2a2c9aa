// The joystick's flight axes: dead zone, threshold and formulas.
#include "app/input/JoystickAxes.h"

#include <gtest/gtest.h>

TEST(JoystickAxes, FormulasSaturateAndTruncate)
{
    const struct {
        int v, bank, pitch, thrust;
    } cases[] = {
        {0, 0, 0, 128},      {-1, 0, 0, 128},     {1, 0, 0, 127},       {20, 2, 2, 118},   {-20, -2, -2, 138},
        {69, 23, 31, 93},    {70, 24, 32, 93},    {79, 31, 32, 88},     {80, 32, 32, 88},  {-80, -32, -32, 168},
        {255, 32, 32, 0},    {-255, -32, -32, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(JoystickAxes::Bank(c.v), c.bank);
        EXPECT_EQ(JoystickAxes::Pitch(c.v), c.pitch);
        EXPECT_EQ(JoystickAxes::Thrust(c.v), c.thrust);
    }
}

TEST(JoystickAxes, SendOnlyChangesOfTenOutsideTheDeadZone)
{
    // Each step: axis, value, whether an event goes, its value.
    const struct {
        JoystickAxes::Axis axis;
        int value;
        bool sent;
        int out;
    } steps[] = {
        {JoystickAxes::kBank, 19, false, 0},  // dead zone: 0, no change from 0
        {JoystickAxes::kBank, -19, false, 0},
        {JoystickAxes::kBank, 20, true, 2},   // first value outside
        {JoystickAxes::kBank, 29, false, 0},  // change of 9
        {JoystickAxes::kBank, 30, true, 4},   // change of 10
        {JoystickAxes::kBank, 35, false, 0},
        {JoystickAxes::kBank, 5, true, 0},    // back to the centre
        {JoystickAxes::kPitch, 255, true, 32},
        {JoystickAxes::kThrottle, 5, false, 0}, // no dead zone, but a change of 5
        {JoystickAxes::kThrottle, 10, true, 123},
        {JoystickAxes::kThrottle, 0, true, 128},
    };
    JoystickAxes axes;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.value);
        JoystickAxes::Output out{EVENT_DELUID, -1};
        ASSERT_EQ(axes.Move(s.axis, s.value, &out), s.sent);
        if (s.sent) {
            EXPECT_EQ(out.value, s.out);
            EXPECT_EQ(out.event, s.axis == JoystickAxes::kBank    ? EVENT_BANK_SET
                                 : s.axis == JoystickAxes::kPitch ? EVENT_PITCH_SET
                                                                  : EVENT_THRUST_SET);
        }
    }
}
