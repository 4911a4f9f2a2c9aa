// Two players on one display, each in a game program of their own, meet in
// a network game the way players do: through the front end, not the
// command line. The host goes from the main menu's radio to the
// multiplayer window's host page and starts the dogfight, choosing the
// Hurricane in the aircraft set-up; the second player adds the host's
// address to the address book, finds the game on the join page, joins it
// and chooses the Fw 190. Real X pointer clicks and keys (xdotool) all the
// way; each program's log names the type its player spawned as, and each
// window shows its cockpit display. The host, unfocused while the second
// player clicks through, keeps serving: the join, the upload of the
// joiner's stickers and the joiner's spawn all need its answers.
//
// One driver (gthal): two programs on two cores take about a minute, and
// the pictures of both drivers are held by the single-window scenes.
#include "WindowKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace frontendmatch {

using namespace windowkit;

struct MatchPoint {
    int x, y;
};
// The new-pilot dialog's name field and OK, the login's "Log in", the main
// menu's radio (the multiplayer item).
constexpr MatchPoint kNameField = {318, 320}, kNewPilotOk = {270, 352}, kLogIn = {318, 378};
constexpr MatchPoint kRadio = {375, 240};
// The multiplayer window's tabs, and the buttons that stand at one place
// on their pages: Start (host page) and Join (join page), Refresh.
constexpr MatchPoint kHostTab = {121, 108}, kJoinTab = {182, 108}, kAddressTab = {272, 108};
constexpr MatchPoint kStart = {481, 361}, kJoin = {481, 361}, kRefresh = {481, 272};
// The join page's first server, the address page's field and Add.
constexpr MatchPoint kFirstServer = {200, 150}, kAddressField = {405, 150}, kAdd = {360, 176};
// The aircraft set-up's rows (sorted by the names shown: the Focke-Wulf
// first) and its Done button.
constexpr MatchPoint kFw190Row = {185, 153}, kHurricaneRow = {185, 171}, kDone = {200, 379};

// Both windows side by side on the display.
constexpr int kGap = 10;
constexpr int kHostX = 0, kJoinerX = kWidth + kGap;
// In the half-size picture: the multiplayer window's host page, the join
// page's server list, the set-up's aircraft list (its preview turns with
// the real time the program ran) and the cockpit display's health gauge
// with the silhouette of the type flown (the world above it moves).
constexpr Area kHostPage = {40, 40, 280, 220};
constexpr Area kServerList = {40, 60, 280, 130};
constexpr Area kAircraftList = {56, 62, 184, 136};
constexpr Area kHealthGauge = {14, 180, 58, 228};
// Longer than the dogfight takes to load and open the set-up.
constexpr double kLoadSeconds = 60.0;
constexpr int kLoadingMs = 20000;
constexpr int kMatchPatienceMs = 90000;
constexpr double kPageSeconds = 10.0;
// How long a look at a window waits for the program to show one, and how
// often the intro's pictures are looked at.
constexpr double kLookSeconds = 1.0;
constexpr int kLookStepMs = 200;
// The intro's pictures: a window drawn at all is brighter than the first
// (its companies' movie on a dark night), which is darker than the second
// (the title against the evening sky) and the front end.
constexpr double kDrawn = 4.0, kTitleMovie = 60.0;
// Longer than the program takes to show its first movie, and the intro.
constexpr double kIntroSeconds = 40.0;

class FrontEndMatch : public GameInWindow {
protected:
    void SetUp() override
    {
        GameInWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The host's root takes the dogfight mode beside what it holds; the
        // joiner's has the aircraft and the mode.
        const std::string mode = toolrun::ReadAll(std::string(VO_DATA_DIR) + "/game/modes/Zovuravu.mode");
        ASSERT_FALSE(mode.empty());
        ASSERT_TRUE(toolrun::WriteFile(root.File("game/modes/Zovuravu.mode"), mode));
        ASSERT_TRUE(joinerRoot.Ok());
        ASSERT_TRUE(MakeDataRoot(joinerRoot, {"game/types/AirCraft.type", "game/modes/Zovuravu.mode"}));
    }
    int DisplayWidth() const override { return kWidth * 2 + kGap; }
    int DisplayHeight() const override { return kHeight + 40; }

