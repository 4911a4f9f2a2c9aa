// The paint room played as a player meets it: the game program headless
// with scripted input on the generated data, through both drivers. From the
// main menu's paint table: another aircraft and scheme in the model view,
// a pen stroke in a colour of the palette, the
// large brush from the size window, a line, a square and a circle with
// Shift, a fill, undo and redo, the eraser, the three slots seen on the turning model,
// saving as "my plane", clearing, loading it back, placing it on top and
// leaving to the main menu. Print Screen
// takes each step's picture.
#include "FrontEndKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using frontkit::At;

// A quarter of the picture (160 x 240) against its golden image in the
// paint room's golden folder.
std::string MatchesQuarterGolden(const std::string& shot, const std::string& name)
{
    std::vector<uint32_t> half;
    if (!frontkit::HalfSize(shot, half))
        return "no 640 x 480 picture in " + shot;
    std::vector<uint32_t> quarter(160 * 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += (half[size_t(y * 2 + j) * 320 + size_t(x * 2 + i)] >> (16 - 8 * c)) & 0xFF;
            quarter[size_t(y) * 160 + size_t(x)] = 0xFF000000u | (sum[0] / 4) << 16 | (sum[1] / 4) << 8 | sum[2] / 4;
        }
    return drivertest::CompareGolden(std::string(VO_TEST_SOURCE_DIR) + "/paint", name.c_str(), quarter.data(), 160,
                                     160, 120, 3, 30);
}

// n moves of (dx, dy) mouse units, a frame apart (a unit d moves d x d
// pixels).
std::string Steps(int dx, int dy, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "move " + std::to_string(dx) + " " + std::to_string(dy) + "; wait 20; ";
    return s;
}

const char kShot[] = "wait 60; press PrintScreen; ";

// The steps, each ending in a picture.
struct Step {
    const char* name;
    std::string input;
};

std::vector<Step> Script()
{
    return {
        {"open", At(360, 330) + "click 0; wait 400; "},
        // The next aircraft of the model view and its second scheme.
        {"another_aircraft", "press PageDown; wait 200; "},
        {"camouflage", "press End; wait 200; "},
        // Yellow (column 4, row 3), then a stroke right and down.
        {"pen", At(553, 212) + "click 0; wait 40; " + At(210, 60) + "button 0 down; wait 40; " + Steps(5, 0, 4) +
                    Steps(0, 5, 3) + "button 0 up; "},
        // A right press on the pen's button; its window's large brush.
        {"size_window", At(517, 48) + "click 1; wait 100; " + At(292, 252) + "click 0; "},
        {"large_brush", At(255, 282) + "click 0; wait 60; " + At(533, 212) + "click 0; wait 40; " + At(230, 200) +
                            "button 0 down; wait 40; " + Steps(7, 0, 2) + "button 0 up; "},
        {"line", "press F2; wait 40; " + At(523, 212) + "click 0; wait 40; " + At(420, 60) +
                     "button 0 down; wait 40; " + Steps(-7, 7, 2) + "button 0 up; "},
        {"square", "press F6; wait 40; key LeftShift down; wait 20; " + At(300, 150) +
                       "button 0 down; wait 40; move 9 0; wait 20; move 0 -5; wait 40; button 0 up; "
                       "key LeftShift up; "},
        {"circle", "press F5; wait 40; key LeftShift down; wait 20; " + At(360, 230) +
                       "button 0 down; wait 40; move 7 0; wait 20; move 0 5; wait 40; button 0 up; "
                       "key LeftShift up; "},
        {"fill", "press F3; wait 40; " + At(573, 220) + "click 0; wait 40; " + At(312, 138) + "click 0; wait 40; "},
        {"undo", "press Z; "},
        {"redo", "press Z; "},
        // The eraser down through the pen's first stroke.
        {"eraser", "press F4; wait 40; " + At(250, 40) + "button 0 down; wait 40; " + Steps(0, 5, 3) +
                       "button 0 up; "},
        // The digit keys by their codes (2 to 4): a lone digit in a script
        // is a key code.
        {"slots", "press 2; wait 40; press P; wait 40; press 3; wait 40; press P; wait 40; press 4; wait 40; "
                  "press P; wait 400; "},
        // Back to the turning model, the three stickers on it.
        {"slots_on_model", "press V; wait 1500; "},
        {"save_dialog", "press S; wait 100; text my plane; wait 60; "},
        {"saved", "press Enter; wait 100; "},
        {"cleared", "press Backspace; "},
        {"load_dialog", "press L; wait 100; "},
        {"loaded", At(427, 290) + "click 0; wait 100; "},
        // The loaded sticker placed on top, seen close up.
        {"loaded_on_model", "press 2; wait 40; press P; wait 1500; "},
        {"exit_window", "press Escape; wait 100; "},
        {"main_menu", At(290, 255) + "click 0; wait 300; "},
    };
}

