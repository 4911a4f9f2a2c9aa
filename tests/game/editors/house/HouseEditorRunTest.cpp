// The house editor played as a player meets it: the game program headless
// with scripted input on the generated data, through both drivers, at a
// fixed step. From the main menu's blueprint: the editor on the demo
// house, its exit window answered No, a save refused for want of a start
// marker until the marker is placed and dropped, the level saved as
// "my level", a new level, the saved one loaded back, and leaving to the
// main menu. Print Screen takes each step's picture; the saved level and
// its script are compared byte for byte.
#include "FrontEndKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using frontkit::At;

std::string MatchesRunGolden(const std::string& shot, const std::string& name)
{
    std::vector<uint32_t> half;
    if (!frontkit::HalfSize(shot, half))
        return "no 640 x 480 picture in " + shot;
    return drivertest::CompareGolden(std::string(VO_TEST_SOURCE_DIR) + "/house", name.c_str(), half.data(), 320, 320,
                                     240, 6, 120);
}

// A file of the data root, whose folders are found ignoring case (the
// game makes "User" only when no "user" is there).
std::string DataFile(const TempFolder& root, const std::string& path)
{
    for (const char* folder : {"User/Save/Levels/", "user/Save/Levels/", "user/save/Levels/", "user/save/levels/"}) {
        const std::string candidate = root.File(folder + path);
        if (!toolrun::ReadAll(candidate).empty())
            return candidate;
    }
    return root.File("User/Save/Levels/" + path);
}

// A file against its golden bytes (rewritten with VO_UPDATE_GOLDEN).
std::string MatchesBytes(const std::string& path, const std::string& golden)
{
    const std::string bytes = toolrun::ReadAll(path);
    if (bytes.empty())
        return "nothing in " + path;
    const std::string stored = std::string(VO_TEST_SOURCE_DIR) + "/house/golden/" + golden;
    const char* update = std::getenv("VO_UPDATE_GOLDEN");
    if (update && *update && std::strcmp(update, "0") != 0)
        return toolrun::WriteFile(stored, bytes) ? std::string() : "cannot write " + stored;
    return toolrun::ReadAll(stored) == bytes ? std::string() : path + " differs from " + stored;
}

const char kShot[] = "wait 60; press PrintScreen; ";

struct Step {
    const char* name;
    std::string input;
};

std::vector<Step> Script()
{
    return {
        {"open", At(390, 155) + "click 0; wait 600; "},
        {"exit_window", "press Escape; wait 100; "},
        {"exit_no", At(332, 255) + "click 0; wait 100; "},
        {"no_marker", "press S; wait 100; "},
        {"marker", At(275, 268) + "click 0; wait 100; "},
        {"dropped", At(295, 200) + "click 0; wait 1500; "},
        {"save_window", "press S; wait 100; text my level; wait 60; "},
        {"saved", "press Enter; wait 200; "},
        // The save's loading screen pumps the frames while it is up: no
        // picture until the new level's window has surely opened.
        {"new_level", "press N; wait 200; " + At(262, 338) + "click 0; wait 600; "},
        // "my level", the fourth of the saved levels, loaded (the new
        // level's loading screen pumps the frames too).
        {"loaded", "press L; wait 300; " + At(135, 207) + "click 0; wait 60; " + At(423, 341) + "click 0; wait 800; "},
        {"leave", "press Escape; wait 100; " + At(285, 255) + "click 0; wait 300; "},
    };
}

class HouseEditorRun : public ::testing::TestWithParam<const char*> {};

TEST_P(HouseEditorRun, SavesALevelAndLoadsItBack)
{
    const std::string driver = GetParam();
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    frontkit::MakeDataRoot(root, {});
    const std::vector<Step> steps = Script();
    std::string input = frontkit::NewPilotAndLogIn();
    for (const Step& s : steps)
        input += s.input + kShot;
    std::vector<std::string> args = frontkit::Args(root, input, 700);
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--driver")
            args[i + 1] = driver;
    const toolrun::Result r = toolrun::Run(VO_GAME, args);
    ASSERT_EQ(r.status, 0) << r.err;

    // Two pictures of the login, then one per step.
    const int first = 2;
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(MatchesRunGolden(frontkit::Shot(root, first + int(i)),
                                   std::string("editor_run_") + steps[i].name + "_" + driver),
                  "")
            << steps[i].name;
    EXPECT_EQ(MatchesBytes(DataFile(root, "my_level.level"), "my_level_" + driver + ".level"), "");
    EXPECT_EQ(MatchesBytes(DataFile(root, "my_level.vos"), "my_level_" + driver + ".vos"), "");
}

INSTANTIATE_TEST_SUITE_P(Drivers, HouseEditorRun, ::testing::Values("gthal", "gtglide"));

} // namespace
