// vorun's first frame: the loading screen's progress runs passes of its own
// before the game's first frame, and --frames counts the game's alone, so
// that a picture taken after one frame shows what the game draws, through
// either driver, with a scene or over the features picture.
#include "GeneratedData.h"
#include "TempFolder.h"
#include "drivers/DriverTestUtil.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The mean of the three channels over the whole picture, 0..255.
double MeanBrightness(const std::vector<uint32_t>& px)
{
    double sum = 0.0;
    for (uint32_t c : px)
        sum += double(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3.0;
    return px.empty() ? 0.0 : sum / double(px.size());
}

struct FirstFrameCase {
    const char* what;
    std::vector<std::string> view; // what the run shows
};

// The picture after `frames` frames of 20 ms; empty when the run or the
// picture failed.
std::vector<uint32_t> FrameAfter(const TempFolder& root, const FirstFrameCase& c, int frames)
{
    const std::string shot = root.File("first" + std::to_string(frames) + ".tga");
    std::vector<std::string> args = {"--data", root.Path(), "--headless", "--frames", std::to_string(frames),
                                     "--step", "20", "--no-console", "--shot", shot};
    args.insert(args.end(), c.view.begin(), c.view.end());
    const toolrun::Result run = toolrun::Run(VO_VORUN, args);
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    if (!drivertest::ReadTga(shot, px, &w, &h) || w != 640 || h != 480)
        px.clear();
    return px;
}

TEST(VorunFirstFrame, TheFirstFrameShowsWhatTheGameDraws)
{
    const std::vector<std::string> house = {"--scene", "Game\\Worlds\\Dogfights\\df_1.ekf", "--null", "start1"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const FirstFrameCase cases[] = {
        {"the living room through the software rasterizer", with({"--driver", "gthal"}, house)},
        {"the living room through the Glide stand-in", with({"--driver", "gtglide"}, house)},
        {"the features picture", {"--driver", "gthal"}},
    };
    for (const FirstFrameCase& c : cases) {
        TempFolder root;
        ASSERT_TRUE(root.Ok());
        ASSERT_NO_FATAL_FAILURE(LinkGeneratedData(root));
        const std::vector<uint32_t> first = FrameAfter(root, c, 1);
        const std::vector<uint32_t> third = FrameAfter(root, c, 3);
        ASSERT_EQ(first.size(), size_t(640 * 480)) << c.what;
        ASSERT_EQ(third.size(), first.size()) << c.what;
        EXPECT_GT(MeanBrightness(first), 40.0) << c.what << ": the first frame is dark";
        // Nothing moves: the first frame is the picture the later ones show.
        const drivertest::Difference d = drivertest::Compare(first.data(), 640, third.data(), 640, 640, 480, 8);
        EXPECT_LT(d.pixels, 640 * 480 / 100) << c.what << ": " << d.first;
    }
}

} // namespace
