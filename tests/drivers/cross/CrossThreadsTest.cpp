// Every golden scene of both drivers comes out the same, pixel for pixel,
// whether the stand-ins' rasterizer draws on one thread or in tiles on
// several.
#include "drivers/DriverScenes.h"
#include "platform/d3d/D3d.h"
#include "platform/glide/Glide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One run of the test: a driver module, the card name it is opened with, and the scene it draws.
struct Case {
    const char* module;
    const char* card;
    scenes::Scene scene;
};

// Pairs each shared scene with both drivers, giving two cases per scene; the fogged scene is added
// by hand and runs on gtglide alone.
std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (const scenes::Scene& s : scenes::AllScenes()) {
        cases.push_back({"gtglide", "3Dfx", s});
        cases.push_back({"gthal", "Vorlane Software Rasterizer", s});
    }
    cases.push_back({"gtglide", "3Dfx", {"fogged", &scenes::Fogged}});
    return cases;
}

// The module goes into the name because a shared scene occurs twice, and gtest wants unique names
// within a suite.
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.module) + "_" + info.param.scene.name;
}

// The whole shown frame after drawing the scene with this many threads.
std::vector<uint32_t> Render(const Case& c, int threads)
{
    // Both rasterizers get the count, so it holds whichever driver the case names, and it is set
    // before the device is opened.
    pl::glide::SetRasterThreads(threads);
    pl::d3d::SetRasterThreads(threads);
    pl::Window window;
    EXPECT_TRUE(window.Create("threads", 640, 480, false));
    std::vector<uint32_t> frame;
    {
        // The inner scope ends the host, and with it the device, while the window it was opened on
        // still exists.
        scenes::SceneHost host;
        const std::string error = host.Open(window, c.module, c.card);
        EXPECT_EQ(error, "") << c.module;
        if (!error.empty())
            return frame;
        c.scene.draw(host);
        host.screen->ScreenFlip();
        int w = 0, h = 0;
        const uint32_t* f = window.GetFrame(&w, &h);
        if (f)
            frame.assign(f, f + size_t(w) * size_t(h));
    }
    window.Destroy();
    return frame;
}

class CrossThreads : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        pl::Window::SetHeadless(true);
        pl::glide::ResetBoards();
        pl::d3d::ResetAdapters();
    }
    void TearDown() override
    {
        // The last run leaves five threads set; without this, later tests in the process would
        // inherit them.
        pl::glide::SetRasterThreads(0);
        pl::d3d::SetRasterThreads(0);
        pl::Window::SetHeadless(false);
    }
};

} // namespace

TEST_P(CrossThreads, SameFrameOnOneAndSeveralThreads)
{
    const std::vector<uint32_t> one = Render(GetParam(), 1);
    // Two empty frames would compare equal, so a failed reference run has to stop here.
    ASSERT_FALSE(one.empty());
    for (int threads : {2, 5}) {
        const std::vector<uint32_t> several = Render(GetParam(), threads);
        ASSERT_EQ(several.size(), one.size()) << threads;
        // The post-increment lets only the first mismatch set the index, which is then split by
        // the 640-pixel row: index 1290 is reported as (10, 2).
        size_t differ = 0, first = one.size();
        for (size_t i = 0; i < one.size(); ++i)
            if (one[i] != several[i] && differ++ == 0)
                first = i;
        EXPECT_EQ(differ, 0u) << threads << " threads; first at (" << first % 640 << ", " << first / 640 << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Golden, CrossThreads, ::testing::ValuesIn(AllCases()), CaseName);
