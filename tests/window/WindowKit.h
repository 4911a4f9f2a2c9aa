#pragma once
// What the window tests share: a data root of the test's own, the game
// program started in a window of the test's display with a driver, the
// window's picture at half size, and the wait for a picture like a golden
// image. The world moves with the real time the program ran, so pictures
// are compared at half size and a share of their pixels may differ; what
// this catches is a picture gone wrong: white boxes for pictures a driver
// refused, a missing window, texts off their places.
#include "XSession.h"

#include "TempFolder.h"
#include "drivers/DriverTestUtil.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace windowkit {

constexpr int kWidth = xsession::Display::kGameWidth, kHeight = xsession::Display::kGameHeight;
constexpr const char* kTitle = "Vorlane Wingbrawl";
// A channel may be this far off...
constexpr int kTolerance = 40;
// ...in at most this share of the half-size picture's pixels (1 in 40, less
// than a 64 x 64 picture drawn as a white box).
constexpr int kMaxDiffering = (kWidth / 2) * (kHeight / 2) / 40;

struct Driver {
    const char* name;
};
inline const Driver kDrivers[] = {{"gthal"}, {"gtglide"}};

inline std::string DriverName(const ::testing::TestParamInfo<Driver>& info) { return info.param.name; }

inline void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A data root of links to the generated data, with the given type plug-ins
// and mode modules of the build's data (paths under the data root).
inline bool MakeDataRoot(const TempFolder& root,
                         const std::vector<std::string>& modules = {"game/types/AirCraft.type", "game/modes/Solo.mode"})
{
    for (const char* name : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "Graphics", "video", "Music"}) {
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        if (access(from.c_str(), F_OK) != 0 || symlink(from.c_str(), root.File(name).c_str()) != 0)
            return false;
    }
    if (!toolrun::MakeFolders(root.File("game/types")) || !toolrun::MakeFolders(root.File("game/modes")))
        return false;
    const std::string layouts = std::string(VO_DATA_DIR) + "/game/layout";
    if (symlink(layouts.c_str(), root.File("game/layout").c_str()) != 0)
        return false;
    for (const std::string& module : modules) {
        const std::string bytes = toolrun::ReadAll(std::string(VO_DATA_DIR) + "/" + module);
        if (bytes.empty() || !toolrun::WriteFile(root.File(module), bytes))
            return false;
    }
    return true;
}

// The picture at half size (each pixel the mean of four). Through plain
// pointers: the test programs are built unoptimised, where each index into
// a vector is a call, and a picture is halved twice a second while a test
// waits for it.
inline std::vector<uint32_t> Halve(const std::vector<uint32_t>& frame, int w, int h)
{
    assert(frame.size() >= size_t(w) * size_t(h));
    std::vector<uint32_t> half(size_t(w / 2) * size_t(h / 2));
    uint32_t* out = half.data();
    for (int y = 0; y < h / 2; ++y) {
        const uint32_t* top = frame.data() + size_t(y * 2) * size_t(w);
        const uint32_t* bottom = top + w;
        for (int x = 0; x < w / 2; ++x, top += 2, bottom += 2) {
            unsigned sum[3] = {0, 0, 0};
            for (const uint32_t p : {top[0], top[1], bottom[0], bottom[1]})
                for (int c = 0; c < 3; ++c)
                    sum[c] += (p >> (16 - 8 * c)) & 0xFF;
            *out++ = 0xFF000000u | (sum[0] / 4) << 16 | (sum[1] / 4) << 8 | sum[2] / 4;
        }
    }
    return half;
}

// The size of the window a picture is taken of: the game's screen unless
// a screen mode of another size was set.
struct Size {
    int w, h;
};
constexpr Size kGameSize = {kWidth, kHeight};

// The window's picture at full size; empty when there is none or it is
// not of the size.
inline std::vector<uint32_t> Picture(xsession::Display& display, const std::string& window, std::string* why,
                                     Size size = kGameSize)
{
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    if (window.empty() || !display.Capture(window, frame, &w, &h))
        return *why = "no picture of the window", std::vector<uint32_t>();
    if (w != size.w || h != size.h)
        return *why = "the window is " + std::to_string(w) + " x " + std::to_string(h), std::vector<uint32_t>();
    return frame;
}

