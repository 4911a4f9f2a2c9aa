// Two game programs on loopback, played the way two players would: one
// hosts a dogfight from the multiplayer window's host page, the other puts
// the host's address into the address book, finds the game on the join
// page and joins it; both end up in the aircraft set-up.
#include "game/app/FrontEndKit.h"
#include "tools/vorun/BackgroundProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace frontkit;

constexpr int kPatienceMs = 120000;
// The host runs until the test has seen the joiner through (the test then
// stops it); the joiner's run is bounded by its frames.
constexpr int kHostFrames = 20000;
constexpr int kJoinerFrames = 360;
constexpr int kJoinerSeconds = 240;

// The aircraft set-up's caption and its list of aircraft on the half-size
// picture: the world shows between the tabs, and the aircraft's preview
// turns with the real time.
constexpr Area kSetUpCaption = {66, 36, 254, 48};
constexpr Area kSetUpAircraft = {76, 60, 150, 84};

// The game's aircraft and the dogfight mode.
void MakeRunPeerRoot(const TempFolder& root)
{
    MakeDataRoot(root, {{GameModule("game/types/AirCraft.type"), "game/types/AirCraft.type"},
                        {GameModule("game/modes/Zovuravu.mode"), "game/modes/Zovuravu.mode"}});
}

// The main menu's radio opens the multiplayer window on its join page.
std::string OpenMultiplayer() { return At(384, 230) + "wait 40; click 0; wait 300; "; }

// Host page: the first (only) mode, the first level, the game's name
// typed over the one offered, Start.
std::string HostGame()
{
    std::string erase;
    for (int i = 0; i < 24; ++i)
        erase += "press BackSpace; ";
    return At(120, 108) + "click 0; wait 100; " + At(150, 152) + "click 0; wait 60; " + At(150, 277) +
           "click 0; wait 60; " + At(380, 152) + "click 0; wait 60; press End; " + erase +
           "text Den; wait 60; press PrintScreen; wait 100; " + At(480, 360) +
           "click 0; wait 3000; press PrintScreen; ";
}

// Address page: 127.0.0.1 typed and added; join page: Refresh, the first
// server found, Join.
std::string JoinGame()
{
    return At(270, 108) + "click 0; wait 100; " + At(380, 152) + "click 0; wait 60; text 127.0.0.1; wait 60; " +
           At(340, 172) + "click 0; wait 100; " + At(183, 108) + "click 0; wait 100; " + At(480, 265) +
           "click 0; wait 500; " + At(200, 152) + "click 0; wait 200; press PrintScreen; wait 100; " + At(480, 360) +
           "click 0; wait 3000; press PrintScreen; ";
}

} // namespace

TEST(MultiplayerRun, OneHostsFromTheHostPageTheOtherJoinsThroughTheAddressBookAndBothSetUpAircraft)
{
    TempFolder scratch, hostRoot, joinerRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && joinerRoot.Ok());
    MakeRunPeerRoot(hostRoot);
    MakeRunPeerRoot(joinerRoot);

    // Port 0: the host takes a free port and says which, so that parallel
    // runs never meet.
    std::vector<std::string> hostArgs = {"--port", "0"};
    const std::vector<std::string> common =
        Args(hostRoot, NewPilotAndLogIn() + OpenMultiplayer() + HostGame(), kHostFrames);
    hostArgs.insert(hostArgs.end(), common.begin(), common.end());
    BackgroundProgram host(VO_GAME, hostArgs, scratch.File("host.out"), scratch.File("host.err"));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForLine("hosting on UDP port ", kPatienceMs);
    ASSERT_NE(port, "") << "the host said no port:\n"
                        << host.Out() << host.Err() << toolrun::ReadAll(hostRoot.File("game.log"));
    // The joiner comes once the host plays its own game: a server still
    // loading the level answers no one.
    const std::string hosting =
        BackgroundProgram::WaitForText(hostRoot.File("game.log"), "INFO: Player 1 activate", kPatienceMs);
    ASSERT_NE(hosting.find("INFO: Player 1 activate"), std::string::npos) << hosting << host.Err();

    std::vector<std::string> joinerArgs = {"--port", port};
    const std::vector<std::string> joinerCommon =
        Args(joinerRoot, NewPilotAndLogIn() + OpenMultiplayer() + JoinGame(), kJoinerFrames);
    joinerArgs.insert(joinerArgs.end(), joinerCommon.begin(), joinerCommon.end());
    toolrun::Options options;
    options.timeoutSeconds = kJoinerSeconds;
    const toolrun::Result joiner = toolrun::Run(VO_GAME, joinerArgs, options);
    const std::string joinerLog = toolrun::ReadAll(joinerRoot.File("game.log"));
    EXPECT_TRUE(host.Running()) << "the host ended before the joiner was through:\n" << host.Err();
    host.Stop(5000);
    const std::string hostLog = toolrun::ReadAll(hostRoot.File("game.log"));
    ASSERT_EQ(joiner.status, 0) << joiner.err << joinerLog;

    // The joiner took the second player's place in the host's dogfight.
    EXPECT_EQ(Count(joinerLog, "got playerID 2"), 1) << joinerLog;
    EXPECT_EQ(Count(joinerLog, "Mission set: Zovuravu"), 1) << joinerLog;
    EXPECT_EQ(Count(hostLog, "NfPlayer-Create(2): Remote"), 1) << hostLog;
    // Shots 0 and 1 are the log-in; the host's 2 its filled-in host page.
    EXPECT_EQ(MatchesGolden(Shot(hostRoot, 2), "mp_host"), "") << hostLog;
    for (const Area& area : {kSetUpCaption, kSetUpAircraft}) {
        EXPECT_EQ(MatchesGoldenIn(Shot(hostRoot, 3), "mp_setup", area), "") << hostLog;
        EXPECT_EQ(MatchesGoldenIn(Shot(joinerRoot, 3), "mp_setup", area), "") << joinerLog;
    }
}
