#pragma once
// Shared pieces of the headless runs of the game program on the generated
// data: a data root of the test's own, the pointer moved to a pixel, the
// way from the intro to a logged-in pilot, and the comparison of a
// screenshot with its golden image.
#include "TempFolder.h"
#include "drivers/DriverTestUtil.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace frontkit {

// A module copied into the data root: from a file, to its place there.
struct Module {
    std::string from;
    const char* to;
};

// A data root of links to the generated data with the given modules.
inline void MakeDataRoot(const TempFolder& root, const std::vector<Module>& modules)
{
    for (const char* name : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "Graphics", "video"}) {
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), root.File(name).c_str()), 0);
    }
    ASSERT_TRUE(toolrun::MakeFolders(root.File("game/types")));
    // The game's window layouts, beside the modules of the test's own.
    const std::string layouts = std::string(VO_DATA_DIR) + "/game/layout";
    ASSERT_EQ(access(layouts.c_str(), F_OK), 0) << "the generated data lacks " << layouts;
    ASSERT_EQ(symlink(layouts.c_str(), root.File("game/layout").c_str()), 0);
    ASSERT_TRUE(toolrun::MakeFolders(root.File("game/modes")));
    for (const Module& m : modules) {
        const std::string bytes = toolrun::ReadAll(m.from);
        ASSERT_FALSE(bytes.empty()) << m.from;
        ASSERT_TRUE(toolrun::WriteFile(root.File(m.to), bytes));
    }
}

// A stand-in module of the test build.
inline std::string TestModule(const char* name) { return std::string(VO_TEST_MODULE_DIR) + "/" + name; }
// A module the build put into the generated data root.
inline std::string GameModule(const char* path) { return std::string(VO_DATA_DIR) + "/" + path; }

// The pointer to a pixel: the framework moves it by sensitivity x 0.001 x
// d^2 per movement d, so with 1000 a sum of squares lands exactly.
inline std::string At(int x, int y)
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

// The intro skipped, then a new pilot "Ace" with the first photo, logged in.
inline std::string NewPilotAndLogIn()
{
    return "wait 100; press Space; wait 100; press Space; wait 300; press PrintScreen; " + At(318, 200) +
           "click 0; wait 40; " + At(318, 320) + "click 0; wait 40; text Ace; wait 40; " + At(270, 352) +
           "wait 40; click 0; wait 200; press PrintScreen; " + At(318, 378) + "click 0; wait 200; ";
}

// The frames a script's waits take at stepMs a frame (rounded up): a run
// needs this many and a few more for its last step to show; every frame
// beyond that is drawn for nobody.
inline int ScriptFrames(const std::string& input, int stepMs = 20)
{
    long ms = 0;
    size_t at = 0;
    while (at < input.size()) {
        size_t end = input.find_first_of(";\n", at);
        if (end == std::string::npos)
            end = input.size();
        const size_t start = input.find_first_not_of(" \t", at);
        if (start < end && input.compare(start, 5, "wait ") == 0)
            ms += std::atol(input.c_str() + start + 5);
        at = end + 1;
    }
    return int((ms + stepMs - 1) / stepMs);
}
// After a script's end: its last Print Screen taken and written, the
// last click's window opened.
constexpr int kFramesAfterScript = 50;

// The game's command line: headless, stepMs a frame, a log of the console,
// drawing on threads threads. The runs draw on the program's own thread:
// eight tests run side by side, and a program drawing on a thread a core,
// each waiting on the others every frame, took about a quarter more
// processor time for the same pictures; RasterThreadsRun holds the
// threads' pictures against one thread's.
inline std::vector<std::string> Args(const TempFolder& root, const std::string& input, int frames, int stepMs = 20,
                                     int threads = 1)
{
    return {"--data",  root.Path(), "--headless", "--driver", "gthal", "--step", std::to_string(stepMs), "--frames",
            std::to_string(frames), "--input", input, "log game.log", "set mouse_sensitivity 1000", "--threads",
            std::to_string(threads)};
}

// The picture at half size (320 x 240); false when there is no 640 x 480
// picture.
inline bool HalfSize(const std::string& shot, std::vector<uint32_t>& half)
{
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    if (!drivertest::ReadTga(shot, frame, &w, &h) || w != 640 || h != 480)
        return false;
    half.assign(320 * 240, 0);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += (frame[size_t(y * 2 + j) * 640 + size_t(x * 2 + i)] >> (16 - 8 * c)) & 0xFF;
            half[size_t(y) * 320 + size_t(x)] = 0xFF000000u | (sum[0] / 4) << 16 | (sum[1] / 4) << 8 | sum[2] / 4;
        }
    return true;
}

// The picture at half size against its golden image.
inline std::string MatchesGolden(const std::string& shot, const char* name)
{
    std::vector<uint32_t> half;
    if (!HalfSize(shot, half))
        return "no 640 x 480 picture in " + shot;
    return drivertest::CompareGolden(VO_TEST_SOURCE_DIR, name, half.data(), 320, 320, 240, 3, 60);
}

// A rectangle of the half-size picture: x0 <= x < x1, y0 <= y < y1.
struct Area {
    int x0, y0, x1, y1;
};

// Only the area against the golden image: what lies around it (the world
// behind a window, which moves with the real time the game ran) counts as
// matching.
inline std::string MatchesGoldenIn(const std::string& shot, const char* name, Area area)
{
    std::vector<uint32_t> half;
    if (!HalfSize(shot, half))
        return "no 640 x 480 picture in " + shot;
    std::vector<uint32_t> golden;
    int w = 0, h = 0;
    const char* update = std::getenv("VO_UPDATE_GOLDEN");
    const bool updating = update && *update && std::string(update) != "0";
    if (!updating && drivertest::ReadTga(std::string(VO_TEST_SOURCE_DIR) + "/golden/" + name + ".tga", golden, &w, &h) &&
        w == 320 && h == 240)
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                if (x < area.x0 || x >= area.x1 || y < area.y0 || y >= area.y1)
                    half[size_t(y) * 320 + size_t(x)] = golden[size_t(y) * 320 + size_t(x)];
    // Windows are translucent: the moving world shows faintly through them.
    return drivertest::CompareGolden(VO_TEST_SOURCE_DIR, name, half.data(), 320, 320, 240, 10, 60);
}

// The mean of the picture's channels, 0 to 255: a view of an unlit or
// missing world is near 0.
inline double Brightness(const std::string& shot)
{
    std::vector<uint32_t> half;
    if (!HalfSize(shot, half))
        return -1.0;
    double sum = 0.0;
    for (uint32_t p : half)
        sum += double((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3.0;
    return sum / double(half.size());
}

// The pixels of the area that are plainly green (the radar's screen).
inline int GreenPixels(const std::string& shot, Area area)
{
    std::vector<uint32_t> half;
    if (!HalfSize(shot, half))
        return -1;
    int n = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const uint32_t p = half[size_t(y) * 320 + size_t(x)];
            const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            n += g > r + 40 && g > b + 40;
        }
    return n;
}

// The n-th picture Print Screen took.
inline std::string Shot(const TempFolder& root, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, "ScreenShots/Img%05d.tga", n);
    return root.File(name);
}

// How often a text stands in a log.
inline int Count(const std::string& log, const std::string& text)
{
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

} // namespace frontkit
