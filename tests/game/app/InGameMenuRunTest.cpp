// The in-game menu over the first Allied mission, as each driver draws it:
// its four rows one below the other, none over its neighbour, against a
// golden image a driver.
#include "FrontEndKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace frontkit;

// The menu's window at half size, with a margin: the world behind it
// moves with the frames the mission ran.
constexpr Area kMenuWindow = {70, 75, 250, 165};

class InGameMenuRun : public ::testing::TestWithParam<const char*> {};

TEST_P(InGameMenuRun, TheMenuOverAMissionMatchesItsGolden)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    frontkit::MakeDataRoot(root, {{TestModule("aircraft.type"), "game/types/aircraft.type"},
                                  {TestModule("scenery.type"), "game/types/scenery.type"},
                                  {TestModule("solo.mode"), "game/modes/Solo.mode"}});
    // m opens the campaign, Enter the briefing, Enter the mission; Escape
    // its menu.
    const std::string input = NewPilotAndLogIn() +
                              "press M; wait 300; press Enter; wait 300; press Enter; wait 2000; press Escape; "
                              "wait 300; move -100 -100; wait 100; press PrintScreen";
    std::vector<std::string> args = Args(root, input, ScriptFrames(input) + kFramesAfterScript);
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--driver")
            args[i + 1] = GetParam();
    const toolrun::Result r = toolrun::Run(VO_GAME, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string golden = std::string("ingame_menu_") + GetParam();
    EXPECT_EQ(MatchesGoldenIn(Shot(root, 2), golden.c_str(), kMenuWindow), "");
}

INSTANTIATE_TEST_SUITE_P(Drivers, InGameMenuRun, ::testing::Values("gthal", "gtglide"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
