// A new pilot's name as a player types it in a real window: the pointer
// rests over the photos, then one quick hand clicks the name field and
// types at once, no pause between, and Return makes the pilot of that
// name. The click, its move and the first letters then come in one frame.
// Through both render drivers.
#include "WindowKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace windowkit;

// The new-pilot dialog's photos and name field on the game's screen.
constexpr int kNewPilotPhotosX = 318, kNewPilotPhotosY = 200;
constexpr int kNewPilotNameFieldX = 318, kNewPilotNameFieldY = 320;
// Long enough for a frame to take the pointer's rest on a loaded machine.
constexpr int kNewPilotRestMs = 400;
// How long the new pilot's roster may take to be written.
constexpr int kNewPilotRosterPatienceMs = 10000;

class NewPilotWindow : public GameInWindow {
protected:
    bool RosterWritten(const std::string& name)
    {
        for (int waited = 0; waited < kNewPilotRosterPatienceMs; waited += 100) {
            if (access(root.File("user/rosters/" + name + ".roster").c_str(), F_OK) == 0)
                return true;
            Pause(100);
        }
        return false;
    }
};

TEST_P(NewPilotWindow, ANameTypedAtOnceAfterAClickOnItsFieldIsTheName)
{
    ASSERT_FALSE(Start({}).empty()) << Output();
    SkipIntro();
    ASSERT_EQ(ShowsGolden(display, Golden("newpilot"), 40.0), "") << Output();
    const std::string window = Window();
    ASSERT_TRUE(display.Xdotool({"windowfocus", "--sync", window}));
    ASSERT_TRUE(display.MoveTo(window, kNewPilotPhotosX, kNewPilotPhotosY));
    Pause(kNewPilotRestMs);
    // The window is the game's screen's size: its pixels are the screen's.
    ASSERT_TRUE(display.Xdotool({"mousemove", "--window", window, std::to_string(kNewPilotNameFieldX),
                                 std::to_string(kNewPilotNameFieldY), "click", "1", "type", "--delay", "0", "Bee"}));
    Pause(kNewPilotRestMs);
    display.Key(window, "Return");
    EXPECT_TRUE(RosterWritten("Bee")) << Output() << toolrun::ReadAll(root.File("game.log"));
    game.Stop();
}

INSTANTIATE_TEST_SUITE_P(Drivers, NewPilotWindow, ::testing::ValuesIn(kDrivers), DriverName);

} // namespace
