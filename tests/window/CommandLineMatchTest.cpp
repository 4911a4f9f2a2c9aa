// The README's command-line host and joiner, each in a real X window
// (Xvfb): neither shows the intro, the main menu or a pilot dialog; the
// joiner, who has no pilot, joins under the default pilot name, and both
// stay in the match with their windows drawn.
#include "XSession.h"

#include "TempFolder.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMatchWidth = 640, kMatchHeight = 480;
constexpr double kStartSeconds = 60.0;
constexpr int kMatchPatienceMs = 120000;
// Mean of a window's channels above which it shows more than black.
constexpr double kLitBrightness = 10.0;
constexpr const char* kMenuShownLine = "Ingame::Disable";

// A data root of links to the generated data, with the aircraft and the
// dogfight mode.
bool MakeMatchRoot(const TempFolder& root)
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
    for (const char* module : {"game/types/AirCraft.type", "game/modes/Zovuravu.mode"}) {
        const std::string bytes = toolrun::ReadAll(std::string(VO_DATA_DIR) + "/" + module);
        if (bytes.empty() || !toolrun::WriteFile(root.File(module), bytes))
            return false;
    }
    return true;
}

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

// The mean brightness of every window of the game on the display: each
// must be drawn, not left black by an intro waiting for its keys.
std::vector<double> WindowBrightness(xsession::Display& display)
{
    std::vector<double> result;
    const std::string ids = xsession::Run({xsession::FindProgram("xdotool"), "search", "--onlyvisible", "--name",
                                           "Vorlane Wingbrawl"},
                                          display.Name());
    for (size_t at = 0; at < ids.size();) {
        const size_t nl = ids.find('\n', at);
        const std::string id = ids.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        at = nl == std::string::npos ? ids.size() : nl + 1;
        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        if (id.empty() || !display.Capture(id, frame, &w, &h) || frame.empty())
            continue;
        double sum = 0;
        for (uint32_t p : frame)
            sum += double((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3.0;
        result.push_back(sum / double(frame.size()));
    }
    return result;
}

} // namespace

TEST(CommandLineMatch, TheReadmeHostAndJoinerPlayInWindowsWithoutIntroOrLogin)
{
    xsession::Display display;
    // Both windows side by side.
    const std::string lacking = display.Open(kMatchWidth * 2 + 20, kMatchHeight + 40);
    if (!lacking.empty())
        GTEST_SKIP() << lacking;
    TempFolder hostRoot, joinerRoot;
    ASSERT_TRUE(hostRoot.Ok() && joinerRoot.Ok());
    ASSERT_TRUE(MakeMatchRoot(hostRoot));
    ASSERT_TRUE(MakeMatchRoot(joinerRoot));
    const std::vector<std::string> env = {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11",
                                          "SDL_AUDIODRIVER=dummy", "VO_HEADLESS=0"};

    xsession::Child host;
    ASSERT_TRUE(host.Start({VO_GAME, "--data", hostRoot.Path(), "--driver", "gthal", "--port", "0", "log game.log",
                            "set playertype AcHurricane", "set network true", "set gamename Ace",
                            "set maxplayers 4", "set userlevel dogfight", "set mission Multiplayer", "server",
                            "mode Zovuravu"},
                           env, hostRoot.File("game.out")));
    const std::string port = HostedPort(hostRoot.File("game.out"), kMatchPatienceMs);
    ASSERT_NE(port, "") << toolrun::ReadAll(hostRoot.File("game.out"));
    ASSERT_TRUE(LogShows(hostRoot.File("game.log"), "INFO: Player 1 activate", kMatchPatienceMs))
        << toolrun::ReadAll(hostRoot.File("game.log"));

    xsession::Child joiner;
    ASSERT_TRUE(joiner.Start({VO_GAME, "--data", joinerRoot.Path(), "--driver", "gthal", "--port", port,
                              "log game.log", "set playertype AcFw190", "join 127.0.0.1", "set playername"},
                             env, joinerRoot.File("game.out")));
    ASSERT_FALSE(display.FindWindow("Vorlane Wingbrawl", kStartSeconds).empty());
    EXPECT_TRUE(LogShows(joinerRoot.File("game.log"), "got playerID 2", kMatchPatienceMs))
        << toolrun::ReadAll(joinerRoot.File("game.log")) << toolrun::ReadAll(joinerRoot.File("game.out"));
    EXPECT_TRUE(LogShows(hostRoot.File("game.log"), "NfPlayer-Create(2): Remote", kMatchPatienceMs));
    // A few seconds in the match: long enough for an intro to have shown
    // the menu after it, were it played.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    EXPECT_TRUE(host.Running());
    EXPECT_TRUE(joiner.Running());
    const std::string hostLog = toolrun::ReadAll(hostRoot.File("game.log"));
    const std::string joinerLog = toolrun::ReadAll(joinerRoot.File("game.log"));
    EXPECT_EQ(hostLog.find(kMenuShownLine), std::string::npos) << hostLog;
    EXPECT_EQ(joinerLog.find(kMenuShownLine), std::string::npos) << joinerLog;
    EXPECT_NE(joinerLog.find("playername = Pilot\n"), std::string::npos) << joinerLog;
    // On a busy machine a window may not have drawn its first match frame
    // yet: both must be lit within the match's patience.
    std::vector<double> brightness;
    const auto lit = [&brightness] {
        return brightness.size() == 2u && brightness[0] > kLitBrightness && brightness[1] > kLitBrightness;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMatchPatienceMs);
    for (brightness = WindowBrightness(display); !lit() && std::chrono::steady_clock::now() < deadline;
         brightness = WindowBrightness(display))
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(brightness.size(), 2u);
    for (double b : brightness)
        EXPECT_GT(b, kLitBrightness) << "a window is black";
    joiner.Stop();
    host.Stop();
}
