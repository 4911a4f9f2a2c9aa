// A user level saved by the house editor, hosted the way a player hosts
// it: the multiplayer window's host page offers it among the user levels,
// and Start plays it through the level's own script.
#include "HostedLevelKit.h"
#include "game/app/FrontEndKit.h"
#include "platform/net/UdpSocket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace frontkit;

constexpr int kLevelHostSeconds = 240;

// The main menu's radio opens the multiplayer window; on its host page the
// first mode, the third level ("dogfight", "mine", "my level", "skirmish",
// 17 pixels apart), the game's name as offered, Start.
std::string HostMyLevel()
{
    return At(384, 230) + "wait 40; click 0; wait 300; " + At(120, 108) + "click 0; wait 100; " + At(150, 152) +
           "click 0; wait 60; " + At(150, 311) + "click 0; wait 60; press PrintScreen; wait 60; " + At(480, 360) +
           "click 0; wait 400; ";
}

struct HostRun
{
    toolrun::Result run;
    std::string log;
};

// The game logs a new pilot in and starts hosting the saved level on the
// given port (0: any free one).
HostRun HostMyLevelOn(const TempFolder& root, int port)
{
    std::vector<std::string> args = {"--port", std::to_string(port)};
    const std::string input = NewPilotAndLogIn() + HostMyLevel();
    const std::vector<std::string> common = Args(root, input, ScriptFrames(input) + kFramesAfterScript);
    args.insert(args.end(), common.begin(), common.end());
    toolrun::Options options;
    options.timeoutSeconds = kLevelHostSeconds;
    HostRun host{toolrun::Run(VO_GAME, args, options), {}};
    host.log = toolrun::ReadAll(root.File("game.log"));
    return host;
}

} // namespace

TEST(HostUserLevelRun, TheHostPageOffersTheSavedLevelAndStartPlaysItsScript)
{
    TempFolder scratch, root;
    ASSERT_TRUE(scratch.Ok() && root.Ok());
    MakeDataRoot(root, {{GameModule("game/types/AirCraft.type"), "game/types/AirCraft.type"},
                        {GameModule("game/modes/Zovuravu.mode"), "game/modes/Zovuravu.mode"}});
    ASSERT_NO_FATAL_FAILURE(hostedlevel::Save(root, "my_level"));
    const HostRun host = HostMyLevelOn(root, 0);
    const toolrun::Result& run = host.run;
    const std::string& log = host.log;
    ASSERT_EQ(run.status, 0) << run.err << log;
    EXPECT_NE(log.find("Multiplayer: the level is loaded."), std::string::npos) << log;
    EXPECT_NE(log.find("Loading my_level...  Ok"), std::string::npos) << log;
    EXPECT_EQ(log.find("Loading dogfight"), std::string::npos) << log;
    // Shots 0 and 1 are the log-in; 2 the host page with the level chosen.
    EXPECT_EQ(MatchesGolden(Shot(root, 2), "mp_host_my_level"), "") << log;
}

// Start on a port another program holds: the game cannot be hosted, the
// front end comes back with the reason, and the program goes on (the host
// page, closed with every window as the front end came back, was used
// after it had gone, and the program crashed).
TEST(HostUserLevelRun, AStartOnAPortHeldByAnotherProgramShowsWhyAndGoesOn)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakeDataRoot(root, {{GameModule("game/types/AirCraft.type"), "game/types/AirCraft.type"},
                        {GameModule("game/modes/Zovuravu.mode"), "game/modes/Zovuravu.mode"}});
    ASSERT_NO_FATAL_FAILURE(hostedlevel::Save(root, "my_level"));
    pl::UdpSocket holder;
    ASSERT_TRUE(holder.Open(0));
    const HostRun host = HostMyLevelOn(root, holder.LocalPort());
    const toolrun::Result& run = host.run;
    const std::string& log = host.log;
    ASSERT_EQ(run.status, 0) << run.err << log;
    EXPECT_NE(log.find("Error: the game cannot be hosted: UDP port " + std::to_string(holder.LocalPort()) +
                       " cannot be opened"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("INFO: Start mission"), std::string::npos) << log;
    EXPECT_EQ(log.find("Loading my_level"), std::string::npos) << log;
}
