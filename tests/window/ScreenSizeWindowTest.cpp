// The screen mode and the window's size as a player meets them in flight:
// `screen 800 600 0` typed into the console gives an 800 x 600 window whose
// picture fills it (no black band along its right or bottom edge), and a
// window the player sizes with the window manager keeps its picture filling
// it, scaled. Through both render drivers, on a display with room for both.
#include "WindowKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace windowkit;

constexpr int kDisplayWidth = 1024, kDisplayHeight = 768;
// A size the player drags the window to: not the mode's, nor its aspect.
constexpr int kDraggedWidth = 780, kDraggedHeight = 560;
// The login's button on the game's screen.
constexpr int kLoginButtonX = 318, kLoginButtonY = 378;
// Longer than the mission takes to load.
constexpr int kMissionLoadMs = 12000;
// A band this many pixels wide along an edge is looked at...
constexpr int kBand = 8;
// ...and counts as drawn when this share of its pixels is not black.
constexpr double kDrawnShare = 0.5;

// The share of the pixels of columns [x0, x1) and rows [y0, y1) that are
// not black.
double DrawnShare(const std::vector<uint32_t>& picture, int w, int x0, int y0, int x1, int y1)
{
    size_t drawn = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            drawn += (picture[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu) > 0x080808u;
    return all ? double(drawn) / double(all) : 0.0;
}

class ScreenSize : public GameInWindow {
protected:
    int DisplayWidth() const override { return kDisplayWidth; }
    int DisplayHeight() const override { return kDisplayHeight; }

    // The window's picture and size; false when there is none.
    bool Take(std::vector<uint32_t>* picture, int* w, int* h)
    {
        return display.Capture(Window(), *picture, w, h) && *w > 2 * kBand && *h > 2 * kBand;
    }
    // Empty when the window is w x h and its right and bottom bands are
    // drawn, else what is wrong; waits up to the seconds for it.
    std::string Fills(int wantW, int wantH, double seconds)
    {
        std::string why = "no picture of the window";
        for (double t = 0; t < seconds; t += 0.5) {
            std::vector<uint32_t> picture;
            int w = 0, h = 0;
            if (Take(&picture, &w, &h)) {
                const double right = DrawnShare(picture, w, w - kBand, 0, w, h);
                const double bottom = DrawnShare(picture, w, 0, h - kBand, w, h);
                const double left = DrawnShare(picture, w, 0, 0, kBand, h);
                if (w != wantW || h != wantH)
                    why = "the window is " + std::to_string(w) + " x " + std::to_string(h);
                else if (left < kDrawnShare)
                    why = "the picture is not drawn yet";
                else if (right < kDrawnShare || bottom < kDrawnShare)
                    why = "black bands: right " + std::to_string(right) + ", bottom " + std::to_string(bottom) +
                          " drawn";
                else
                    return std::string();
            }
            Pause(500);
        }
        return why;
    }
};

TEST_P(ScreenSize, AModeTypedInFlightAndADraggedWindowAreFilledByThePicture)
{
    ASSERT_FALSE(Start({}).empty()) << Output();
    SkipIntro();
    display.Type(Window(), "Ace");
    display.Key(Window(), "Return");
    Pause(1500);
    ASSERT_TRUE(display.ClickAt(Window(), kLoginButtonX, kLoginButtonY));
    Pause(1500);
    display.Key(Window(), "m");
    Pause(1000);
    display.Key(Window(), "Return");
    Pause(1000);
    display.Key(Window(), "Return");
    Pause(kMissionLoadMs);
    ASSERT_EQ(Fills(kWidth, kHeight, 20.0), "") << Output();

    display.Key(Window(), "grave");
    Pause(500);
    display.Type(Window(), "screen 800 600 0");
    display.Key(Window(), "Return");
    Pause(500);
    display.Key(Window(), "grave");
    EXPECT_EQ(Fills(800, 600, 15.0), "") << Output();

    // The window manager's drag, or xdotool's in its place.
    ASSERT_TRUE(display.Xdotool({"windowsize", "--sync", Window(), std::to_string(kDraggedWidth),
                                 std::to_string(kDraggedHeight)}));
    EXPECT_EQ(Fills(kDraggedWidth, kDraggedHeight, 15.0), "") << Output();
    game.Stop();
}

INSTANTIATE_TEST_SUITE_P(Drivers, ScreenSize, ::testing::ValuesIn(kDrivers), DriverName);

} // namespace
