// The campaign flown in the game program as a player meets it, headless with
// scripted input, on the game's own aircraft plug-in and single-play mode:
// the chosen aircraft is placed at the mission's start when the mission
// starts and each time it restarts, and the view shows the house from it
// with the cockpit display; a mission lost ends with its result window.
#include "FrontEndKit.h"
#include "voengine/core/files/VoChunk.h"
#include "voengine/core/files/VoChunkContainer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace frontkit;

// The mission's result window on the half-size picture.
constexpr Area kResultWindow = {44, 37, 276, 203};
// The radar in the lower right corner.
constexpr Area kRadar = {250, 170, 320, 240};

// The house seen from the aircraft: a lit view (a missing aircraft leaves it
// dark) with the radar over it. Where the view stands depends on how the
// real time fell between the frames, so the picture is not compared as a
// whole.
void ExpectFlying(const std::string& shot)
{
    EXPECT_GT(Brightness(shot), 30.0) << shot;
    EXPECT_GT(GreenPixels(shot, kRadar), 200) << shot;
}

class CampaignRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.Ok());
        MakeDataRoot(root, {{GameModule("game/types/AirCraft.type"), "game/types/AirCraft.type"},
                            {GameModule("game/modes/Solo.mode"), "game/modes/Solo.mode"}});
    }
    // Runs the game for the frames with the input after the log-in, which
    // opens the campaign and starts its first Allied mission.
    toolrun::Result Play(const std::string& input, int frames, int stepMs = 20)
    {
        const std::string start = NewPilotAndLogIn() + "press M; wait 300; press Enter; wait 300; press Enter; ";
        // Bounded, with room for a machine busy with other builds.
        toolrun::Options options;
        options.timeoutSeconds = 300;
        const toolrun::Result r = toolrun::Run(VO_GAME, Args(root, start + input, frames, stepMs), options);
        log = toolrun::ReadAll(root.File("game.log"));
        return r;
    }
    TempFolder root;
    std::string log;
};

TEST_F(CampaignRun, TheChosenAircraftIsPlacedOnceAtTheStartAndFlownFromItsCockpit)
{
    // The view follows the aircraft with a lag: after a moment it is
    // behind it, looking at the doorway.
    const toolrun::Result r = Play("wait 700; press PrintScreen", 140);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Count(log, "Spawning player 'Ace' (1) as a AcHurricane"), 1) << log;
    EXPECT_EQ(Count(log, "Got Spawn request"), 1) << log;
    ExpectFlying(Shot(root, 2));
}

TEST_F(CampaignRun, ALostMissionShowsItsResultAndEachRestartPlacesTheAircraftAgain)
{
    // The destroy-all word, typed three times, takes the pilot down too:
    // the mission is lost. "Try again" restarts it; so does the menu's
    // restart; the menu's last entry leaves to the main menu.
    const std::string crypt = "wait 600; text crypt; wait 200; text crypt; wait 200; text crypt; wait 1000; ";
    const toolrun::Result r = Play(crypt + "press PrintScreen; " + At(210, 374) +
                                       "click 0; wait 700; press PrintScreen; press Escape; wait 300; press Down; "
                                       "press Down; wait 100; press Enter; wait 700; press Escape; wait 300; "
                                       "press Down; press Down; press Down; wait 100; press Enter; wait 600; "
                                       "press Escape; wait 300; press PrintScreen",
                                   460);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Count(log, "Spawning player 'Ace' (1) as a AcHurricane"), 3) << log;
    EXPECT_EQ(MatchesGoldenIn(Shot(root, 2), "campaign_failed", kResultWindow), "") << log;
    ExpectFlying(Shot(root, 3));
    EXPECT_EQ(MatchesGolden(Shot(root, 4), "campaign_back"), "") << log;
    // A lost mission opens nothing: the roster keeps the first mission as
    // the highest.
    VoChunkContainer roster;
    ASSERT_TRUE(roster.Read(root.File("user/rosters/Ace.roster").c_str()));
    VoChunk* highest = roster.GetChunkByID(VoChunk::MakeID("ALMI"));
    EXPECT_TRUE(!highest || highest->ReadInt() == 0);
}

TEST_F(CampaignRun, TheFirstMissionFlownByKeysToTheKitchenIsWonAndTheRosterShowsTheTitle)
{
    // Full throttle held; the stick, in whole-key pulls, keeps the sinking
    // aircraft off the floor, banks it left through the hall and lifts it
    // through the window into the kitchen. The flight has slack: every pull
    // a few frames early or late reaches the kitchen as well. 40 ms frames
    // keep the run short; the aircraft's physics runs its own fixed steps.
    const std::string flight = "wait 200; key D down; wait 2400; key Down down; wait 800; key Down up; wait 1600; "
                               "key Down down; wait 800; key Down up; wait 4000; key Down down; wait 800; "
                               "key Down up; key Left down; wait 800; key Left up; wait 1600; key Up down; "
                               "wait 800; key Up up; key Right down; wait 800; key Right up; key Left down; "
                               "wait 800; key Left up; ";
    // The result window once its counters have settled; Escape leaves it
    // for the main menu, whose pilot photo opens the roster.
    const toolrun::Result r = Play(flight + "wait 9000; press PrintScreen; press Escape; wait 600; press Escape; "
                                            "wait 300; " +
                                       At(200, 190) + "wait 100; click 0; wait 300; press PrintScreen",
                                   720, 40);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Count(log, "Spawning player 'Ace' (1) as a AcHurricane"), 1) << log;
    VoChunkContainer roster;
    ASSERT_TRUE(roster.Read(root.File("user/rosters/Ace.roster").c_str()));
    auto value = [&roster](const char* id) {
        VoChunk* c = roster.GetChunkByID(VoChunk::MakeID(id));
        return c ? c->ReadInt() : -999999;
    };
    EXPECT_EQ(value("THRD"), 1);
    EXPECT_EQ(value("ALMI"), 1);
    // No kills, no pickups: the score is the armour and fuel left, five
    // points a percent, neither empty.
    EXPECT_GT(value("SCOR"), 500);
    EXPECT_LE(value("SCOR"), 1000);
    EXPECT_EQ(MatchesGoldenIn(Shot(root, 2), "campaign_won", kResultWindow), "") << log;
    EXPECT_EQ(MatchesGolden(Shot(root, 3), "campaign_roster"), "") << log;
}

} // namespace
