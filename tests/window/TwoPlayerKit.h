#pragma once
// Two players on one display, each in a game program of their own and a
// data root of their own, their windows side by side: the host's at the
// left, the joiner's right of it. Each program's window is told from the
// other's by its process, and found anew at each look (a driver makes it
// anew at each change of the screen mode, where the X server puts a new
// window).
#include "WindowKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace twoplayer {

using namespace windowkit;

struct Point {
    int x, y;
};
// The new-pilot dialog's name field and OK, the login's "Log in", the main
// menu's radio (the multiplayer item).
constexpr Point kNameField = {318, 320}, kNewPilotOk = {270, 352}, kLogIn = {318, 378};
constexpr Point kRadio = {375, 240};

// Both windows side by side on the display.
constexpr int kGap = 10;
constexpr int kHostX = 0, kJoinerX = kWidth + kGap;
// How long a screen of the front end takes to come.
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

class TwoPlayers : public GameInWindow {
protected:
    void SetUp() override
    {
        GameInWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(joinerRoot.Ok());
        // The host's root takes the dogfight mode beside what it holds; the
        // joiner's has the aircraft and the mode.
        const std::string mode = toolrun::ReadAll(std::string(VO_DATA_DIR) + "/game/modes/Zovuravu.mode");
        ASSERT_FALSE(mode.empty());
        ASSERT_TRUE(toolrun::WriteFile(root.File("game/modes/Zovuravu.mode"), mode));
        ASSERT_TRUE(MakeDataRoot(joinerRoot, {"game/types/AirCraft.type", "game/modes/Zovuravu.mode"}));
    }
    int DisplayWidth() const override { return kWidth * 2 + kGap; }
    int DisplayHeight() const override { return kHeight + 40; }

    // A player's game program with the command line's lines; whether its
    // window came.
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
    // The program's window, moved to its side of the display. Waits up to
    // the seconds for one.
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
    bool ClickOn(xsession::Child& program, int x, Point p)
    {
        const std::string window = WindowOf(program, x);
        return !window.empty() && display.ClickAt(window, p.x, p.y);
    }
    bool KeyOn(xsession::Child& program, int x, const char* key)
    {
        const std::string window = WindowOf(program, x);
        return !window.empty() && display.Key(window, key);
    }
    bool TypeOn(xsession::Child& program, int x, const char* text)
    {
        const std::string window = WindowOf(program, x);
        return !window.empty() && display.Type(window, text);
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
    // From the first start to the main menu: the intro skipped, the pilot
    // named and logged in. Call it under ASSERT_NO_FATAL_FAILURE.
    void ToTheMainMenu(xsession::Child& program, int x, const char* pilot)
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
            // The title, or the dialog already when the title movie ended
            // by itself on a loaded machine (the dialog is darker than it).
            bool title = false, dialog = false;
            for (double t = 0; t < kIntroSeconds && !title && !dialog; t += kLookStepMs / 1000.0) {
                title = WaitForBrightness(program, x, kTitleMovie, kLookStepMs / 1000.0, &bright);
                dialog = !title && ShowsNow(program, x, Golden("newpilot"));
            }
            ASSERT_TRUE(title || dialog) << "no title: " << bright;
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
    }
    // From the first start to the multiplayer window: the main menu's
    // radio clicked.
    void ToTheMultiplayerWindow(xsession::Child& program, int x, const char* pilot)
    {
        ASSERT_NO_FATAL_FAILURE(ToTheMainMenu(program, x, pilot));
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
    // The "hosting on UDP port N" line's port of the host's output, or "".
    std::string HostedPort() const
    {
        const std::string prefix = "hosting on UDP port ";
        const std::string out = Out(root);
        const size_t at = out.find(prefix);
        const size_t nl = at == std::string::npos ? at : out.find('\n', at);
        return nl == std::string::npos ? std::string() : out.substr(at + prefix.size(), nl - at - prefix.size());
    }

    // The host plays in the fixture's game program and root.
    TempFolder joinerRoot;
    xsession::Child joiner;
};

} // namespace twoplayer