class PaintRoomRun : public ::testing::TestWithParam<const char*> {};

TEST_P(PaintRoomRun, PaintsSavesAndLoadsAStickerAndLeaves)
{
    const std::string driver = GetParam();
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    // The aircraft type gives the stickers their sizes on the model.
    frontkit::MakeDataRoot(root, {{frontkit::GameModule("game/types/AirCraft.type"), "game/types/AirCraft.type"}});
    // The players' sticker folder; the paint room does not make it.
    ASSERT_TRUE(toolrun::MakeFolders(root.File("User/Save/Stickers")));
    const std::vector<Step> steps = Script();
    std::string input = frontkit::NewPilotAndLogIn();
    for (const Step& s : steps)
        input += s.input + kShot;
    std::vector<std::string> args =
        frontkit::Args(root, input, frontkit::ScriptFrames(input) + frontkit::kFramesAfterScript);
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--driver")
            args[i + 1] = driver;
    const toolrun::Result r = toolrun::Run(VO_GAME, args);
    ASSERT_EQ(r.status, 0) << r.err;

    // Two pictures of the login, then one per step.
    const int first = 2;
    auto shotOf = [&](const char* name) {
        for (size_t i = 0; i < steps.size(); ++i)
            if (std::string(steps[i].name) == name)
                return first + int(i);
        return -1;
    };
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(MatchesQuarterGolden(frontkit::Shot(root, first + int(i)), std::string("run_") + steps[i].name + "_" +
                                                                                   driver),
                  "")
            << steps[i].name;

    const std::string sticker = toolrun::ReadAll(root.File("User/Save/Stickers/my_plane.tga"));
    ASSERT_EQ(sticker.size(), 16402u);
    EXPECT_EQ(sticker[2], 2);
    EXPECT_EQ(sticker.substr(12, 4), std::string("\x40\x00\x40\x00", 4));
    EXPECT_EQ(sticker[16], 32);
    EXPECT_EQ(uint8_t(sticker[17]), 0x20);
    // The file as painted through each driver's canvas format, byte for
    // byte.
    const std::string goldenFile = std::string(VO_TEST_SOURCE_DIR) + "/paint/golden/run_my_plane_" + driver + ".tga";
    if (std::getenv("VO_UPDATE_GOLDEN")) {
        ASSERT_TRUE(toolrun::WriteFile(goldenFile, sticker));
    }
    EXPECT_TRUE(sticker == toolrun::ReadAll(goldenFile)) << "my_plane.tga differs from " << goldenFile;

    // What was saved is what came back: the 1:1 preview of the canvas is
    // the same in the two pictures, pixel for pixel (the pointer is
    // elsewhere in both).
    std::vector<uint32_t> saved, loaded;
    int w = 0, h = 0;
    ASSERT_TRUE(drivertest::ReadTga(frontkit::Shot(root, shotOf("saved")), saved, &w, &h));
    ASSERT_TRUE(drivertest::ReadTga(frontkit::Shot(root, shotOf("loaded")), loaded, &w, &h));
    ASSERT_EQ(w, 640);
    int differing = 0;
    int painted = 0;
    for (int y = 31; y < 31 + 64; ++y)
        for (int x = 53; x < 53 + 64; ++x) {
            painted += saved[size_t(y) * 640 + size_t(x)] != saved[size_t(31) * 640 + size_t(53)];
            differing += saved[size_t(y) * 640 + size_t(x)] != loaded[size_t(y) * 640 + size_t(x)];
        }
    EXPECT_GT(painted, 100);
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, PaintRoomRun, ::testing::Values("gthal", "gtglide"));

} // namespace
