// The README's command-line host and joiner, each in a real X window
// (Xvfb): neither shows the intro, the main menu or a pilot dialog; the
// joiner, who has no pilot, joins under the default pilot name; both take
// their aircraft with the choice window's "Done" as a player does, and each
// window then shows the other player's aircraft with its name over it. The
// host gives the level's starts out in turn, so the two take the living
// room's first two starts, which face each other. The joiner draws
// through the other driver, as a stranger's machine may; when the host
// quits, the joiner is taken back to the front end, where a box says that
// the host ended the game.
#include "WindowKit.h"
#include "platform/net/UdpSocket.h"
#include "voengine/net/LossyRelay.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace windowkit;

constexpr int kMatchWidth = kWidth, kMatchHeight = kHeight;
// The joiner's window stands right of the host's.
constexpr int kJoinerLeft = kMatchWidth + 20;
constexpr int kMatchPatienceMs = 120000;
// How often, and how far apart, the two windows are looked for.
constexpr int kPlaceTries = 40;
constexpr int kPlacePauseMs = 250;
// The aircraft choice window's "Done" button, and how long a window given
// the focus takes to take input again.
constexpr int kDoneX = 233, kDoneY = 379;
constexpr int kFocusMs = 1000;
// How long after both took their aircraft each must have seen the other's.
constexpr int kSightPatienceMs = 30000;
// Mean of a window's channels above which it shows more than black.
constexpr double kLitBrightness = 10.0;
constexpr const char* kMenuShownLine = "Ingame::Disable";
// The rows of the picture above the instruments and the messages.
constexpr int kViewRows = 340;
// The name over an aircraft is drawn in pure white, one short line: the
// default pilot name "Pilot" is some 60 x 14 pixels, more than a hundred
// of them white, its letters a few pixels apart. The windows' texts are
// white too, but many lines; a lamp or a lit wall is a white patch that
// fills its bounds (a name fills less than three fifths of them).
constexpr uint32_t kNameColour = 0xFFFFFFu;
constexpr int kLeastNamePixels = 100;
constexpr int kMostNameWidth = 100, kMostNameHeight = 20;
constexpr int kNameGap = 8;
constexpr int kMostNameFillMultiplier = 3, kMostNameFillDivisor = 5;
// The name stands this far above the aircraft's middle; the aircraft, a few
// metres off, fills some pixels around it that are not all of one colour.
constexpr int kNameRaise = 12;
constexpr int kAircraftReach = 16;
constexpr int kLeastAircraftSpread = 40;
// The README match's joiner draws through the driver the host does not.
constexpr const char* kOtherDriver = "gtglide";
// How long the joiner takes to show the front end's box once the host
// quit.
constexpr double kHostEndedSeconds = 20.0;

