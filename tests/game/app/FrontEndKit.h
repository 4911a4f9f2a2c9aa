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

// The game's command line: headless, 20 ms a frame, a log of the console.
inline std::vector<std::string> Args(const TempFolder& root, const std::string& input, int frames)
{
    return {"--data",  root.Path(), "--headless", "--driver", "gthal", "--step", "20", "--frames",
            std::to_string(frames), "--input", input, "log game.log", "set mouse_sensitivity 1000"};
}

// The picture at half size against its golden image.
inline std::string MatchesGolden(const std::string& shot, const char* name)
{
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    if (!drivertest::ReadTga(shot, frame, &w, &h) || w != 640 || h != 480)
        return "no 640 x 480 picture in " + shot;
    std::vector<uint32_t> half(320 * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += (frame[size_t(y * 2 + j) * 640 + size_t(x * 2 + i)] >> (16 - 8 * c)) & 0xFF;
            half[size_t(y) * 320 + size_t(x)] = 0xFF000000u | (sum[0] / 4) << 16 | (sum[1] / 4) << 8 | sum[2] / 4;
        }
    return drivertest::CompareGolden(VO_TEST_SOURCE_DIR, name, half.data(), 320, 320, 240, 3, 60);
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