// The mean of the picture's channels: a window not drawn yet is black.
inline double Brightness(const std::vector<uint32_t>& picture)
{
    double sum = 0;
    for (const uint32_t* p = picture.data(), *end = p + picture.size(); p != end; ++p)
        sum += double((*p >> 16 & 0xFF) + (*p >> 8 & 0xFF) + (*p & 0xFF)) / 3.0;
    return picture.empty() ? 0.0 : sum / double(picture.size());
}

inline bool Updating()
{
    const char* update = std::getenv("VO_UPDATE_GOLDEN");
    return update && *update && std::string(update) != "0";
}

// A rectangle of the half-size picture: x0 <= x < x1, y0 <= y < y1.
struct Area {
    int x0, y0, x1, y1;
};
constexpr Area kWhole = {0, 0, kWidth / 2, kHeight / 2};
// The multiplayer window's title and tabs, which show it has opened (the
// golden "joinpage_window": it opens on its join page).
constexpr Area kMultiplayerTitleAndTabs = {38, 34, 282, 60};
// The inside of the front end's message box, centred on the screen (the
// "Error" box of a joiner whose host ended the game).
constexpr Area kMessageBox = {80, 75, 240, 165};

inline bool Inside(const Area& area, int x, int y) { return x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1; }

// How many pixels of the area two half-size pictures of the width differ
// in by more than the tolerance.
inline int DifferingIn(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, const Area& area)
{
    int differing = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const uint32_t p = a[size_t(y) * size_t(width) + size_t(x)], q = b[size_t(y) * size_t(width) + size_t(x)];
            for (int s = 0; s < 24; s += 8)
                if (std::abs(int(p >> s & 0xFF) - int(q >> s & 0xFF)) > kTolerance) {
                    ++differing;
                    break;
                }
        }
    return differing;
}

// Writing a golden: pictures this far apart...
constexpr int kSettleStepMs = 500;
// ...that agree in the area this many times in a row, within the
// comparison's tolerance, show a screen that has finished opening. A
// loading screen holds still for a second or two while the next screen
// is made, so a shorter calm is not enough.
constexpr int kSettledSteps = 6;

// Waits up to the seconds for the window that find gives at each look (a
// program may make its window anew while the test waits) to show the
// golden picture in the area (outside it everything counts as matching); empty when it
// did, else how the last picture differed. Writing the goldens, the area
// of the drawn picture must first stop changing; one that never settles
// within the seconds is said on stderr and nothing is written.
inline std::string ShowsGoldenOf(xsession::Display& display, const std::function<std::string()>& find,
                                 const std::string& name, double seconds, Area area = kWhole, Size size = kGameSize)
{
    const int gw = size.w / 2, gh = size.h / 2;
    assert(area.x0 >= 0 && area.y0 >= 0 && area.x1 <= gw && area.y1 <= gh);
    std::string why = "no picture";
    std::vector<uint32_t> previous;
    int settled = 0;
    for (double t = 0; t < seconds; t += kSettleStepMs / 1000.0) {
        const std::vector<uint32_t> frame = Picture(display, find(), &why, size);
        if (!frame.empty() && Brightness(frame) > 4.0) {
            std::vector<uint32_t> half = Halve(frame, size.w, size.h);
            if (Updating()) {
                settled = !previous.empty() && DifferingIn(previous, half, gw, area) <= kMaxDiffering ? settled + 1 : 0;
                previous = half;
                if (settled >= kSettledSteps)
                    return drivertest::CompareGolden(VO_TEST_SOURCE_DIR, name.c_str(), half.data(), gw, gw, gh);
                why = "the picture never stopped changing";
            } else {
                std::vector<uint32_t> golden;
                int w = 0, h = 0;
                if (drivertest::ReadTga(std::string(VO_TEST_SOURCE_DIR) + "/golden/" + name + ".tga", golden, &w,
                                        &h) &&
                    w == gw && h == gh)
                    for (int y = 0; y < gh; ++y)
                        for (int x = 0; x < gw; ++x)
                            if (!Inside(area, x, y))
                                half[size_t(y) * size_t(gw) + size_t(x)] = golden[size_t(y) * size_t(gw) + size_t(x)];
                why = drivertest::CompareGolden(VO_TEST_SOURCE_DIR, name.c_str(), half.data(), gw, gw, gh, kTolerance,
                                                kMaxDiffering);
                if (why.empty())
                    return why;
            }
        } else if (!frame.empty()) {
            why = "the window is black";
            previous.clear();
            settled = 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kSettleStepMs));
    }
    if (Updating())
        std::fprintf(stderr, "%s: not written, the window's picture did not settle in %.1f s: %s\n", name.c_str(),
                     seconds, why.c_str());
    return why;
}