// Waits up to ms for text in the file; whether it came.
bool LogShows(const std::string& path, const std::string& text, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (toolrun::ReadAll(path).find(text) != std::string::npos)
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The "hosting on UDP port N" line's port, waiting up to ms; "" when none.
std::string HostedPort(const std::string& out, int ms)
{
    const std::string prefix = "hosting on UDP port ";
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const std::string text = toolrun::ReadAll(out);
        const size_t at = text.find(prefix);
        const size_t nl = at == std::string::npos ? at : text.find('\n', at);
        if (nl != std::string::npos)
            return text.substr(at + prefix.size(), nl - at - prefix.size());
        if (std::chrono::steady_clock::now() > end)
            return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// A run of the name's colour in a window's view: its pixels joined where
// they stand within kNameGap of each other (the letters of a name), and
// their bounds.
struct WhiteCluster {
    int pixels = 0;
    int x0 = kMatchWidth, y0 = kViewRows, x1 = -1, y1 = -1;
};

// The white clusters of the window's part of the screen's picture (its
// left edge at left, its top at the screen's).
std::vector<WhiteCluster> WhiteClusters(const std::vector<uint32_t>& screen, int screenWidth, int left)
{
    std::vector<uint8_t> white(size_t(kMatchWidth) * size_t(kViewRows), 0);
    for (int y = 0; y < kViewRows; ++y)
        for (int x = 0; x < kMatchWidth; ++x)
            white[size_t(y) * size_t(kMatchWidth) + size_t(x)] =
                (screen[size_t(y) * size_t(screenWidth) + size_t(left + x)] & 0xFFFFFFu) == kNameColour ? 1 : 0;
    std::vector<WhiteCluster> clusters;
    std::vector<size_t> todo;
    for (size_t start = 0; start < white.size(); ++start) {
        if (white[start] != 1)
            continue;
        WhiteCluster c;
        white[start] = 2;
        todo.assign(1, start);
        while (!todo.empty()) {
            const int x = int(todo.back() % size_t(kMatchWidth)), y = int(todo.back() / size_t(kMatchWidth));
            todo.pop_back();
            ++c.pixels;
            c.x0 = std::min(c.x0, x);
            c.y0 = std::min(c.y0, y);
            c.x1 = std::max(c.x1, x);
            c.y1 = std::max(c.y1, y);
            for (int ny = std::max(0, y - kNameGap); ny <= std::min(kViewRows - 1, y + kNameGap); ++ny)
                for (int nx = std::max(0, x - kNameGap); nx <= std::min(kMatchWidth - 1, x + kNameGap); ++nx) {
                    const size_t at = size_t(ny) * size_t(kMatchWidth) + size_t(nx);
                    if (white[at] == 1) {
                        white[at] = 2;
                        todo.push_back(at);
                    }
                }
        }
        clusters.push_back(c);
    }
    return clusters;
}

// Whether a cluster is a name: one short line of letters, not a lamp's or
// a lit wall's patch (which fills its bounds).
bool IsName(const WhiteCluster& c)
{
    const int w = c.x1 - c.x0 + 1, h = c.y1 - c.y0 + 1;
    return c.pixels >= kLeastNamePixels && w <= kMostNameWidth && h <= kMostNameHeight &&
           c.pixels * kMostNameFillDivisor <= w * h * kMostNameFillMultiplier;
}

// Whether the window's picture shows a name over an aircraft: a cluster
// that is a name, and below its start (where the aircraft's middle is
// projected) a patch of many colours, the aircraft against the room.
bool ShowsNamedAircraft(const std::vector<uint32_t>& screen, int screenWidth, int left)
{
    for (const WhiteCluster& name : WhiteClusters(screen, screenWidth, left)) {
        if (!IsName(name))
            continue;
        const int cx = name.x0, cy = name.y1 + kNameRaise / 2;
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (int y = std::max(0, cy - kAircraftReach); y < std::min(kViewRows, cy + kAircraftReach); ++y)
            for (int x = std::max(0, cx - kAircraftReach); x < std::min(kMatchWidth, cx + kAircraftReach); ++x) {
                const uint32_t p = screen[size_t(y) * size_t(screenWidth) + size_t(left + x)];
                if ((p & 0xFFFFFFu) == kNameColour)
                    continue;
                for (int c = 0; c < 3; ++c) {
                    const int v = int(p >> (16 - 8 * c) & 0xFF);
                    lo[c] = std::min(lo[c], v);
                    hi[c] = std::max(hi[c], v);
                }
            }
        if (hi[0] - lo[0] + hi[1] - lo[1] + hi[2] - lo[2] >= kLeastAircraftSpread)
            return true;
    }
    return false;
}

class CommandLineMatch : public GameInWindow {
protected:
    void SetUp() override
    {
        GameInWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(joinerRoot.Ok());
        const std::vector<std::string> modules = {"game/types/AirCraft.type", "game/modes/Zovuravu.mode"};
        ASSERT_TRUE(MakeDataRoot(hostRoot, modules));
        ASSERT_TRUE(MakeDataRoot(joinerRoot, modules));
    }
    // Both windows side by side.
    int DisplayWidth() const override { return kJoinerLeft + kMatchWidth; }
    int DisplayHeight() const override { return kMatchHeight + 40; }

    // The README's lines of the program in a window of the display,
    // drawing through the driver (the test's when none is named).
    std::string Launch(xsession::Child& program, const TempFolder& data, const std::vector<std::string>& lines,
                       WindowOf find, const char* driver = nullptr)
    {
        std::vector<std::string> argv = {VO_GAME, "--data", data.Path(), "--driver",
                                         driver != nullptr ? driver : GetParam().name};
        argv.insert(argv.end(), lines.begin(), lines.end());
        return StartInWindow(display, program, argv, WindowEnvironment(display), data.File("game.out"), find);
    }

    // The host's window at the left of the display, the joiner's right of
    // it, as their programs' shown windows of the title (a program's
    // window is made anew as its driver sets the screen mode, and told
    // from the other's by its process); whether both were found.
    bool PlaceWindows(std::string* hostWindow, std::string* joinerWindow)
    {
        const std::string xdotool = xsession::FindProgram("xdotool");
        for (int tries = 0; tries < kPlaceTries; ++tries, Pause(kPlacePauseMs)) {
            hostWindow->clear();
            joinerWindow->clear();
            const std::string ids =
                xsession::Run({xdotool, "search", "--onlyvisible", "--name", kTitle}, display.Name());
            for (size_t at = 0; at < ids.size();) {
                const size_t nl = ids.find('\n', at);
                const std::string id = ids.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
                at = nl == std::string::npos ? ids.size() : nl + 1;
                const std::string pid = xsession::Run({xdotool, "getwindowpid", id}, display.Name());
                if (!pid.empty() && std::atoi(pid.c_str()) == host.Pid())
                    *hostWindow = id;
                else if (!pid.empty() && std::atoi(pid.c_str()) == joiner.Pid())
                    *joinerWindow = id;
            }
            if (!hostWindow->empty() && !joinerWindow->empty())
                return display.Xdotool({"windowmove", *hostWindow, "0", "0"}) &&
                       display.Xdotool({"windowmove", *joinerWindow, std::to_string(kJoinerLeft), "0"});
        }
        return false;
    }

    TempFolder hostRoot, joinerRoot;
    xsession::Child host, joiner;
};

} // namespace

TEST_P(CommandLineMatch, TheReadmeHostAndJoinerPlayWithoutIntroOrLoginAndSeeEachOthersAircraft)
{
    // The README's host, giving the starts out in turn.
    ASSERT_NE(Launch(host, hostRoot,
                     {"--port", "0", "log game.log", "set playertype AcHurricane", "set network true",
                      "set gamename Ace", "set maxplayers 4", "set userlevel dogfight",
                      "set dogfight_startorder turn", "set mission Multiplayer", "server", "mode Zovuravu"},
                     WindowOf::kTitle),
              "")
        << toolrun::ReadAll(hostRoot.File("game.out"));
    const std::string port = HostedPort(hostRoot.File("game.out"), kMatchPatienceMs);
    ASSERT_NE(port, "") << toolrun::ReadAll(hostRoot.File("game.out"));
    ASSERT_TRUE(LogShows(hostRoot.File("game.log"), "INFO: Player 1 activate", kMatchPatienceMs))
        << toolrun::ReadAll(hostRoot.File("game.log"));

    // The README's joiner.
    ASSERT_NE(Launch(joiner, joinerRoot,
                     {"--port", port, "log game.log", "set playertype AcFw190", "join 127.0.0.1", "set playername"},
                     WindowOf::kProcess, kOtherDriver),
              "")
        << toolrun::ReadAll(joinerRoot.File("game.out"));
    EXPECT_TRUE(LogShows(joinerRoot.File("game.log"), "got playerID 2", kMatchPatienceMs))
        << toolrun::ReadAll(joinerRoot.File("game.log")) << toolrun::ReadAll(joinerRoot.File("game.out"));
    EXPECT_TRUE(LogShows(hostRoot.File("game.log"), "NfPlayer-Create(2): Remote", kMatchPatienceMs));
    // A few seconds in the match: long enough for an intro to have shown
    // the menu after it, were it played.
    Pause(5000);
    ASSERT_TRUE(host.Running());
    ASSERT_TRUE(joiner.Running());
    const std::string hostLog = toolrun::ReadAll(hostRoot.File("game.log"));
    const std::string joinerLog = toolrun::ReadAll(joinerRoot.File("game.log"));
    EXPECT_EQ(hostLog.find(kMenuShownLine), std::string::npos) << hostLog;
    EXPECT_EQ(joinerLog.find(kMenuShownLine), std::string::npos) << joinerLog;
    EXPECT_NE(joinerLog.find("playername = Pilot\n"), std::string::npos) << joinerLog;

    std::string hostWindow, joinerWindow;
    ASSERT_TRUE(PlaceWindows(&hostWindow, &joinerWindow));
    // Both drawn: the choice window over the room, not a black window left
    // by an intro waiting for its keys.
    std::string why;
    for (const std::string& window : {hostWindow, joinerWindow}) {
        std::vector<uint32_t> picture;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMatchPatienceMs);
        for (picture = Picture(display, window, &why);
             Brightness(picture) <= kLitBrightness && std::chrono::steady_clock::now() < deadline;
             picture = Picture(display, window, &why))
            Pause(500);
        EXPECT_GT(Brightness(picture), kLitBrightness) << "a window is black " << why;
    }

    // Each takes its aircraft as a player does: the host the level's first
    // start, the joiner the second, across the living room from it.
    for (const auto& taking : {std::make_pair(&hostWindow, &hostRoot), std::make_pair(&joinerWindow, &joinerRoot)}) {
        ASSERT_TRUE(display.Xdotool({"windowfocus", "--sync", *taking.first}));
        Pause(kFocusMs);
        ASSERT_TRUE(display.ClickAt(*taking.first, kDoneX, kDoneY));
        ASSERT_TRUE(LogShows(taking.second->File("game.log"), "Spawning player 'Pilot'", kMatchPatienceMs))
            << toolrun::ReadAll(taking.second->File("game.log"));
    }

    // They fly at each other: each window, read from the screen as fast as
    // it can be, shows the other's aircraft with its name over it.
    bool hostSaw = false, joinerSaw = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSightPatienceMs);
    while (!(hostSaw && joinerSaw) && std::chrono::steady_clock::now() < deadline) {
        std::vector<uint32_t> screen;
        int w = 0, h = 0;
        if (!xsession::Display::ReadXwd(display.ReadScreenFile(), screen, &w, &h) || w < DisplayWidth() ||
            h < kMatchHeight) {
            Pause(100);
            continue;
        }
        hostSaw = hostSaw || ShowsNamedAircraft(screen, w, 0);
        joinerSaw = joinerSaw || ShowsNamedAircraft(screen, w, kJoinerLeft);
    }
    EXPECT_TRUE(hostSaw) << "the host's window never showed the joiner's aircraft\n"
                         << toolrun::ReadAll(hostRoot.File("game.log"));
    EXPECT_TRUE(joinerSaw) << "the joiner's window never showed the host's aircraft\n"
                           << toolrun::ReadAll(joinerRoot.File("game.log"));
    EXPECT_TRUE(host.Running());
    EXPECT_TRUE(joiner.Running());

    // The host quits; the joiner's box says why the match is over.
    host.Stop();
    EXPECT_EQ(ShowsGoldenOf(
                  display, [this] { return display.FindWindowOf(joiner.Pid(), 1.0); },
                  std::string("window_hostended_") + kOtherDriver, kHostEndedSeconds, kMessageBox),
              "")
        << toolrun::ReadAll(joinerRoot.File("game.log"));
    EXPECT_TRUE(joiner.Running());
    joiner.Stop();
}

