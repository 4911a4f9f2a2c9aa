// The game program in a window, pointed at with the system's pointer: the
// cursor stands where the pointer stands, so a click lands where the player
// points, whatever the mouse's steps would have made of the way there.
#include "FrontEndKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The intro skipped, then the new-pilot dialog's name field, a name typed,
// OK and the login's "Log in", each clicked where it is drawn; after every
// pointer place comes the given step of the mouse, which must not move the
// cursor off it. A last nudge lets the main menu light the item under it.
std::string NewPilotByPointer(const std::string& step)
{
    auto at = [&step](int x, int y) { return "pointer " + std::to_string(x) + " " + std::to_string(y) + "; " + step; };
    return "wait 100; press Space; wait 100; press Space; wait 300; " + at(318, 200) + "click 0; wait 40; " +
           at(318, 320) + "click 0; wait 40; text Ace; wait 40; " + at(270, 352) + "wait 40; click 0; wait 200; " +
           at(318, 378) + "click 0; wait 200; pointer 318 379; wait 40; press PrintScreen";
}

struct PointerCase {
    const char* name;
    // A step of the mouse after each pointer place ("" for none).
    const char* step;
    // The mouse's steps move the cursor this much faster than the pointer.
    const char* sensitivity;
};

const PointerCase kPointerCases[] = {
    {"PointerAlone", "", "100"},
    {"StepsAfterThePointer", "move 30 -20; ", "100"},
    {"FastMouse", "move 7 7; ", "1000"},
};

class PointerRun : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerRun, ClicksLandWhereThePointerStands)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    frontkit::MakeDataRoot(root, {{frontkit::TestModule("aircraft.type"), "game/types/aircraft.type"},
                                  {frontkit::TestModule("solo.mode"), "game/modes/Solo.mode"}});
    std::vector<std::string> args = frontkit::Args(root, NewPilotByPointer(GetParam().step), 120);
    args.push_back(std::string("set mouse_sensitivity ") + GetParam().sensitivity);
    const toolrun::Result r = toolrun::Run(VO_GAME, args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The pilot was made, and "Log in" took the player to the main menu.
    EXPECT_TRUE(toolrun::Exists(root.File("user/rosters/Ace.roster"))) << toolrun::ReadAll(root.File("game.log"));
    EXPECT_EQ(frontkit::MatchesGolden(frontkit::Shot(root, 0), "front_mainmenu"), "");
}

std::string PointerCaseName(const ::testing::TestParamInfo<PointerCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, PointerRun, ::testing::ValuesIn(kPointerCases), PointerCaseName);

} // namespace
