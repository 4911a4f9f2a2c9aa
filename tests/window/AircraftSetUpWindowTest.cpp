// The aircraft set-up of a network game as a player meets it in a real
// window: a host started from the command line, its set-up clicked to the
// Stickers tab. The page shows the player's stickers, the longest name a
// sticker may have whole (narrowed), its label clear of the slots' frame,
// the chosen sticker's picture; and the aircraft's preview beneath shows
// the aircraft as it turns. Through both render drivers.
#include "WindowKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace windowkit;

// The set-up's Stickers tab on the game's screen.
constexpr int kSetUpStickersTabX = 430, kSetUpStickersTabY = 110;
// In the half-size picture: the tabs and the page above the aircraft's
// preview (which turns with the real time the program ran), and the
// preview's inside.
constexpr Area kSetUpStickerPage = {46, 40, 274, 126};
constexpr Area kSetUpPreview = {57, 136, 264, 176};
// Longer than the dogfight takes to load and open the set-up.
constexpr double kSetUpLoadSeconds = 60.0;
constexpr double kSetUpPageSeconds = 15.0;
// How long a window given the focus takes to take input again.
constexpr int kSetUpFocusMs = 1000;
// A pixel of the preview brighter than this (mean of its channels) is
// the aircraft's, not the black behind it.
constexpr int kSetUpLit = 24;
// The least pixels of the aircraft in the preview.
constexpr int kSetUpLeastAircraft = 40;
// How often the preview is looked at as the aircraft turns.
constexpr int kSetUpPreviewLooks = 8;
constexpr int kSetUpPreviewLookMs = 700;

class AircraftSetUpWindow : public GameInWindow {
protected:
    void SetUp() override
    {
        GameInWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string mode = toolrun::ReadAll(std::string(VO_DATA_DIR) + "/game/modes/Zovuravu.mode");
        ASSERT_FALSE(mode.empty());
        ASSERT_TRUE(toolrun::WriteFile(root.File("game/modes/Zovuravu.mode"), mode));
        // The player's stickers: two of the generated ones, and one under
        // the longest name a sticker may have, every letter the widest.
        const std::string from = std::string(VO_DATA_DIR) + "/User/Save/Stickers/";
        ASSERT_TRUE(toolrun::MakeFolders(root.File("User/Save/Stickers")));
        const struct {
            const char* file;
            std::string name;
        } stickers[] = {{"skull", "skull"}, {"star", "star"}, {"checker", std::string(31, 'W')}};
        for (const auto& s : stickers) {
            const std::string bytes = toolrun::ReadAll(from + s.file + ".tga");
            ASSERT_FALSE(bytes.empty()) << s.file;
            ASSERT_TRUE(toolrun::WriteFile(root.File("User/Save/Stickers/" + s.name + ".tga"), bytes));
        }
    }
};

TEST_P(AircraftSetUpWindow, TheStickersPageShowsTheLongestNameWholeBelowItsLabel)
{
    ASSERT_FALSE(Start({"--port", "0", "set playertype AcBf109", "set network true", "set gamename Ace",
                        "set userlevel dogfight", "set mission Multiplayer", "server", "mode Zovuravu"})
                     .empty())
        << Output();
    // The set-up comes up over the room once the dogfight has loaded.
    if (Updating())
        Pause(20000);
    ASSERT_EQ(ShowsGolden(display, Golden("setup_aircraft"), kSetUpLoadSeconds, kMultiplayerTitleAndTabs), "") << Output();

    // The preview shows the aircraft at every look as it turns (its fit to
    // the view is held headless, where the vertices can be seen).
    for (int look = 0; look < kSetUpPreviewLooks; ++look, Pause(kSetUpPreviewLookMs)) {
        std::string why;
        const std::vector<uint32_t> picture = Picture(display, Window(), &why);
        ASSERT_FALSE(picture.empty()) << why;
        const std::vector<uint32_t> half = Halve(picture, kWidth, kHeight);
        int lit = 0;
        for (int y = kSetUpPreview.y0; y < kSetUpPreview.y1; ++y)
            for (int x = kSetUpPreview.x0; x < kSetUpPreview.x1; ++x) {
                const uint32_t p = half[size_t(y) * size_t(kWidth / 2) + size_t(x)];
                lit += int((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3 > kSetUpLit;
            }
        EXPECT_GT(lit, kSetUpLeastAircraft) << "look " << look;
    }

    const std::string window = Window();
    ASSERT_TRUE(display.Xdotool({"windowfocus", "--sync", window}));
    Pause(kSetUpFocusMs);
    ASSERT_TRUE(display.ClickAt(window, kSetUpStickersTabX, kSetUpStickersTabY));
    EXPECT_EQ(ShowsGolden(display, Golden("setup_stickers"), kSetUpPageSeconds, kSetUpStickerPage), "") << Output();
    game.Stop();
}

INSTANTIATE_TEST_SUITE_P(Drivers, AircraftSetUpWindow, ::testing::ValuesIn(kDrivers), DriverName);

} // namespace