// A player behind a poor link (the relay loses a fifth of the datagrams,
// holds back a tenth and repeats one in twenty) joins from the command
// line, takes its aircraft, flies a while and quits to the main menu with
// the in-game menu's "Quit to the main menu". The features picture shows,
// and after it the main menu's room as at a first start, with nothing of
// the match left in it: the new-pilot dialog over the menu (this joiner has
// no pilot), every picture drawn.
constexpr int kQuitX = 250, kQuitY = 240;
constexpr uint32_t kQuitRelaySeed = 20261217u;

TEST_P(CommandLineMatch, AJoinerBehindALossyLinkQuitsToTheMainMenuAndSeesItWhole)
{
    ASSERT_NE(Launch(host, hostRoot,
                     {"--port", "0", "log game.log", "set playertype AcHurricane", "set network true",
                      "set gamename Ace", "set userlevel dogfight", "set mission Multiplayer", "server",
                      "mode Zovuravu"},
                     WindowOf::kTitle),
              "")
        << toolrun::ReadAll(hostRoot.File("game.out"));
    const std::string port = HostedPort(hostRoot.File("game.out"), kMatchPatienceMs);
    ASSERT_NE(port, "") << toolrun::ReadAll(hostRoot.File("game.out"));
    ASSERT_TRUE(LogShows(hostRoot.File("game.log"), "INFO: Player 1 activate", kMatchPatienceMs))
        << toolrun::ReadAll(hostRoot.File("game.log"));
    LossyRelay relay(std::make_unique<pl::UdpSocket>(), std::make_unique<pl::UdpSocket>(),
                     pl::NetAddress::Ipv4(0x7F000001u, uint16_t(std::stoi(port))), kQuitRelaySeed);
    LossyRelay::Odds odds;
    odds.drop = 0.2;
    odds.reorder = 0.1;
    odds.duplicate = 0.05;
    relay.SetOdds(odds);

    ASSERT_NE(Launch(joiner, joinerRoot,
                     {"--port", std::to_string(relay.Port()), "log game.log", "set playertype AcFw190",
                      "join 127.0.0.1"},
                     WindowOf::kProcess),
              "")
        << toolrun::ReadAll(joinerRoot.File("game.out"));
    ASSERT_TRUE(LogShows(joinerRoot.File("game.log"), "INFO: Get snapshot", kMatchPatienceMs))
        << toolrun::ReadAll(joinerRoot.File("game.log"));
    std::string hostWindow, joinerWindow;
    ASSERT_TRUE(PlaceWindows(&hostWindow, &joinerWindow));
    ASSERT_TRUE(display.Xdotool({"windowfocus", "--sync", joinerWindow}));
    Pause(kFocusMs);
    // Done until the aircraft comes: a click lost to a window still being
    // made is given again.
    const std::string spawned = "Spawning player 'Pilot'";
    for (int i = 0; i < 5 && !LogShows(joinerRoot.File("game.log"), spawned, 5000); ++i)
        ASSERT_TRUE(display.ClickAt(joinerWindow, kDoneX, kDoneY));
    ASSERT_TRUE(LogShows(joinerRoot.File("game.log"), spawned, kMatchPatienceMs))
        << toolrun::ReadAll(joinerRoot.File("game.log"));
    Pause(3000);

    // Escape, then the menu's last entry.
    ASSERT_TRUE(display.Key(joinerWindow, "Escape"));
    Pause(kFocusMs);
    ASSERT_TRUE(display.ClickAt(joinerWindow, kQuitX, kQuitY));
    ASSERT_TRUE(LogShows(joinerRoot.File("game.log"), kMenuShownLine, kMatchPatienceMs))
        << toolrun::ReadAll(joinerRoot.File("game.log"));
    // The features picture, then the menu.
    const auto joinerWindowNow = [this] {
        std::string h, j;
        return PlaceWindows(&h, &j) ? j : std::string();
    };
    Pause(2000);
    ASSERT_TRUE(display.Key(joinerWindowNow(), "Escape"));
    EXPECT_EQ(ShowsGoldenOf(display, joinerWindowNow, Golden("newpilot"), 40.0), "")
        << toolrun::ReadAll(joinerRoot.File("game.log"));
    EXPECT_TRUE(host.Running());
    EXPECT_TRUE(joiner.Running());
    joiner.Stop();
    host.Stop();
}

// Through the Direct3D stand-in: the match alone takes the better part of a
// minute.
INSTANTIATE_TEST_SUITE_P(Drivers, CommandLineMatch, ::testing::Values(Driver{"gthal"}), DriverName);