// The same for a window, or for the display's game window found anew at
// each look when none is named (the drivers make it anew when they set
// the screen mode).
inline std::string ShowsGoldenIn(xsession::Display& display, const std::string& window, const std::string& name,
                                 double seconds, Area area = kWhole, Size size = kGameSize)
{
    return ShowsGoldenOf(
        display, [&display, &window] { return window.empty() ? display.FindWindow(kTitle, 10.0) : window; }, name,
        seconds, area, size);
}

// The same for the one game window of the display.
inline std::string ShowsGolden(xsession::Display& display, const std::string& name, double seconds,
                               Area area = kWhole, Size size = kGameSize)
{
    return ShowsGoldenIn(display, std::string(), name, seconds, area, size);
}

// How long a started game has to show its window, and how often a start
// that found no X server is made.
constexpr int kWindowPatienceSeconds = 60;
constexpr int kStartAttempts = 3;
// SDL's words for an X server that refused the connection.
constexpr const char* kNoX11 = "x11 not available";

// The environment of a game program in a window of the display. CTest
// gives every test SDL's dummy video; this one needs the X window. On a
// virtual X server SDL would hand each frame to OpenGL, which there is
// Mesa's software renderer: the same pixels reach the window through the X
// server's shared memory instead, for about an eighth less processor time
// a window test (the program draws and shows its frame the same way).
inline std::vector<std::string> WindowEnvironment(const xsession::Display& display)
{
    return {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "VO_HEADLESS=0",
            "SDL_FRAMEBUFFER_ACCELERATION=0"};
}

// How many threads a window test's game program draws on. A window test
// claims one processor beside the others running at once, and a program
// drawing on a thread per core of the machine, each waiting on the others
// for every frame, took about a quarter more processor time a test for the
// same pictures: most tests draw on the program's own thread. One keeps
// the player's threads, so that a real window shows frames the drawing
// threads made; RasterThreadsRun holds their pictures against one thread's.
enum class DrawingThreads {
    kOne,     // "--threads 1"
    kMachine, // the game's own choice: one a core
};

// The game program's command in a window test, before its own lines: the
// data root, the driver and the drawing threads.
inline std::vector<std::string> GameCommand(const TempFolder& data, const char* driver,
                                            DrawingThreads threads = DrawingThreads::kOne)
{
    std::vector<std::string> argv = {VO_GAME, "--data", data.Path(), "--driver", driver};
    if (threads == DrawingThreads::kOne)
        argv.insert(argv.end(), {"--threads", "1"});
    return argv;
}

// How a started program's window is told from others on the display.
enum class WindowOf {
    kTitle,   // the first shown window of the title
    kProcess, // the first shown window of the program's own process
};

