// The main menu as a player meets it after typing `screen 800 600 0`: the
// X server's picture of the 800 x 600 window is the menu scaled to fill it
// (its right and bottom bands drawn, not left black), and a real click on
// the blueprint where it is drawn opens the house editor: its buttons, at
// the wider mode's size, against a golden image; the loading screen shown
// meanwhile fills the window as well, its progress bar where the 640 x 480
// frame scaled to 800 x 600 puts it. Through both render drivers.
#include "WindowKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <vector>

namespace {

using namespace windowkit;

constexpr int kFrameDisplayWidth = 1024, kFrameDisplayHeight = 768;
constexpr int kFrameWideWidth = 800, kFrameWideHeight = 600;
// The login's button on the 640 x 480 screen.
constexpr int kFrameLoginX = 318, kFrameLoginY = 378;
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
// The loading screen's progress bar in its 640 x 480 frame (the part drawn
// so far is this green)...
constexpr int kBarX = 52, kBarY = 427, kBarW = 394, kBarH = 9;
constexpr int kBarRed = 0x41, kBarGreen = 0xB4, kBarBlue = 0x28;
// ...a channel of a 16-bit screen's pixel this far off...
constexpr int kBarTolerance = 12;
// ...and how many pixels of it show the bar begun.
constexpr int kBarBegun = 8;
// The game runs in slices this long between two pictures, stopped while one
// is taken: the loading screen, up for a moment, stays in the window until
// the picture is in.
constexpr int kSliceMs = 20;
constexpr double kLoadingSeconds = 30.0;
constexpr int kStoppedPatienceMs = 2000;

double DrawnShareOf(const std::vector<uint32_t>& p, int w, int x0, int y0, int x1, int y1)
{
    size_t drawn = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            drawn += (p[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu) > 0x080808u;
    return all ? double(drawn) / double(all) : 0.0;
}

// Whether the process is stopped (its state in /proc is "T").
bool IsStopped(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t paren = text.rfind(')');
    return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'T';
}

// How many pixels of the picture (w wide) in [x0, x1) x [y0, y1) have the
// bar's green.
int BarPixels(const std::vector<uint32_t>& p, int w, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = p[size_t(y) * size_t(w) + size_t(x)];
            n += std::abs(int(c >> 16 & 0xFF) - kBarRed) <= kBarTolerance &&
                 std::abs(int(c >> 8 & 0xFF) - kBarGreen) <= kBarTolerance &&
                 std::abs(int(c & 0xFF) - kBarBlue) <= kBarTolerance;
        }
    return n;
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
    SkipIntro();
    display.Type(Window(), "Ace");
    display.Key(Window(), "Return");
    Pause(1500);
    ASSERT_TRUE(display.ClickAt(Window(), kFrameLoginX, kFrameLoginY));
    Pause(1500);

    display.Key(Window(), "grave");
    Pause(500);
    display.Type(Window(), "screen 800 600 0");
    display.Key(Window(), "Return");
    Pause(1000);
    // The pointer rests away from the items, so the picture is the menu's.
    ASSERT_TRUE(display.MoveTo(Window(), 4, 4, kFrameWideWidth, kFrameWideHeight));
    std::vector<uint32_t> menu;
    ASSERT_EQ(FillsWide(15.0, &menu), "") << Output();

    ASSERT_TRUE(display.ClickAt(Window(), kFrameBlueprintX, kFrameBlueprintY, 1, kFrameWideWidth, kFrameWideHeight));
    ASSERT_TRUE(display.MoveTo(Window(), 4, 4, kFrameWideWidth, kFrameWideHeight));
    EXPECT_EQ(ShowsGolden(display, Golden("frontframe_editor"), kFrameEditorSeconds, kFrameEditorButtons,
                          {kFrameWideWidth, kFrameWideHeight}),
              "")
        << "the click on the blueprint did not open the house editor\n"
        << Output();
    game.Stop();
}

TEST_P(FrontFrameWindow, TheHouseEditorsLoadingScreenFillsAWiderModeWithItsBarScaled)
{
    ASSERT_FALSE(Start({}).empty()) << Output();
    SkipIntro();
    display.Type(Window(), "Ace");
    display.Key(Window(), "Return");
    Pause(1500);
    ASSERT_TRUE(display.ClickAt(Window(), kFrameLoginX, kFrameLoginY));
    Pause(1500);
    display.Key(Window(), "grave");
    Pause(500);
    display.Type(Window(), "screen 800 600 0");
    display.Key(Window(), "Return");
    Pause(1000);
    ASSERT_TRUE(display.MoveTo(Window(), 4, 4, kFrameWideWidth, kFrameWideHeight));
    std::vector<uint32_t> menu;
    ASSERT_EQ(FillsWide(15.0, &menu), "") << Output();

    // Where the bar is drawn at 800 x 600: the frame scaled by 5 / 4.
    const int x0 = kBarX * kFrameWideWidth / 640, y0 = kBarY * kFrameWideHeight / 480;
    const int x1 = (kBarX + kBarW) * kFrameWideWidth / 640, y1 = (kBarY + kBarH) * kFrameWideHeight / 480;
    ASSERT_LT(BarPixels(menu, kFrameWideWidth, 0, 0, kFrameWideWidth, kFrameWideHeight), kBarBegun)
        << "the menu has the bar's green: the loading screen cannot be told from it";
    const std::string window = Window();
    const pid_t pid = game.Pid();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(display.ClickAt(window, kFrameBlueprintX, kFrameBlueprintY, 1, kFrameWideWidth, kFrameWideHeight));
    std::vector<uint32_t> loading;
    std::string why = "the loading screen never showed its bar";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(kLoadingSeconds * 1000));
    while (std::chrono::steady_clock::now() < deadline && why != "") {
        // Stopped, the game holds its last frame in the window.
        ASSERT_EQ(kill(pid, SIGSTOP), 0);
        for (int waited = 0; !IsStopped(pid) && waited < kStoppedPatienceMs; waited += 1)
            Pause(1);
        int w = 0, h = 0;
        std::vector<uint32_t> picture;
        const bool taken = display.Capture(window, picture, &w, &h);
        kill(pid, SIGCONT);
        if (taken && w == kFrameWideWidth && h == kFrameWideHeight &&
            BarPixels(picture, w, x0, y0, x1, y1) >= kBarBegun) {
            loading = picture;
            why = "";
        }
        Pause(kSliceMs);
    }
    ASSERT_EQ(why, "") << Output();
    // The whole window is the loading screen's: nothing of the bar's green
    // where the unscaled frame would put it above the scaled bar, and the
    // right and bottom bands drawn, not black or the menu left there.
    EXPECT_LT(BarPixels(loading, kFrameWideWidth, kBarX, kBarY, kBarX + kBarW, kBarY + kBarH), kBarBegun);
    EXPECT_GE(DrawnShareOf(loading, kFrameWideWidth, kFrameWideWidth - kFrameBand, 0, kFrameWideWidth,
                           kFrameWideHeight),
              kFrameDrawnShare);
    EXPECT_GE(DrawnShareOf(loading, kFrameWideWidth, 0, kFrameWideHeight - kFrameBand, kFrameWideWidth,
                           kFrameWideHeight),
              kFrameDrawnShare);
    const Area right = {(kFrameWideWidth - kFrameBand) / 2, 0, kFrameWideWidth / 2, kFrameWideHeight / 2};
    const Area bottom = {0, (kFrameWideHeight - kFrameBand) / 2, kFrameWideWidth / 2, kFrameWideHeight / 2};
    const std::vector<uint32_t> halfMenu = Halve(menu, kFrameWideWidth, kFrameWideHeight);
    const std::vector<uint32_t> halfLoading = Halve(loading, kFrameWideWidth, kFrameWideHeight);
    EXPECT_GT(DifferingIn(halfMenu, halfLoading, kFrameWideWidth / 2, right) +
                  DifferingIn(halfMenu, halfLoading, kFrameWideWidth / 2, bottom),
              kMaxDiffering)
        << "the right and bottom bands still show the menu";
    game.Stop();
}

INSTANTIATE_TEST_SUITE_P(Drivers, FrontFrameWindow, ::testing::ValuesIn(kDrivers), DriverName);

} // namespace
