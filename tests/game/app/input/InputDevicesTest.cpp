// The input devices over the platform's input buffer: the order the manager
// asks them in, the mouse's items, and the joystick's poll.
#include "app/input/InputManager.h"
#include "app/input/JoystickDevice.h"
#include "app/input/KeyboardDevice.h"
#include "app/input/MouseDevice.h"

#include "platform/input/InputBuffer.h"
#include "platform/input/InputScript.h"
#include "voengine/core/root/InputEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Got = std::pair<uint32_t, int32_t>; // kind, code

// Puts the three devices over one buffer that the tests fill by script. The members are built in
// the order of their declaration, so the buffer and the poll counter exist before the manager that
// refers to them, and they outlive it.
struct Devices {
    explicit Devices(bool* enabled)
        : manager(
              &buffer, [this] { return ++polls, buffer.HasJoystick(); }, [enabled] { return *enabled; })
    {
        manager.Create();
        new KeyboardDevice(&manager);
        new MouseDevice(&manager);
        joystick = new JoystickDevice(&manager);
    }
    void Script(const char* steps)
    {
        std::string error;
        // An ASSERT leaves just this function, so after a bad script the test itself goes on with
        // the failure noted.
        ASSERT_TRUE(pl::InputScript(&buffer).Run(steps, &error)) << error;
    }
    std::vector<Got> Drain()
    {
        // Takes events until the manager has none left, so a second call returns just what came
        // since the first.
        std::vector<Got> got;
        InputEvent e;
        while (manager.GetEvent(&e))
            got.push_back({e.kind, e.code});
        return got;
    }

    pl::InputBuffer buffer;
    int polls = 0;
    InputManager manager;
    JoystickDevice* joystick = nullptr;
};

TEST(InputDevices, TheJoystickReportsSixAxesThenTheChangedButtons)
{
    bool enabled = true;
    Devices d(&enabled);
    d.Script("joystick attach");
    // Made before the joystick was attached: it has no source.
    EXPECT_FALSE(d.joystick->HasSource());
    // The constructor ran while no joystick was there, so the source has to be made again now.
    ASSERT_TRUE(d.joystick->Create());
    // Axis values run from 0 to 10000 around a centre of 5000 and come out as -255 to 255. For
    // 7500 that is 127.5, cut to 127, and 2500 gives -127. The y axis is turned round, so its 0
    // gives 255.
    d.Script("axis x 10000; axis y 0; axis z 5000; axis rx 0; axis ry 7500; axis rz 2500;"
             "joybutton 3 down; joybutton 0 down; press A");
    const std::vector<Got> axes = {{INPUT_JOY_X, 255},   {INPUT_JOY_Y, 255},  {INPUT_THROTTLE, 0},
                                   {INPUT_JOY_RX, -255}, {INPUT_JOY_RY, 127}, {INPUT_JOY_RZ, -127}};
    // A poll gives the six axes and the changed buttons; the keyboard is
    // asked once the poll is over, and every key event that follows starts
    // a new poll.
    std::vector<Got> expected = axes;
    // Button 3 was pressed first, yet button 0 is reported first: a poll goes through the buttons
    // by number and not by time.
    expected.insert(expected.end(), {{INPUT_JOY_DOWN, 0}, {INPUT_JOY_DOWN, 3}, {INPUT_KEY_DOWN, 0x1E}});
    expected.insert(expected.end(), axes.begin(), axes.end());
    expected.push_back({INPUT_KEY_UP, 0x1E});
    expected.insert(expected.end(), axes.begin(), axes.end());
    EXPECT_EQ(d.Drain(), expected);
    // One poll comes before the key press, one after it and one after the release.
    EXPECT_EQ(d.polls, 3);
    d.Script("joybutton 3 up");
    const std::vector<Got> up = d.Drain();
    // Six axes and one button. Button 0 is still held, but it has not changed since the last poll
    // and gives no event.
    ASSERT_EQ(up.size(), 7u);
    EXPECT_EQ(up[6], Got(INPUT_JOY_UP, 3));
}

TEST(InputDevices, TheJoystickIsSilentWhileNotEnabled)
{
    bool enabled = false;
    Devices d(&enabled);
    d.Script("joystick attach; joybutton 1 down");
    ASSERT_TRUE(d.joystick->Create());
    EXPECT_TRUE(d.Drain().empty());
    EXPECT_EQ(d.polls, 0);
    enabled = true;
    // The button went down while the joystick was not enabled, and the first poll still reports it
    // after the six axes, because the poll finds a changed state.
    EXPECT_EQ(d.Drain().size(), 7u);
}

