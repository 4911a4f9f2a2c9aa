// The vehicle's shadow map as the texture "shadowmap": made in the device's
// last alpha format, empty at first, and once a silhouette is rendered into
// it and laid into its image, drawn blended by its own alpha over a
// coloured floor through both render drivers against golden images
// (regenerate with VO_UPDATE_GOLDEN=1).
#include "voengine/objects/vehicles/VoVehicleShadowMap.h"

#include "drivers/DriverScenes.h"
#include "platform/video/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The count is given apart from the vector, so a case can offer fewer entries than the vector
// holds.
struct FormatCase {
    const char* what;
    std::vector<int> formats;
    int count;
    GT_FMT want;
};

// The last match wins, not the first: with ARGB4444 at the front and AP88 third, AP88 is chosen.
// Without an alpha format in reach the answer is GT_FMT_NONE.
TEST(VoVehicleShadowMapTexture, TakesTheLastAlphaFormatOfTheFirstSixteen)
{
    std::vector<int> seventeen(17, GT_FMT_RGB565);
    // Copied before either list gets its alpha entry, so each ends up with exactly one: index 15
    // is the last place searched, index 16 the first one ignored. The sixteen list still has 17
    // elements, but is passed with a count of 16.
    std::vector<int> sixteen = seventeen;
    seventeen[16] = GT_FMT_ARGB4444;
    sixteen[15] = GT_FMT_ARGB4444;
    const FormatCase cases[] = {
        {"a high-colour card's list", {GT_FMT_ARGB4444, GT_FMT_RGB565, GT_FMT_AP88, GT_FMT_P8}, 4, GT_FMT_AP88},
        {"a low-colour card's list", {GT_FMT_AP88, GT_FMT_P8, GT_FMT_ARGB4444, GT_FMT_RGB565}, 4, GT_FMT_ARGB4444},
        {"no alpha format", {GT_FMT_RGB565, GT_FMT_P8}, 2, GT_FMT_NONE},
        {"an empty list", {}, 0, GT_FMT_NONE},
        {"an alpha format as the sixteenth entry", sixteen, 16, GT_FMT_ARGB4444},
        {"an alpha format as the seventeenth entry", seventeen, 17, GT_FMT_NONE},
        {"a number that is no format", {GT_FMT_ARGB8888, 4000}, 2, GT_FMT_ARGB8888},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(VoVehicleShadowMap::ChooseFormat(c.formats.data(), c.count), c.want) << c.what;
}

// The mask and the image are separate: triangles go into the mask, and CopyMaskToImage carries
// them over. With no device there is no image, yet drawing must still work and the copy must do
// nothing harmful.
TEST(VoVehicleShadowMapTexture, WithoutADeviceThereIsNoImage)
{
    GtTextureBank bank;
    {
        // The inner block ends the map's life before the bank's, so the bank can be checked
        // afterwards for a leftover entry.
        VoVehicleShadowMap map(&bank, nullptr);
        EXPECT_STREQ(map.GetName(), "shadowmap");
        EXPECT_FALSE(map.IsCreated());
        EXPECT_EQ(map.GetImagePtr(0), nullptr);
        EXPECT_EQ(bank.GetNextTexture(nullptr), &map) << "the map is a texture of the bank";
        GtVertex a, b, c;
        a.x = 1, a.y = 1, b.x = 20, b.y = 1, c.x = 1, c.y = 20;
        map.RenderTriangle(&a, &b, &c);
        map.CopyMaskToImage();
        EXPECT_EQ(map.GetImagePtr(0), nullptr);
        EXPECT_NE(map.Row(1), 0u) << "the mask works without an image";
    }
    EXPECT_EQ(bank.GetNextTexture(nullptr), nullptr) << "the map leaves the bank with its owner";
}

// The module picks the render driver and also names the golden image and the test instance, so
// renaming it means renaming the image.
struct Driver {
    const char* module;
    const char* card;
    int bits;
};

class ShadowMapGolden : public ::testing::TestWithParam<Driver> {};

GtVertex MaskCorner(float x, float y)
{
    GtVertex v;
    v.x = x;
    v.y = y;
    return v;
}

// An aircraft seen from above, nose up: fuselage, wings and tailplane as
// pairs of triangles, and a pointed nose.
void DrawPlaneSilhouette(VoVehicleShadowMap& map)
{
    // Splits the rectangle along the diagonal from (x0, y0) to (x1, y1). Bits are only ever added
    // to the mask, so the shared diagonal and the parts that overlap, such as wings across the
    // fuselage, do no harm.
    auto rect = [&](float x0, float y0, float x1, float y1) {
        map.RenderTriangle(MaskCorner(x0, y0), MaskCorner(x1, y0), MaskCorner(x1, y1));
        map.RenderTriangle(MaskCorner(x0, y0), MaskCorner(x1, y1), MaskCorner(x0, y1));
    };
    rect(28, 10, 36, 58);
    rect(4, 22, 60, 32);
    rect(18, 50, 46, 56);
    // The base of the nose, x 28 to 36 at y 10, meets the top edge of the fuselage exactly.
    map.RenderTriangle(MaskCorner(32, 2), MaskCorner(36, 10), MaskCorner(28, 10));
}

TEST_P(ShadowMapGolden, TheSilhouetteDrawnByItsAlpha)
{
    const Driver& d = GetParam();
    pl::Window::SetHeadless(true);
    pl::Window window;
    ASSERT_TRUE(window.Create("shadowmap", 640, 480, false));
    {
        scenes::SceneHost host;
        ASSERT_EQ(host.Open(window, d.module, d.card, d.bits), "");
        // The bank needs its device before the map is made in it. Teardown runs the other way: the
        // map goes at the end of its block, then the bank is detached, then the host goes, and the
        // window last.
        host.bank.AttachTo(host.device);
        {
            VoVehicleShadowMap map(&host.bank, host.device);
            ASSERT_TRUE(map.IsCreated());
            EXPECT_STREQ(map.GetName(), "shadowmap");
            EXPECT_TRUE(map.IsAlpha()) << map.GetFormat();
            EXPECT_EQ(map.GetWidth(), VoVehicleShadowMap::kSize);
            EXPECT_EQ(map.GetHeight(), VoVehicleShadowMap::kSize);
            const uint8_t* bytes = map.GetImagePtr(0);
            ASSERT_NE(bytes, nullptr);
            // Compared over the full image size, so a stray byte anywhere in the new image fails.
            const std::vector<uint8_t> zero(size_t(map.GetImageSize(0)), 0);
            EXPECT_EQ(std::memcmp(bytes, zero.data(), zero.size()), 0) << "a new map is empty";

            DrawPlaneSilhouette(map);
            // Until this call the silhouette exists only in the mask, and drawing the map would
            // show nothing of it.
            map.CopyMaskToImage();
            EXPECT_NE(map.driverData, nullptr) << "the device holds the drawn map";

            // A checkered floor, the map over it: dark where the mask is
            // set, the floor shows through elsewhere.
            host.Material(host.Checker(16));
            host.Rect(0, 0, 128, 96, 1, 1, 1);
            host.Material(&map, GT_ALPHA_BLEND);
            // A square of 96 by 96, centred on the 128 wide floor. The floor stays bare for 16
            // units on either side, so the image also shows the edges of the map.
            const float xy[4][2] = {{16, 0}, {112, 0}, {112, 96}, {16, 96}};
            host.Quad(xy, 0, 0, 1, 1, nullptr, 1, 1, 1, 0.75f);
            // The frame is read from the window, so the drawing has to be presented first.
            host.screen->ScreenFlip();
            int w = 0, h = 0;
            const uint32_t* frame = window.GetFrame(&w, &h);
            ASSERT_NE(frame, nullptr);
            // CompareGolden returns a text that is empty on a match, and otherwise appears in the
            // failure message.
            EXPECT_EQ(scenes::CompareGolden(VO_TEST_SOURCE_DIR, (std::string("shadowmap_") + d.module).c_str(), frame,
                                            w, 3, 0),
                      "");
        }
        host.bank.Detach();
    }
    window.Destroy();
    // Headless mode is set on the class, not on this window, so it would carry over into later
    // tests of the same process.
    pl::Window::SetHeadless(false);
}

// Instances are named by module because a gtest name takes only letters, digits and underscores,
// and the card names contain spaces.
INSTANTIATE_TEST_SUITE_P(Drivers, ShadowMapGolden,
                         ::testing::Values(Driver{"gthal", "Vorlane Software Rasterizer", 32},
                                           Driver{"gtglide", "3Dfx", 16}),
                         [](const ::testing::TestParamInfo<Driver>& info) { return std::string(info.param.module); });

} // namespace
