// The join page as a player meets it in a real window, through both render
// drivers: a host whose game and level names are as long as the host page
// and the house editor let them be, listed at 127.0.0.1 and chosen with real
// pointer clicks; the server list's row shows its cut marks, the
// information box its rows with the scroll bar beside them, and a real drag
// of the bar's thumb scrolls the rows to their end. Both pictures against
// golden images of the list and the box.
#include "HostedLevelKit.h"
#include "WindowKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace windowkit;

constexpr int kJoinHostPatienceMs = 120000;
// Outer bounds of the waits for a screen: each ends as soon as the screen
// shows, so only a program that never gets there takes this long.
constexpr double kJoinGoldenSeconds = 60.0;
// The longest level name the house editor saves (50) and the longest game
// name the host page takes (32).
const std::string kJoinLongLevel = "a_level_named_as_long_as_the_house_editor_lets_it_";
const std::string kJoinLongGame(32, 'W');
// The server list and the information box on the half-size picture, and
// the list alone.
constexpr Area kJoinListAndInformation = {40, 60, 300, 200};
constexpr Area kJoinServerList = {40, 60, 280, 100};
// On the game's 640 x 480 screen: the main menu's radio; the multiplayer
// window's tabs, the address field and its Add button, Refresh and the
// first server's row.
constexpr int kRadioX = 384, kRadioY = 230;
constexpr int kAddressTabX = 270, kJoinTabX = 183, kTabY = 108;
constexpr int kAddressX = 380, kAddressY = 152, kAddX = 340, kAddY = 172;
constexpr int kRefreshX = 480, kRefreshY = 265, kFirstServerX = 200, kFirstServerY = 152;
// The information box's scroll bar: its thumb at the top, and a point below
// the box's last row the drag goes to.
constexpr int kThumbX = 420, kThumbY = 278, kDragToY = 400;
constexpr int kDragSteps = 8;

class JoinPageWindow : public GameInWindow {
protected:
    // A headless host on the null driver with the long names, playing the
    // long level; its port, or "".
    std::string StartLongHost()
    {
        if (!hostRoot.Ok() || !MakeDataRoot(hostRoot, {"game/types/AirCraft.type", "game/modes/Zovuravu.mode"}))
            return "";
        hostedlevel::Save(hostRoot, kJoinLongLevel);
        if (::testing::Test::HasFatalFailure())
            return "";
        // The lines the host page runs.
        if (!host.Start({VO_GAME, "--data", hostRoot.Path(), "--headless", "--driver", "gtnull", "--port", "0",
                         "log game.log", "set playername Hoster", "set playertype AcHurricane",
                         "set force_mission false", "sets gamename " + kJoinLongGame,
                         "sets userlevel " + kJoinLongLevel, "set mission Multiplayer", "set network true", "server",
                         "mode Zovuravu"},
                        {}, hostRoot.File("game.out")))
            return "";
        const std::string out = hostRoot.File("game.out"), log = hostRoot.File("game.log");
        for (int waited = 0; waited <= kJoinHostPatienceMs; waited += 100) {
            const std::string text = toolrun::ReadAll(out);
            const size_t at = text.find("hosting on UDP port ");
            const size_t nl = at == std::string::npos ? at : text.find('\n', at);
            if (nl != std::string::npos && toolrun::ReadAll(log).find("INFO: Player 1 activate") != std::string::npos)
                return text.substr(at + 20, nl - at - 20);
            if (!host.Running())
                return "";
            Pause(100);
        }
        return "";
    }
    bool Click(int x, int y) { return display.ClickAt(Window(), x, y); }

    TempFolder hostRoot;
    xsession::Child host;
};

} // namespace

TEST_P(JoinPageWindow, TheLongestNamesAreListedAndTheirRowsScrollWithARealDragOfTheBar)
{
    const std::string port = StartLongHost();
    ASSERT_NE(port, "") << toolrun::ReadAll(hostRoot.File("game.out")) << toolrun::ReadAll(hostRoot.File("game.log"));
    ASSERT_FALSE(Start({"--port", port}).empty()) << Output();
    // Each screen that takes its time to come (a dialog, the main menu, the
    // multiplayer window, the host's answer to the refresh) is waited for
    // before the next click: on a loaded machine a click sent sooner went
    // to the screen before it.
    ASSERT_NO_FATAL_FAILURE(ToTheMainMenuByKeys(kJoinGoldenSeconds));
    ASSERT_TRUE(Click(kRadioX, kRadioY));
    ASSERT_EQ(ShowsGolden(display, Golden("joinpage_window"), kJoinGoldenSeconds, kMultiplayerTitleAndTabs), "")
        << Output();
    // Clicks on one window, each in the order sent: no screen comes
    // between them.
    ASSERT_TRUE(Click(kAddressTabX, kTabY));
    ASSERT_TRUE(Click(kAddressX, kAddressY));
    display.Type(Window(), "127.0.0.1");
    ASSERT_TRUE(Click(kAddX, kAddY));
    ASSERT_TRUE(Click(kJoinTabX, kTabY));
    ASSERT_TRUE(Click(kRefreshX, kRefreshY));
    // The host answered: its row is listed.
    ASSERT_TRUE(display.MoveTo(Window(), 600, 20));
    ASSERT_EQ(ShowsGolden(display, Golden("joinpage_listed"), kJoinGoldenSeconds, kJoinServerList), "")
        << Output();
    ASSERT_TRUE(Click(kFirstServerX, kFirstServerY));
    // The pointer rests away from the list and the box.
    ASSERT_TRUE(display.MoveTo(Window(), 600, 20));
    EXPECT_EQ(ShowsGolden(display, Golden("joinpage_long"), kJoinGoldenSeconds, kJoinListAndInformation), "")
        << Output();

    // The thumb dragged down the bar as a hand does it: pressed, moved in
    // steps, let go.
    ASSERT_TRUE(display.MoveTo(Window(), kThumbX, kThumbY));
    Pause(300);
    ASSERT_TRUE(display.Xdotool({"mousedown", "1"}));
    for (int i = 1; i <= kDragSteps; ++i) {
        Pause(60);
        ASSERT_TRUE(display.MoveTo(Window(), kThumbX, kThumbY + (kDragToY - kThumbY) * i / kDragSteps));
    }
    Pause(120);
    ASSERT_TRUE(display.Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(display.MoveTo(Window(), 600, 20));
    EXPECT_EQ(ShowsGolden(display, Golden("joinpage_long_scrolled"), kJoinGoldenSeconds, kJoinListAndInformation),
              "")
        << Output();
    game.Stop();
    host.Stop();
}

INSTANTIATE_TEST_SUITE_P(Drivers, JoinPageWindow, ::testing::ValuesIn(kDrivers), DriverName);