    // A player's game program with the command line's lines; whether its
    // window came. Both windows have one title: each is found by its
    // process.
    bool StartPlayer(xsession::Child& program, const TempFolder& data, const std::vector<std::string>& lines)
    {
        std::vector<std::string> argv = GameCommand(data, GetParam().name);
        argv.push_back("log game.log");
        argv.insert(argv.end(), lines.begin(), lines.end());
        const std::vector<std::string> env = WindowEnvironment(display);
        for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
            if (!program.Start(argv, env, data.File("game.out")))
                return false;
            if (!display.FindWindowOf(program.Pid(), kWindowPatienceSeconds).empty())
                return true;
            // A fresh server that refused the connection is the machine's
            // fault, not the game's: started again.
            if (program.Running() || toolrun::ReadAll(data.File("game.out")).find(kNoX11) == std::string::npos)
                return false;
        }
        return false;
    }
    // The program's window, moved to its side of the display: the driver
    // makes it anew at each change of the screen mode, where the X server
    // puts a new window. Waits up to the seconds for one.
    std::string WindowOf(xsession::Child& program, int x, double seconds = kPageSeconds)
    {
        const std::string window = display.FindWindowOf(program.Pid(), seconds);
        int wx = 0, wy = 0, ww = 0, wh = 0;
        if (!window.empty() && display.Geometry(window, &wx, &wy, &ww, &wh) && (wx != x || wy != 0))
            display.MoveWindow(window, x, 0);
        return window;
    }
    // A click on the program's window. Clicks on one screen follow each
    // other at once (the program takes them in the order sent); a screen
    // that takes its time to come is waited for by its picture.
    bool ClickOn(xsession::Child& program, int x, MatchPoint p)
    {
        const std::string window = WindowOf(program, x);
        return !window.empty() && display.ClickAt(window, p.x, p.y);
    }
    // The window is found anew at each look: one found just before the
    // program made it anew would show nothing for the rest of the wait.
    std::string Shows(xsession::Child& program, int x, const std::string& golden, double seconds, Area area = kWhole)
    {
        return ShowsGoldenOf(display, [&] { return WindowOf(program, x, kLookSeconds); }, golden, seconds, area);
    }
    // Waits up to the seconds for the program's window to be brighter than
    // the level (the mean of its channels, 0 to 255); its last brightness
    // in *bright (-1 without a picture).
    bool WaitForBrightness(xsession::Child& program, int x, double level, double seconds, double* bright)
    {
        for (double t = 0; t < seconds; t += kLookStepMs / 1000.0) {
            std::string why;
            const std::vector<uint32_t> picture = Picture(display, WindowOf(program, x, kLookSeconds), &why);
            *bright = picture.empty() ? -1.0 : Brightness(picture);
            if (*bright > level)
                return true;
            Pause(kLookStepMs);
        }
        return false;
    }
    // Whether the program's window shows the golden picture at this look
    // (never while the goldens are written).
    bool ShowsNow(xsession::Child& program, int x, const std::string& golden)
    {
        std::string why;
        const std::vector<uint32_t> frame = Picture(display, WindowOf(program, x, kLookSeconds), &why);
        std::vector<uint32_t> expected;
        int w = 0, h = 0;
        if (Updating() || frame.empty() ||
            !drivertest::ReadTga(std::string(VO_TEST_SOURCE_DIR) + "/golden/" + golden + ".tga", expected, &w, &h) ||
            w != kWidth / 2 || h != kHeight / 2)
            return false;
        const std::vector<uint32_t> half = Halve(frame, kWidth, kHeight);
        return drivertest::Compare(half.data(), w, expected.data(), w, w, h, kTolerance).pixels <= kMaxDiffering;
    }
    // From the first start to the multiplayer window: the intro skipped,
    // the pilot named and logged in, the radio clicked.
    void ToTheMultiplayerWindow(xsession::Child& program, int x, const char* pilot)
    {
        // The two intro movies skipped, each once it plays: a key sent
        // before the program takes keys, or into a window it is about to
        // make anew, is lost. The first (the companies' movie on a dark
        // night) as soon as the window is drawn, the second (the title
        // against the evening sky) once the picture is that bright; a movie
        // that ended by itself meanwhile only shortens the wait, and no
        // key goes to the new-pilot dialog once it shows.
        double bright = 0.0;
        ASSERT_TRUE(WaitForBrightness(program, x, kDrawn, kIntroSeconds, &bright)) << "no movie: " << bright;
        if (bright <= kTitleMovie) {
            display.Key(WindowOf(program, x), "Escape");
            ASSERT_TRUE(WaitForBrightness(program, x, kTitleMovie, kIntroSeconds, &bright)) << "no title: " << bright;
        }
        if (!ShowsNow(program, x, Golden("newpilot")))
            display.Key(WindowOf(program, x), "Escape");
        ASSERT_EQ(Shows(program, x, Golden("newpilot"), 40.0), "");
        ASSERT_TRUE(ClickOn(program, x, kNameField));
        ASSERT_TRUE(display.Type(WindowOf(program, x), pilot));
        ASSERT_TRUE(ClickOn(program, x, kNewPilotOk));
        ASSERT_EQ(Shows(program, x, Golden("login"), kPageSeconds), "");
        ASSERT_TRUE(ClickOn(program, x, kLogIn));
        ASSERT_EQ(Shows(program, x, Golden("mainmenu"), kPageSeconds), "");
        ASSERT_TRUE(ClickOn(program, x, kRadio));
        ASSERT_EQ(Shows(program, x, Golden("joinpage_window"), kPageSeconds, kMultiplayerTitleAndTabs), "");
    }
    std::string Log(const TempFolder& data) const { return toolrun::ReadAll(data.File("game.log")); }
    std::string Out(const TempFolder& data) const { return toolrun::ReadAll(data.File("game.out")); }
    // Waits up to ms for the text in the program's log.
    bool LogShows(const TempFolder& data, const std::string& text, int ms) const
    {
        for (int waited = 0; waited <= ms; waited += 250) {
            if (Log(data).find(text) != std::string::npos)
                return true;
            Pause(250);
        }
        return false;
    }
    // The "hosting on UDP port N" line's port, or "".
    std::string HostedPort() const
    {
        const std::string prefix = "hosting on UDP port ";
        const std::string out = Out(root);
        const size_t at = out.find(prefix);
        const size_t nl = at == std::string::npos ? at : out.find('\n', at);
        return nl == std::string::npos ? std::string() : out.substr(at + prefix.size(), nl - at - prefix.size());
    }

    TempFolder joinerRoot;
    xsession::Child joiner;
};

