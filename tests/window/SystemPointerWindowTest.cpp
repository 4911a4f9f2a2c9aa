// The system's pointer over the game's window, as a player meets it when
// the window opens under the pointer: the pointer never crosses the
// window's edge, so nothing but the program's own start hides it. It stays
// hidden through the intro, the new-pilot dialog and the main menu (the
// game draws its own pointer), through both render drivers. The window the
// display first shows is the game's for good: a window made anew behind the
// player's back has neither the hidden pointer nor the id a tool found.
#include "WindowKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace windowkit;

// The middle of the display, where the window opens.
constexpr int kInsideX = kWidth / 2, kInsideY = kHeight / 2;
// The login's button, on the game's screen.
constexpr int kLoginAtX = 318, kLoginAtY = 378;

class SystemPointer : public GameInWindow {
protected:
    // Whether the server shows a pointer picture now; a failed question
    // fails the test.
    bool Shows()
    {
        bool shows = true;
        EXPECT_TRUE(display.PointerShows(&shows)) << "the X server did not say which pointer it shows";
        return shows;
    }
};

TEST_P(SystemPointer, StaysHiddenOverAWindowThatOpenedUnderIt)
{
    ASSERT_TRUE(display.Xdotool({"mousemove", std::to_string(kInsideX), std::to_string(kInsideY)}));
    bool before = false;
    ASSERT_TRUE(display.PointerShows(&before));
    ASSERT_TRUE(before) << "the bare display shows its pointer";

    const std::string first = Start({});
    ASSERT_FALSE(first.empty()) << Output();
    SkipIntro();
    ASSERT_EQ(ShowsGolden(display, Golden("newpilot"), 40.0), "") << Output();
    EXPECT_FALSE(Shows()) << "after the intro, over the new-pilot dialog";
    EXPECT_EQ(Window(), first) << "the window was made anew";

    display.Type(Window(), "Ace");
    display.Key(Window(), "Return");
    ASSERT_EQ(ShowsGolden(display, Golden("login"), 10.0), "");
    ASSERT_TRUE(display.ClickAt(Window(), kLoginAtX, kLoginAtY));
    ASSERT_EQ(ShowsGolden(display, Golden("mainmenu"), 10.0), "");
    EXPECT_FALSE(Shows()) << "on the main menu";
    game.Stop();
}

INSTANTIATE_TEST_SUITE_P(Drivers, SystemPointer, ::testing::ValuesIn(kDrivers), DriverName);

} // namespace
