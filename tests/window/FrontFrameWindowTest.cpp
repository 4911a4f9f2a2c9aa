// The main menu as a player meets it after typing `screen 800 600 0`: the
// X server's picture of the 800 x 600 window is the menu scaled to fill it
// (its right and bottom bands drawn, not left black), and a real click on
// the blueprint where it is drawn opens the house editor: its buttons, at
// the wider mode's size, against a golden image. Through both render
// drivers.
#include "WindowKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace windowkit;

constexpr int kFrameDisplayWidth = 1024, kFrameDisplayHeight = 768;
constexpr int kFrameWideWidth = 800, kFrameWideHeight = 600;
// Outer bounds of the waits for each screen on the way to the main menu,
// and for the window of the wider mode: each ends as soon as it shows.
constexpr double kFrameMenuSeconds = 60.0;
constexpr double kFrameWideSeconds = 60.0;
// The blueprint (the house editor's item) in the menu's 640 x 480 frame,
// and where it is drawn at 800 x 600: outside the frame unscaled.
constexpr int kFrameBlueprintX = 392 * kFrameWideWidth / 640, kFrameBlueprintY = 156 * kFrameWideHeight / 480;
// Bands this wide along the right and the bottom edge...
constexpr int kFrameBand = 40;
// ...count as drawn when this share of their pixels is not black.
constexpr double kFrameDrawnShare = 0.5;
// The opened house editor: its buttons below its view (the view turns
// with the real time the program ran), in the half-size picture of the
// 800 x 600 window.
constexpr Area kFrameEditorButtons = {0, 175 * kFrameWideWidth / 640, kFrameWideWidth / 2, kFrameWideHeight / 2};
constexpr double kFrameEditorSeconds = 15.0;

double DrawnShareOf(const std::vector<uint32_t>& p, int w, int x0, int y0, int x1, int y1)
{
    size_t drawn = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            drawn += (p[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu) > 0x080808u;
    return all ? double(drawn) / double(all) : 0.0;
}

class FrontFrameWindow : public GameInWindow {
protected:
    int DisplayWidth() const override { return kFrameDisplayWidth; }
    int DisplayHeight() const override { return kFrameDisplayHeight; }

    // Empty when the window is 800 x 600 with its right and bottom bands
    // drawn, else what is wrong; waits up to the seconds for it. The
    // picture it saw last is left in last.
    std::string FillsWide(double seconds, std::vector<uint32_t>* last)
    {
        std::string why = "no picture of the window";
        for (double t = 0; t < seconds; t += 0.5) {
            int w = 0, h = 0;
            if (display.Capture(Window(), *last, &w, &h)) {
                if (w != kFrameWideWidth || h != kFrameWideHeight) {
                    why = "the window is " + std::to_string(w) + " x " + std::to_string(h);
                } else {
                    const double right = DrawnShareOf(*last, w, w - kFrameBand, 0, w, h);
                    const double bottom = DrawnShareOf(*last, w, 0, h - kFrameBand, w, h);
                    if (right >= kFrameDrawnShare && bottom >= kFrameDrawnShare)
                        return std::string();
                    why = "black bands: right " + std::to_string(right) + ", bottom " + std::to_string(bottom) +
                          " drawn";
                }
            }
            Pause(500);
        }
        return why;
    }
};

TEST_P(FrontFrameWindow, TheMainMenuFillsAWiderModeAndARealClickOnItsBlueprintOpensTheEditor)
{
    ASSERT_FALSE(Start({}).empty()) << Output();
    ASSERT_NO_FATAL_FAILURE(ToTheMainMenuByKeys(kFrameMenuSeconds));

    display.Key(Window(), "grave");
    Pause(500);
    display.Type(Window(), "screen 800 600 0");
    display.Key(Window(), "Return");
    Pause(1000);
    // The pointer rests away from the items, so the picture is the menu's.
    ASSERT_TRUE(display.MoveTo(Window(), 4, 4, kFrameWideWidth, kFrameWideHeight));
    std::vector<uint32_t> menu;
    ASSERT_EQ(FillsWide(kFrameWideSeconds, &menu), "") << Output();

    ASSERT_TRUE(display.ClickAt(Window(), kFrameBlueprintX, kFrameBlueprintY, 1, kFrameWideWidth, kFrameWideHeight));
    ASSERT_TRUE(display.MoveTo(Window(), 4, 4, kFrameWideWidth, kFrameWideHeight));
    EXPECT_EQ(ShowsGolden(display, Golden("frontframe_editor"), kFrameEditorSeconds, kFrameEditorButtons,
                          {kFrameWideWidth, kFrameWideHeight}),
              "")
        << "the click on the blueprint did not open the house editor\n"
        << Output();
    game.Stop();
}

INSTANTIATE_TEST_SUITE_P(Drivers, FrontFrameWindow, ::testing::ValuesIn(kDrivers), DriverName);

} // namespace