// Starts the program (argv, with the extra environment lines) in a window
// of the display, its output to the file out; the id of its window, or ""
// when none came. A server that dropped the game's connection (SDL says
// "x11 not available") failed the machine's part, not the game's: that
// start is made again. The display's server no longer resets between
// clients, which was what dropped them.
inline std::string StartInWindow(xsession::Display& display, xsession::Child& program,
                                 const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                 const std::string& out, WindowOf find = WindowOf::kTitle,
                                 const std::string& title = kTitle)
{
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        if (!program.Start(argv, env, out))
            return std::string();
        for (int waited = 0; waited < kWindowPatienceSeconds; ++waited) {
            const std::string id = find == WindowOf::kProcess ? display.FindWindowOf(program.Pid(), 1.0)
                                                              : display.FindWindow(title.c_str(), 1.0);
            if (!id.empty())
                return id;
            if (!program.Running())
                break;
        }
        if (program.Running() || toolrun::ReadAll(out).find(kNoX11) == std::string::npos)
            return std::string();
    }
    return std::string();
}

// The login's "Log in" on the game's 640 x 480 screen.
constexpr int kLogInX = 318, kLogInY = 378;

// A test of the game program in a window of the test's display, with each
// render driver as its parameter.
class GameInWindow : public ::testing::TestWithParam<Driver> {
protected:
    void SetUp() override
    {
        const std::string lacking = display.Open(DisplayWidth(), DisplayHeight());
        if (!lacking.empty())
            GTEST_SKIP() << lacking;
        ASSERT_TRUE(root.Ok());
        ASSERT_TRUE(MakeDataRoot(root));
    }
    // The display's size; a test of two windows side by side takes more.
    virtual int DisplayWidth() const { return kWidth; }
    virtual int DisplayHeight() const { return kHeight; }

    // The game in a window on the display with the command line's lines;
    // its window id, or "".
    std::string Start(const std::vector<std::string>& lines, DrawingThreads threads = DrawingThreads::kOne)
    {
        return StartIn(game, root, "game", lines, kTitle, {}, threads);
    }
    // Another game program (of a second player, say) in the data root of
    // its own, output and log named after name, with the extra environment
    // lines.
    std::string StartIn(xsession::Child& program, const TempFolder& data, const std::string& name,
                        const std::vector<std::string>& lines, const std::string& title = kTitle,
                        const std::vector<std::string>& extraEnv = {},
                        DrawingThreads threads = DrawingThreads::kOne)
    {
        std::vector<std::string> argv = GameCommand(data, GetParam().name, threads);
        argv.push_back("log " + name + ".log");
        argv.insert(argv.end(), lines.begin(), lines.end());
        std::vector<std::string> env = WindowEnvironment(display);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        return StartInWindow(display, program, argv, env, data.File(name + ".out"), WindowOf::kTitle, title);
    }
    // The two intro movies skipped.
    void SkipIntro()
    {
        Pause(1500);
        display.Key(Window(), "Escape");
        Pause(1500);
        display.Key(Window(), "Escape");
        Pause(500);
    }
    // From the first start to the main menu: the intro skipped, the first
    // pilot named by keys and logged in with a click on "Log in". Each
    // screen (the new-pilot dialog, the login, the menu) is waited for up to
    // the seconds before the next key or click: on a loaded machine a key
    // sent after a fixed pause went to the screen before. Fails the test
    // when one does not come (call it under ASSERT_NO_FATAL_FAILURE).
    void ToTheMainMenuByKeys(double seconds)
    {
        SkipIntro();
        ASSERT_EQ(ShowsGolden(display, Golden("newpilot"), seconds), "") << Output();
        display.Type(Window(), "Ace");
        display.Key(Window(), "Return");
        ASSERT_EQ(ShowsGolden(display, Golden("login"), seconds), "") << Output();
        ASSERT_TRUE(display.ClickAt(Window(), kLogInX, kLogInY));
        ASSERT_EQ(ShowsGolden(display, Golden("mainmenu"), seconds), "") << Output();
    }
    std::string Window() { return display.FindWindow(kTitle, 10.0); }
    std::string Golden(const char* scene) const { return std::string("window_") + scene + "_" + GetParam().name; }
    std::string Output() const { return toolrun::ReadAll(root.File("game.out")); }

    xsession::Display display;
    TempFolder root;
    xsession::Child game;
};

} // namespace windowkit
