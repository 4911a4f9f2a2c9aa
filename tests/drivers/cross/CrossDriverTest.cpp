// The Glide and the Direct3D driver draw the same scenes to the same
// pictures: each shared scene is rendered by both (loaded through
// GtOpenDevice on a headless 640 x 480, 16-bit screen) and the 128 x 96
// scene areas are compared.
//
// Tolerance: a pixel agrees when every colour channel is within 6 of the
// other driver's (the drivers round colours and depths differently: Direct3D
// takes 8-bit vertex colours and a linear 16-bit Z of 1/w, Glide float
// colours and a floating-point W buffer); at most 0.5% of the pixels (61)
// may disagree, which leaves room for pixels along intersections, mip-level
// boundaries and edges and nothing more.
//
// The environment-mapped scene is drawn on a Glide board with one texture
// unit: with two, the Glide driver lays the environment map on twice (once
// combined in the units, once more as its lighten pass), the Direct3D driver
// once.
#include "drivers/DriverScenes.h"
#include "platform/d3d/D3d.h"
#include "platform/glide/Glide.h"

#include <gtest/gtest.h>

namespace {

constexpr int kChannelTolerance = 6;
constexpr int kMaxDisagreeing = scenes::kSceneWidth * scenes::kSceneHeight / 200;

struct Driver {
    const char* module;
    const char* card;
};
const Driver kGlide = {"gtglide", "3Dfx"};
const Driver kDirect3D = {"gthal", "Vorlane Software Rasterizer"};

// Draws the scene with one driver; the scene area of the shown frame.
bool Render(const Driver& driver, const scenes::Scene& scene, std::vector<uint32_t>& out)
{
    pl::Window window;
    if (!window.Create("cross", 640, 480, false))
        return false;
    scenes::SceneHost host;
    const std::string error = host.Open(window, driver.module, driver.card);
    EXPECT_EQ(error, "") << driver.module;
    if (!error.empty())
        return false;
    scene.draw(host);
    host.screen->ScreenFlip();
    int w = 0, h = 0;
    const uint32_t* frame = window.GetFrame(&w, &h);
    if (!frame || w < scenes::kSceneWidth || h < scenes::kSceneHeight)
        return false;
    out.resize(size_t(scenes::kSceneWidth) * scenes::kSceneHeight);
    for (int y = 0; y < scenes::kSceneHeight; ++y)
        for (int x = 0; x < scenes::kSceneWidth; ++x)
            out[size_t(y) * scenes::kSceneWidth + size_t(x)] = frame[size_t(y) * size_t(w) + size_t(x)];
    return true;
}

class GthalVsGtglide : public ::testing::TestWithParam<scenes::Scene> {
protected:
    void SetUp() override
    {
        pl::Window::SetHeadless(true);
        pl::glide::ResetBoards();
        pl::d3d::ResetAdapters();
        if (std::string(GetParam().name) == "environment_mapped") {
            pl::glide::BoardConfig board;
            board.tmuCount = 1;
            pl::glide::SetBoards(&board, 1);
        }
    }
    void TearDown() override
    {
        pl::glide::ResetBoards();
        pl::Window::SetHeadless(false);
    }
};

std::string SceneName(const ::testing::TestParamInfo<scenes::Scene>& info) { return info.param.name; }

} // namespace

TEST_P(GthalVsGtglide, SameScene)
{
    std::vector<uint32_t> glide, direct3d;
    ASSERT_TRUE(Render(kGlide, GetParam(), glide));
    ASSERT_TRUE(Render(kDirect3D, GetParam(), direct3d));
    const scenes::Difference d = scenes::Compare(direct3d.data(), scenes::kSceneWidth, glide.data(),
                                                 scenes::kSceneWidth, scenes::kSceneWidth, scenes::kSceneHeight,
                                                 kChannelTolerance);
    EXPECT_LE(d.pixels, kMaxDisagreeing) << GetParam().name << ": " << d.first;
    // Keep the pictures of a failure for a look.
    if (HasFailure()) {
        const std::string base = std::string(VO_TEST_BINARY_DIR) + "/" + GetParam().name;
        scenes::WriteTga(base + "_gtglide.tga", glide.data(), scenes::kSceneWidth, scenes::kSceneHeight,
                         scenes::kSceneWidth);
        scenes::WriteTga(base + "_gthal.tga", direct3d.data(), scenes::kSceneWidth, scenes::kSceneHeight,
                         scenes::kSceneWidth);
    }
    RecordProperty("disagreeing_pixels", d.pixels);
}

TEST(OutlinedPolygons, ThePolygonsAfterALineKeepTheirMaterial)
{
    // Each driver on its own: the rectangle drawn after the outline is
    // opaque red, the one after the point is textured like the one before.
    pl::Window::SetHeadless(true);
    for (const Driver& driver : {kGlide, kDirect3D}) {
        pl::glide::ResetBoards();
        pl::d3d::ResetAdapters();
        std::vector<uint32_t> px;
        ASSERT_TRUE(Render(driver, scenes::Scene{"outlined_polygons", &scenes::OutlinedPolygons}, px));
        auto at = [&](int x, int y) { return px[size_t(y) * scenes::kSceneWidth + size_t(x)] & 0xffffffu; };
        const uint32_t red = at(96, 24);
        EXPECT_GE(red >> 16, 0xf0u) << driver.module << std::hex << ": " << red;
        EXPECT_EQ(red & 0xffffu, 0u) << driver.module << std::hex << ": " << red;
        for (int dy = 0; dy < 40; dy += 5)
            for (int dx = 0; dx < 56; dx += 7) {
                const uint32_t before = at(5 + dx, 53 + dy), after = at(69 + dx, 53 + dy);
                EXPECT_EQ(before, after) << driver.module << " at +" << dx << ", +" << dy << std::hex << ": "
                                         << before << " and " << after;
            }
    }
    pl::glide::ResetBoards();
    pl::Window::SetHeadless(false);
}

INSTANTIATE_TEST_SUITE_P(Gthal, GthalVsGtglide, ::testing::ValuesIn(scenes::AllScenes()), SceneName);
