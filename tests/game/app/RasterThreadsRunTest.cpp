// A long, randomised headless run of the game program through the Glide
// driver, played twice with the same input (both runs at once): once with
// the rasterizer drawing on the program's own thread, once in tiles on
// several threads.
// The console opens and closes as it slides, the screen mode switches
// between 640 x 480 and 800 x 600, the front end's screens come and go and
// a mission is flown; a picture is taken after every step and each pair
// must be the same, pixel for pixel. A tile drawn from a stale buffer, a
// read past a row or a clip that lets the console's slide through shows as
// a difference (most likely along the right column of tiles).
#include "FrontEndKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <future>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace frontkit;

// Fixed, so that a failure can be played again; the steps are in the log.
constexpr unsigned kSeed = 20261216;
constexpr int kSteps = 14;
constexpr int kStepMs = 20;
constexpr int kMultipleThreads = 4;
// A bound on each run.
constexpr int kTimeoutSeconds = 240;

// One step of the player: what it types, and a picture after it.
std::string RandomStep(std::mt19937& random, bool* flying)
{
    const std::string shot = "wait 40; press PrintScreen; wait 40; press F12; wait 40; ";
    switch (random() % 5) {
    case 0: // the console down, a little slide, up again
        return "press Grave; wait " + std::to_string(20 + random() % 200) + "; " + shot + "press Grave; wait " +
               std::to_string(20 + random() % 200) + "; " + shot;
    case 1: // the console caught halfway
        return "press Grave; wait 20; " + shot + "press Grave; wait 20; " + shot;
    case 2: { // a mode switch typed into the console
        const char* size = random() % 2 ? "800 600" : "640 480";
        return std::string("press Grave; wait 60; text screen ") + size + " 0; press Enter; wait 60; press Grave; wait 200; " +
               shot;
    }
    case 3: // into the campaign's first mission, or on in it
        if (!*flying) {
            *flying = true;
            return "press M; wait 300; press Enter; wait 300; press Enter; wait 1200; " + shot;
        }
        return "wait 400; " + shot;
    default: // the console open across a few frames of the world
        return "press Grave; wait 300; " + shot + "press Grave; wait 300; " + shot;
    }
}

class RasterThreadsRun : public ::testing::Test {
protected:
    // The data root of a run and its command line.
    std::vector<std::string> Prepare(const TempFolder& root, const std::string& input, int threads)
    {
        frontkit::MakeDataRoot(root, {{GameModule("game/types/AirCraft.type"), "game/types/AirCraft.type"},
                            {GameModule("game/modes/Solo.mode"), "game/modes/Solo.mode"}});
        std::vector<std::string> args =
            Args(root, input, ScriptFrames(input, kStepMs) + kFramesAfterScript, kStepMs, threads);
        args[4] = "gtglide";
        // The log's first line, in the console's history, tells the time of
        // day: the two runs would differ in it.
        args.erase(std::remove(args.begin(), args.end(), std::string("log game.log")), args.end());
        return args;
    }

    // The pictures a run took, in order, and their sizes.
    std::vector<std::vector<uint32_t>> Pictures(const TempFolder& root, std::vector<std::pair<int, int>>* sizes)
    {
        std::vector<std::vector<uint32_t>> pictures;
        for (int n = 0;; ++n) {
            std::vector<uint32_t> picture;
            int w = 0, h = 0;
            if (!drivertest::ReadTga(Shot(root, n), picture, &w, &h))
                break;
            pictures.push_back(std::move(picture));
            sizes->push_back({w, h});
        }
        return pictures;
    }
};

TEST_F(RasterThreadsRun, GlideFramesAreTheSameOnOneThreadAndOnSeveral)
{
    std::mt19937 random(kSeed);
    bool flying = false;
    std::string input = NewPilotAndLogIn();
    for (int step = 0; step < kSteps; ++step)
        input += RandomStep(random, &flying);

    TempFolder one, several;
    ASSERT_TRUE(one.Ok() && several.Ok());
    const std::vector<std::string> oneArgs = Prepare(one, input, 1);
    const std::vector<std::string> severalArgs = Prepare(several, input, kMultipleThreads);
    // The two runs share nothing but the generated data: they play side by
    // side, and the test takes as long as the longer of them.
    toolrun::Options options;
    options.timeoutSeconds = kTimeoutSeconds;
    std::future<toolrun::Result> oneRun =
        std::async(std::launch::async, [&oneArgs, &options] { return toolrun::Run(VO_GAME, oneArgs, options); });
    const toolrun::Result severalRun = toolrun::Run(VO_GAME, severalArgs, options);
    const toolrun::Result oneRunResult = oneRun.get();
    EXPECT_EQ(oneRunResult.status, 0) << "on one thread: " << oneRunResult.err;
    EXPECT_EQ(severalRun.status, 0) << "on several threads: " << severalRun.err;
    std::vector<std::pair<int, int>> oneSizes, severalSizes;
    const auto onePictures = Pictures(one, &oneSizes);
    const auto severalPictures = Pictures(several, &severalSizes);
    ASSERT_GT(onePictures.size(), size_t(kSteps)) << input;
    ASSERT_EQ(onePictures.size(), severalPictures.size()) << input;
    bool sawLargerMode = false;
    for (size_t i = 0; i < onePictures.size(); ++i) {
        ASSERT_EQ(oneSizes[i], severalSizes[i]) << "picture " << i;
        const int w = oneSizes[i].first;
        sawLargerMode = sawLargerMode || w > 640;
        size_t differ = 0, first = 0;
        for (size_t p = 0; p < onePictures[i].size(); ++p)
            if (onePictures[i][p] != severalPictures[i][p] && differ++ == 0)
                first = p;
        EXPECT_EQ(differ, 0u) << "picture " << i << " of " << w << " x " << oneSizes[i].second << ", first at ("
                              << first % size_t(w) << ", " << first / size_t(w) << ")\n"
                              << input;
    }
    EXPECT_TRUE(sawLargerMode) << "the run never switched to 800 x 600\n" << input;
}

} // namespace
