// Golden images of the driver loaded through GtOpenDevice on a headless
// 640 x 480 screen: each shared scene is drawn into the top-left 128 x 96
// pixels and compared with golden/<name>.tga (VO_UPDATE_GOLDEN=1 rewrites
// them). Every channel within 3, except for at most 0.5% of the pixels, so
// that a rounding change in the rasterizer moves no golden.
#include "GthalTestUtil.h"

namespace {

constexpr int kMaxOff = scenes::kSceneWidth * scenes::kSceneHeight / 200;

class GthalGolden : public ::testing::TestWithParam<scenes::Scene> {};

std::string SceneName(const ::testing::TestParamInfo<scenes::Scene>& info) { return info.param.name; }

} // namespace

TEST_P(GthalGolden, Scene)
{
    D3dScope scope;
    pl::Window window;
    ASSERT_TRUE(window.Create("golden", 640, 480, false));
    {
        scenes::SceneHost host;
        ASSERT_EQ(host.Open(window, "gthal", "Vorlane Software Rasterizer"), "");
        GetParam().draw(host);
        host.screen->ScreenFlip();
        int w = 0, h = 0;
        const uint32_t* frame = window.GetFrame(&w, &h);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(w, 640);
        EXPECT_EQ(scenes::CompareGolden(VO_TEST_SOURCE_DIR, GetParam().name, frame, w, 3, kMaxOff), "");
    }
    EXPECT_EQ(pl::d3d::LiveObjects(), 0);
}

INSTANTIATE_TEST_SUITE_P(Gthal, GthalGolden, ::testing::ValuesIn(scenes::AllScenes()), SceneName);
