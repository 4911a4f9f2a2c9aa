// The game program's front end played headless with scripted input on the
// generated data: a new pilot, the main menu, the campaign's selection and
// briefing, the first Allied mission in the demo house, its menu and the
// way back; and a mission that ends accomplished, whose result reaches the
// pilot's roster. Print Screen takes each step's picture.
#include "FrontEndKit.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace frontkit;

// The demo aircraft, the house's scenery and, as the "Solo" mode, the
// stand-in module named by solo.
void MakeDataRoot(const TempFolder& root, const char* solo)
{
    frontkit::MakeDataRoot(root, {{TestModule("aircraft.type"), "game/types/aircraft.type"},
                                  {TestModule("scenery.type"), "game/types/scenery.type"},
                                  {TestModule(solo), "game/modes/Solo.mode"}});
}

int RosterInt(VoChunkContainer& roster, const char* id)
{
    VoChunk* c = roster.GetChunkByID(VoChunk::MakeID(id));
    return c ? c->ReadInt() : -999999;
}

TEST(FrontEndRun, FromANewPilotThroughTheCampaignToTheMissionAndBack)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakeDataRoot(root, "solo.mode");
    // m opens the campaign, Enter the briefing, Enter starts the mission;
    // Escape opens its menu, whose last entry leaves to the main menu
    // (Escape then dismisses the features splash).
    const std::string input = NewPilotAndLogIn() +
                              "press PrintScreen; press M; wait 300; press PrintScreen; press Enter; wait 300; "
                              "press PrintScreen; press Enter; wait 2000; press PrintScreen; press Escape; wait 300; "
                              "press Down; press Down; press Down; wait 100; press PrintScreen; press Enter; "
                              "wait 600; press Escape; wait 300; press PrintScreen";
    const toolrun::Result r = toolrun::Run(VO_GAME, Args(root, input, ScriptFrames(input) + kFramesAfterScript));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string log = toolrun::ReadAll(root.File("game.log"));
    EXPECT_NE(log.find("Loading script: Game\\Missions\\AlliedMission1.vos"), std::string::npos) << log;
    EXPECT_NE(log.find("Game paused."), std::string::npos) << log;

    VoChunkContainer roster;
    ASSERT_TRUE(roster.Read(root.File("user/rosters/Ace.roster").c_str()));
    VoChunk* name = roster.GetChunkByID(VoChunk::MakeID("NAME"));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->ReadString(), "Ace");
    EXPECT_EQ(roster.CountChunksByID(VoChunk::MakeID("MEDA")), 1);

    const char* const steps[] = {"front_newpilot", "front_login",    "front_mainmenu", "front_selection",
                                 "front_briefing", "front_mission",  "front_menu",     "front_back"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(MatchesGolden(Shot(root, i), steps[i]), "") << steps[i];
}

TEST(FrontEndRun, AnAccomplishedMissionWritesTheRosterAndTheRosterShowsTheTitle)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakeDataRoot(root, "front.mode");
    // Escape in the mission opens its result; Escape there leaves to the
    // main menu, whose pilot photo opens the roster.
    const std::string input = NewPilotAndLogIn() +
                              "press M; wait 300; press Enter; wait 300; press Enter; wait 2000; press Escape; "
                              "wait 600; press PrintScreen; press Escape; wait 600; press Escape; wait 300; " +
                              At(200, 190) + "wait 100; click 0; wait 300; press PrintScreen";
    const toolrun::Result r = toolrun::Run(VO_GAME, Args(root, input, ScriptFrames(input) + kFramesAfterScript));
    ASSERT_EQ(r.status, 0) << r.err;
    VoChunkContainer roster;
    ASSERT_TRUE(roster.Read(root.File("user/rosters/Ace.roster").c_str()));
    EXPECT_EQ(RosterInt(roster, "THRD"), 1);
    EXPECT_EQ(RosterInt(roster, "ALMI"), 1);
    EXPECT_EQ(RosterInt(roster, "SCOR"), 0);
    EXPECT_EQ(MatchesGolden(Shot(root, 2), "front_missionend"), "");
    EXPECT_EQ(MatchesGolden(Shot(root, 3), "front_roster"), "");
}

} // namespace