TEST(InputDevices, AJoystickWithoutZReadsItsThrottleFromSliderZero)
{
    bool enabled = true;
    const struct {
        const char* attach;
        bool created, slider;
        int32_t throttle;
    } cases[] = {
        {"joystick attach", true, false, -255},
        {"joystick attach x y slider0", true, true, 255},
        {"joystick attach x y", true, false, -255},
        {"joystick attach x z slider0", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attach);
        Devices d(&enabled);
        d.Script(c.attach);
        // Opposite ends for the two sources show which one was read: z at 0 gives -255 and the
        // slider at 10000 gives 255.
        d.Script("axis z 0; axis slider0 10000");
        ASSERT_EQ(d.joystick->Create(), c.created);
        // The last case attaches no y axis and Create fails, so there is no throttle to look at.
        if (!c.created)
            continue;
        EXPECT_EQ(d.joystick->UsesSlider(), c.slider);
        const std::vector<Got> got = d.Drain();
        ASSERT_GE(got.size(), 3u);
        // The throttle is the third of the six axes in a poll.
        EXPECT_EQ(got[2], Got(INPUT_THROTTLE, c.throttle));
    }
}

TEST(InputDevices, MouseItemsBecomeButtonsAndMovements)
{
    bool enabled = false;
    Devices d(&enabled);
    // A click is a press and a release, and one step of the wheel arrives as 120. No joystick
    // events mix in, as enabled is false.
    d.Script("move 3 -4; wheel 1; click 1; button 3 down");
    const std::vector<Got> expected = {{INPUT_MOUSE_X, 3},      {INPUT_MOUSE_Y, -4},  {INPUT_WHEEL, 120},
                                       {INPUT_MOUSE_DOWN, 1},   {INPUT_MOUSE_UP, 1},  {INPUT_MOUSE_DOWN, 3}};
    EXPECT_EQ(d.Drain(), expected);
}

// A button's event carries where the pointer was when it went down or up;
// a movement carries none.
TEST(InputDevices, AButtonEventCarriesItsPointer)
{
    bool enabled = false;
    Devices d(&enabled);
    d.buffer.Pointer(40, 50);
    d.buffer.MouseButton(0, true, 0);
    d.buffer.MouseMove(pl::kMouseX, 2, 0);
    // Moves the pointer between press and release, so each button event must show the place of its
    // own moment: 40, 50 and then 42, 50.
    d.buffer.Pointer(42, 50);
    d.buffer.MouseButton(0, false, 0);
    InputEvent e;
    std::vector<std::vector<int>> got;
    while (d.manager.GetEvent(&e))
        got.push_back({int(e.kind), int(e.pointed), e.x, e.y});
    const std::vector<std::vector<int>> expected = {
        {INPUT_MOUSE_DOWN, 1, 40, 50}, {INPUT_MOUSE_X, 0, 0, 0}, {INPUT_MOUSE_UP, 1, 42, 50}};
    EXPECT_EQ(got, expected);
}

TEST(InputDevices, UnacquiredDevicesYieldNothingUntilAcquiredAgain)
{
    bool enabled = false;
    Devices d(&enabled);
    d.Script("press Space");
    d.manager.UnacquireAll();
    EXPECT_TRUE(d.Drain().empty());
    d.manager.AcquireAll();
    // The press and the release of Space were made before the devices were unacquired. They stayed
    // in the buffer and come out now.
    EXPECT_EQ(d.Drain().size(), 2u);
}

TEST(InputDevices, AManagerWithoutInputMakesDevicesThatYieldNothing)
{
    // Without a buffer Create fails, but a device can still be made on the manager and is entered
    // in its list, as the last check shows.
    InputManager manager(nullptr, nullptr, nullptr);
    EXPECT_FALSE(manager.Create());
    KeyboardDevice keyboard(&manager);
    EXPECT_FALSE(keyboard.HasSource());
    InputEvent e;
    EXPECT_FALSE(manager.GetEvent(&e));
    EXPECT_EQ(manager.GetFirstDevice(), &keyboard);
}

} // namespace
