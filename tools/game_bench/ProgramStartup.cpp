#include "ProgramStartup.h"

#include "ScratchDataRoot.h"

#include "platform/sys/ChildProcess.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace gamebench {
namespace {

constexpr int kTimeoutSeconds = 120;
constexpr int kFrameMs = 20;
constexpr int kFrames = 160;

// The pointer moved to (x, y) of the 640 x 480 screen from its corner, in
// the relative steps the scripted mouse takes (at the sensitivity set on
// the command line).
std::string At(int x, int y)
{
    std::string s = "move -100 -100; ";
    for (int axis = 0; axis < 2; ++axis)
        for (int left = axis ? y : x; left > 0;) {
            const int d = int(std::sqrt(double(left)));
            s += axis ? "move 0 " + std::to_string(d) + "; " : "move " + std::to_string(d) + " 0; ";
            left -= d * d;
        }
    return s;
}

// Both intro movies skipped at once, a new pilot with the first photo
// logged in, then the campaign's first mission started from its briefing.
std::string PlayerInput()
{
    return "press Space; wait 20; press Space; wait 300; " + At(318, 200) + "click 0; wait 40; " + At(318, 320) +
           "click 0; wait 40; text Ace; wait 40; " + At(270, 352) + "wait 40; click 0; wait 200; " + At(318, 378) +
           "click 0; wait 200; press M; wait 300; press Enter; wait 300; press Enter";
}

// A figure the program printed after text; negative when absent.
double Figure(const std::string& output, const std::string& text)
{
    const size_t at = output.find(text);
    if (at == std::string::npos)
        return -1.0;
    double value = -1.0;
    return std::sscanf(output.c_str() + at + text.size(), "%lf", &value) == 1 ? value : -1.0;
}

} // namespace

bool TimeProgramStartup(const std::string& game, const std::string& dataRoot, StartupFigures* figures,
                        std::string* error)
{
    std::error_code ec;
    if (!fs::is_regular_file(game, ec))
        return *error = "no game program at " + game, false;
    ScratchDataRoot scratch(dataRoot, error);
    if (scratch.Root().empty())
        return false;
    const fs::path root = scratch.Root();
    const std::string output = (scratch.Folder() / "game.out").string();
    const std::vector<std::string> args = {"--data",  root.string(), "--headless", "--driver", "gthal", "--times",
                                           "--step",  std::to_string(kFrameMs), "--frames", std::to_string(kFrames),
                                           "--input", PlayerInput(), "set mouse_sensitivity 1000"};
    const int status = pl::RunProgram(game, args, output, kTimeoutSeconds);
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    const std::string said = text.str();
    figures->toMenu = Figure(said, "start-up: command to main menu ");
    figures->toMission = Figure(said, "start-up: start mission to first frame ");
    const size_t mission = said.find("start-up: start mission to first frame ");
    figures->menuProcessor = Figure(said.substr(0, mission), " s (processor ");
    figures->missionProcessor =
        mission == std::string::npos ? -1.0 : Figure(said.substr(mission), " s (processor ");
    if (status != 0)
        return *error = "the game program ended with status " + std::to_string(status) + ":\n" + said, false;
    if (figures->toMenu < 0.0 && figures->toMission < 0.0)
        return *error = "the game program said no start-up times:\n" + said, false;
    return true;
}

} // namespace gamebench
