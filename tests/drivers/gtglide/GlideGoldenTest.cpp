// Golden images of the driver loaded through GtOpenDevice on a headless
// 640 x 480 screen: each scene is drawn into the top-left 128 x 96 pixels
// and compared with golden/<name>.tga (VO_UPDATE_GOLDEN=1 rewrites them).
// Every channel within 3, no pixel off.
#include "GlideTestUtil.h"

#include "drivers/DriverScenes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the driver once per test on a fresh headless window; Draw renders one scene and compares
// the shown frame.
class GtglideGolden : public ::testing::Test {
protected:
    // Held by pointer so that SetUp and TearDown decide when headless mode starts and ends, not
    // the member order.
    std::unique_ptr<HeadlessScope> scope;
    pl::Window window;
    std::unique_ptr<scenes::SceneHost> host;

    void SetUp() override
    {
        scope.reset(new HeadlessScope);
        ASSERT_TRUE(window.Create("golden", 640, 480, false));
        host.reset(new scenes::SceneHost);
        // A failed assertion here skips the test body, but TearDown still runs and copes with a
        // host that was never made.
        ASSERT_EQ(host->Open(window, "gtglide", "3Dfx"), "");
        ASSERT_EQ(host->screen->width, 640);
    }
    void TearDown() override
    {
        // Reverse of SetUp: the device goes before its window, and the window before the headless
        // scope.
        host.reset();
        window.Destroy();
        scope.reset();
    }
    void Draw(void (*scene)(scenes::SceneHost&), const char* name)
    {
        scene(*host);
        // A fatal assertion inside the scene only leaves the scene function, so Draw has to stop
        // itself or it would compare a half-drawn picture.
        if (HasFatalFailure())
            return;
        // GetFrame returns what is shown, so the drawn buffer must be flipped first.
        host->screen->ScreenFlip();
        int w = 0, h = 0;
        const uint32_t* f = window.GetFrame(&w, &h);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(w, 640);
        // The width is passed as the row length of the full frame; an empty result means the
        // picture matched.
        EXPECT_EQ(scenes::CompareGolden(VO_TEST_SOURCE_DIR, name, f, w), "") << name;
    }
};

} // namespace

// The string picks the golden file, so renaming it means renaming the picture as well.
TEST_F(GtglideGolden, FlatAndGouraud) { Draw(&scenes::FlatAndGouraud, "flat_gouraud"); }

TEST_F(GtglideGolden, TexturedPointAndBilinear) { Draw(&scenes::TexturedPointAndBilinear, "textured_point_bilinear"); }

TEST_F(GtglideGolden, RecedingMipmapped) { Draw(&scenes::RecedingMipmapped, "receding_mipmapped"); }

TEST_F(GtglideGolden, AlphaBlending) { Draw(&scenes::AlphaBlending, "alpha_blending"); }

TEST_F(GtglideGolden, DepthTested) { Draw(&scenes::DepthTested, "depth_tested"); }

TEST_F(GtglideGolden, Fogged) { Draw(&scenes::Fogged, "fogged"); }

TEST_F(GtglideGolden, LinesAndPoints) { Draw(&scenes::LinesAndPoints, "lines_points"); }

TEST_F(GtglideGolden, OutlinedPolygons) { Draw(&scenes::OutlinedPolygons, "outlined_polygons"); }

TEST_F(GtglideGolden, BlitsAndFills) { Draw(&scenes::BlitsAndFills, "blits_fills"); }
