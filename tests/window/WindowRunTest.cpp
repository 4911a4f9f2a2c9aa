// The game program played in a real X window, as a player meets it: an
// Xvfb display with a window manager when one is installed, real key and
// pointer events (xdotool), pictures taken from the X server and compared
// with golden images within a tolerance, through both render drivers.
//
// Scenes: the first start, through the intro skipped with Escape, to the
// new-pilot dialog over the main menu, a name typed into it and Enter, to
// the login with the new pilot; and the same way by the pointer, clicked
// where the player sees each button, on to the main menu and the pilot's
// roster opened from the photo on its wall; a binding captured in the
// options and kept in user.ini; the campaign's first mission with the
// cockpit display; the blueprint on the wall to the house editor and its
// furniture picker.
#include "WindowKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace windowrun {

using namespace windowkit;

// Places of the game's screen a player clicks.
struct Point {
    int x, y;
};
constexpr Point kNameField = {318, 320}, kNewPilotOk = {270, 352}, kLogIn = {318, 378};
constexpr Point kPilotPhoto = {200, 190}, kToolbox = {480, 236};
// The options' second row of the flight controls ("Slow down") and Accept.
constexpr Point kSlowDownRow = {170, 167}, kOptionsAccept = {320, 406};
// The cockpit display's health, throttle and weapon gauges along the
// bottom of the screen, in the half-size picture: the world above them,
// the speed, the radar and the mission's message change with the real
// time the program ran.
constexpr Area kCockpitDisplay = {0, 200, 212, kHeight / 2};
// The main menu's blueprint on the wall.
constexpr Point kBlueprint = {330, 150};
// In the half-size picture: the house editor's buttons below its view, and
// the furniture picker's tab and list (the view and the preview turn with
// the real time the program ran).
constexpr Area kEditorButtons = {0, 175, kWidth / 2, kHeight / 2};
constexpr Area kPickerList = {175, 10, 240, 100};
// Longer than the mission takes to load.
constexpr int kLoadingMs = 12000;

class WindowRun : public GameInWindow {
protected:
    // From the first start to the main menu: the intro skipped, a new pilot
    // named in the dialog by pointer and keys, and "Log in" clicked.
    void ToTheMainMenu()
    {
        SkipIntro();
        ASSERT_EQ(ShowsGolden(display, Golden("newpilot"), 40.0), "") << Output();
        ASSERT_TRUE(display.ClickAt(Window(), kNameField.x, kNameField.y));
        display.Type(Window(), "Ace");
        ASSERT_TRUE(display.ClickAt(Window(), kNewPilotOk.x, kNewPilotOk.y));
        ASSERT_EQ(ShowsGolden(display, Golden("login"), 10.0), "");
        ASSERT_TRUE(display.ClickAt(Window(), kLogIn.x, kLogIn.y));
        ASSERT_EQ(ShowsGolden(display, Golden("mainmenu"), 10.0), "");
    }
};

TEST_P(WindowRun, FirstStartToTheNewPilotDialog)
{
    const std::string window = Start({});
    ASSERT_FALSE(window.empty()) << Output();
    SkipIntro();
    // No pilot yet: the new-pilot dialog over the main menu, its photo
    // drawn (a driver that refused it drew a white box).
    EXPECT_EQ(ShowsGolden(display, Golden("newpilot"), 40.0), "") << Output();
    // The name field has the keys.
    display.Type(Window(), "Ace");
    EXPECT_EQ(ShowsGolden(display, Golden("newpilot_named"), 10.0), "");
    // Enter makes the pilot with the photo chosen from the start, and the
    // login offers it.
    display.Key(Window(), "Return");
    EXPECT_EQ(ShowsGolden(display, Golden("login"), 10.0), "");
    EXPECT_TRUE(toolrun::Exists(root.File("user/rosters/Ace.roster")) ||
                toolrun::Exists(root.File("User/rosters/Ace.roster")));
    game.Stop();
}

TEST_P(WindowRun, ThePointerClicksWhereItStands)
{
    ASSERT_FALSE(Start({}).empty()) << Output();
    ToTheMainMenu();
    if (HasFatalFailure())
        return;
    // The pilot's photo on the wall opens the roster.
    ASSERT_TRUE(display.ClickAt(Window(), kPilotPhoto.x, kPilotPhoto.y));
    EXPECT_EQ(ShowsGolden(display, Golden("roster"), 10.0), "");
    game.Stop();
}

TEST_P(WindowRun, ABindingChosenInTheOptionsIsKept)
{
    ASSERT_FALSE(Start({}).empty()) << Output();
    ToTheMainMenu();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(display.ClickAt(Window(), kToolbox.x, kToolbox.y));
    EXPECT_EQ(ShowsGolden(display, Golden("options"), 10.0), "");
    // A click picks the row, Enter waits for a key, x is the key.
    ASSERT_TRUE(display.ClickAt(Window(), kSlowDownRow.x, kSlowDownRow.y));
    display.Key(Window(), "Return");
    display.Key(Window(), "x");
    EXPECT_EQ(ShowsGolden(display, Golden("options_bound"), 10.0), "");
    ASSERT_TRUE(display.ClickAt(Window(), kOptionsAccept.x, kOptionsAccept.y));
    Pause(500);
    // Ended by a kill, with the whole shutdown: the bindings are written.
    game.Stop();
    const std::string kept = toolrun::ReadAll(root.File("user.ini"));
    EXPECT_NE(kept.find("bind x  \"+thrustdec\""), std::string::npos) << kept;
    EXPECT_NE(kept.find("bind c  \"+thrustdec\""), std::string::npos) << kept;
}

// The one window test whose game draws on the player's threads: the
// mission is the heaviest frame a window shows.
TEST_P(WindowRun, TheCampaignsFirstMissionShowsTheCockpitDisplay)
{
    ASSERT_FALSE(Start({}, DrawingThreads::kMachine).empty()) << Output();
    ToTheMainMenu();
    if (HasFatalFailure())
        return;
    // m opens the campaign, Enter the briefing, Enter starts the mission:
    // its first seconds show the gauges, the digits, the radar and the
    // mission's message (a driver that refused a picture drew a white box).
    display.Key(Window(), "m");
    Pause(1000);
    display.Key(Window(), "Return");
    Pause(1000);
    display.Key(Window(), "Return");
    // Written anew, the picture is taken when the loading has surely ended.
    if (Updating())
        Pause(kLoadingMs);
    EXPECT_EQ(ShowsGolden(display, Golden("mission"), 30.0, kCockpitDisplay), "") << Output();
    game.Stop();
}

TEST_P(WindowRun, TheBlueprintOpensTheHouseEditorAndItsPicker)
{
    ASSERT_FALSE(Start({}).empty()) << Output();
    ToTheMainMenu();
    if (HasFatalFailure())
        return;
    // The blueprint on the wall opens the house editor on the demo house
    // (its tiles and buttons drawn, no white boxes), 1 the furniture picker
    // with its tab and list.
    ASSERT_TRUE(display.ClickAt(Window(), kBlueprint.x, kBlueprint.y));
    EXPECT_EQ(ShowsGolden(display, Golden("houseeditor"), 20.0, kEditorButtons), "") << Output();
    display.Key(Window(), "1");
    EXPECT_EQ(ShowsGolden(display, Golden("picker"), 10.0, kPickerList), "") << Output();
    game.Stop();
}

INSTANTIATE_TEST_SUITE_P(Drivers, WindowRun, ::testing::ValuesIn(kDrivers), DriverName);

} // namespace windowrun
} // namespace
