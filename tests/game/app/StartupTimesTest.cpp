// The start-up figures: the main menu counted once from the command, each
// mission from the frame before the one it first shows in.
#include "app/StartupTimes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Clocks {
    double now = 10.0;
    double processor = 0.5;
    std::vector<std::string> lines;
    StartupTimes Make(double processAge)
    {
        return StartupTimes([this] { return now; }, [this] { return processor; }, processAge,
                            [this](const char* line) { lines.emplace_back(line); });
    }
};

TEST(StartupTimes, TheMenuCountsFromTheCommandOnceAndEachMissionFromItsStartingFrame)
{
    Clocks c;
    StartupTimes times = c.Make(0.25);
    times.FrameBegins();
    c.now = 10.5;
    times.FrameDrawn(false, false);
    EXPECT_TRUE(c.lines.empty()) << "nothing shown yet";
    times.FrameBegins();
    c.now = 10.75;
    c.processor = 0.75;
    times.FrameDrawn(true, false);
    times.FrameBegins();
    times.FrameDrawn(true, false);
    ASSERT_EQ(c.lines.size(), 1u) << "the menu is told once";
    EXPECT_EQ(c.lines[0], "start-up: command to main menu 1.000 s (processor 0.750 s)\n");

    // The frame whose input starts the mission begins at 11; its first
    // frame is drawn at 12.5.
    c.now = 11.0;
    times.FrameBegins();
    c.now = 12.5;
    c.processor = 1.75;
    times.FrameDrawn(false, true);
    times.FrameBegins();
    c.now = 12.6;
    times.FrameDrawn(false, true);
    ASSERT_EQ(c.lines.size(), 2u) << "a running mission is told once";
    EXPECT_EQ(c.lines[1], "start-up: start mission to first frame 1.500 s (processor 1.000 s)\n");

    // Back in the menu, then a mission again: told again.
    times.FrameBegins();
    times.FrameDrawn(true, false);
    c.now = 13.0;
    times.FrameBegins();
    c.now = 13.25;
    times.FrameDrawn(false, true);
    ASSERT_EQ(c.lines.size(), 3u);
    EXPECT_EQ(c.lines[2], "start-up: start mission to first frame 0.250 s (processor 0.000 s)\n");
}

TEST(StartupTimes, WithoutTheCommandsTimeTheMenuCountsFromTheProgramsStart)
{
    Clocks c;
    StartupTimes times = c.Make(-1.0);
    c.now = 10.5;
    times.FrameDrawn(true, false);
    ASSERT_EQ(c.lines.size(), 1u);
    EXPECT_EQ(c.lines[0], "start-up: command to main menu 0.500 s (processor 0.500 s) (from the program's own start)\n");
}

} // namespace