TEST_P(FrontEndMatch, TwoPlayersHostAndJoinThroughTheFrontEndAndFlyTheTypesTheyChose)
{
    // Any free port: the host says which, and the joiner asks there.
    ASSERT_TRUE(StartPlayer(game, root, {"--port", "0"})) << Out(root);
    ToTheMultiplayerWindow(game, kHostX, "Ace");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ClickOn(game, kHostX, kHostTab));
    EXPECT_EQ(Shows(game, kHostX, Golden("match_hostpage"), kPageSeconds, kHostPage), "");
    ASSERT_TRUE(ClickOn(game, kHostX, kStart));
    // Written anew, the picture is taken once the loading has surely ended.
    if (Updating())
        Pause(kLoadingMs);
    ASSERT_EQ(Shows(game, kHostX, Golden("match_aircraft"), kLoadSeconds, kAircraftList), "") << Log(root);
    ASSERT_TRUE(ClickOn(game, kHostX, kHurricaneRow));
    ASSERT_TRUE(ClickOn(game, kHostX, kDone));
    EXPECT_TRUE(LogShows(root, "Spawning player 'Ace' (1) as a AcHurricane", kMatchPatienceMs)) << Log(root);
    const std::string port = HostedPort();
    ASSERT_NE(port, "") << Out(root);

    // The second player, while the host's window has lost the focus.
    ASSERT_TRUE(StartPlayer(joiner, joinerRoot, {"--port", port})) << Out(joinerRoot);
    ToTheMultiplayerWindow(joiner, kJoinerX, "Bee");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kAddressTab));
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kAddressField));
    ASSERT_TRUE(display.Type(WindowOf(joiner, kJoinerX), "127.0.0.1"));
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kAdd));
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kJoinTab));
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kRefresh));
    EXPECT_EQ(Shows(joiner, kJoinerX, Golden("match_joinpage"), kPageSeconds, kServerList), "");
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kFirstServer));
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kJoin));
    if (Updating())
        Pause(kLoadingMs);
    ASSERT_EQ(Shows(joiner, kJoinerX, Golden("match_aircraft"), kLoadSeconds, kAircraftList), "")
        << Log(joinerRoot);
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kFw190Row));
    ASSERT_TRUE(ClickOn(joiner, kJoinerX, kDone));
    EXPECT_TRUE(LogShows(joinerRoot, "Spawning player 'Bee' (2) as a AcFw190", kMatchPatienceMs))
        << Log(joinerRoot);

    // The host served the join and the joiner's spawn without the focus.
    EXPECT_TRUE(LogShows(root, "NfPlayer-Create(2): Remote", kMatchPatienceMs)) << Log(root);
    EXPECT_TRUE(game.Running());
    EXPECT_TRUE(joiner.Running());
    for (const std::string& text : {Log(root), Out(root), Log(joinerRoot), Out(joinerRoot)})
        EXPECT_EQ(text.find("Data error"), std::string::npos) << text;
    // Each window shows its own aircraft's cockpit display.
    EXPECT_EQ(Shows(game, kHostX, Golden("match_host_flying"), kPageSeconds, kHealthGauge), "");
    EXPECT_EQ(Shows(joiner, kJoinerX, Golden("match_joiner_flying"), kPageSeconds, kHealthGauge), "");
    joiner.Stop();
    game.Stop();
}

INSTANTIATE_TEST_SUITE_P(Drivers, FrontEndMatch, ::testing::Values(Driver{"gthal"}), DriverName);

} // namespace frontendmatch
} // namespace
