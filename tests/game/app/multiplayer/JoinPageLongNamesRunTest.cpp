// A game whose names are as long as a host can make them, seen on the join
// page of another game program through each driver: the server list's row
// keeps its columns apart, and the information box shows every character
// on rows that fit it, with a scroll bar beside them inside the box's frame.
#include "HostedLevelKit.h"
#include "game/app/FrontEndKit.h"
#include "tools/vorun/BackgroundProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace frontkit;

constexpr int kLongPatienceMs = 120000;
constexpr int kLongHostFrames = 20000;
constexpr int kLongJoinerSeconds = 240;

// The longest level name the house editor saves (50), sorted first of the
// host page's levels; the longest game name its field takes (32).
const std::string kLongLevel = "a_level_named_as_long_as_the_house_editor_lets_it_";
const std::string kLongGame(32, 'W');

// The server list and the information box on the half-size picture.
constexpr Area kListAndInformation = {40, 60, 300, 200};

// Host page: the first mode, the first level, the long name typed over the
// one offered, Start.
std::string HostLongNames()
{
    std::string erase;
    for (int i = 0; i < 24; ++i)
        erase += "press BackSpace; ";
    return At(384, 230) + "wait 40; click 0; wait 300; " + At(120, 108) + "click 0; wait 100; " + At(150, 152) +
           "click 0; wait 60; " + At(150, 277) + "click 0; wait 60; " + At(380, 152) +
           "click 0; wait 60; press End; " + erase + "text " + kLongGame + "; wait 60; " + At(480, 360) +
           "click 0; wait 3000; ";
}

// Address page: 127.0.0.1 added; join page: Refresh, the first server.
std::string LookAtTheServer()
{
    return At(384, 230) + "wait 40; click 0; wait 300; " + At(270, 108) + "click 0; wait 100; " + At(380, 152) +
           "click 0; wait 60; text 127.0.0.1; wait 60; " + At(340, 172) + "click 0; wait 100; " + At(183, 108) +
           "click 0; wait 100; " + At(480, 265) + "click 0; wait 500; " + At(200, 152) +
           "click 0; wait 200; press PrintScreen; ";
}

} // namespace

TEST(JoinPageLongNamesRun, EveryCharacterOfTheLongestNamesShowsInTheInformationBoxThroughEachDriver)
{
    TempFolder scratch, hostRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok());
    const std::vector<Module> modules = {{GameModule("game/types/AirCraft.type"), "game/types/AirCraft.type"},
                                         {GameModule("game/modes/Zovuravu.mode"), "game/modes/Zovuravu.mode"}};
    MakeDataRoot(hostRoot, modules);
    ASSERT_NO_FATAL_FAILURE(hostedlevel::Save(hostRoot, kLongLevel));
    std::vector<std::string> hostArgs = {"--port", "0"};
    const std::vector<std::string> common = Args(hostRoot, NewPilotAndLogIn() + HostLongNames(), kLongHostFrames);
    hostArgs.insert(hostArgs.end(), common.begin(), common.end());
    BackgroundProgram host(VO_GAME, hostArgs, scratch.File("host.out"), scratch.File("host.err"));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForLine("hosting on UDP port ", kLongPatienceMs);
    ASSERT_NE(port, "") << host.Out() << host.Err() << toolrun::ReadAll(hostRoot.File("game.log"));
    const std::string hosting =
        BackgroundProgram::WaitForText(hostRoot.File("game.log"), "INFO: Player 1 activate", kLongPatienceMs);
    ASSERT_NE(hosting.find("INFO: Player 1 activate"), std::string::npos) << hosting << host.Err();

    for (const char* driver : {"gthal", "gtglide"}) {
        SCOPED_TRACE(driver);
        TempFolder joinerRoot;
        ASSERT_TRUE(joinerRoot.Ok());
        MakeDataRoot(joinerRoot, modules);
        const std::string input = NewPilotAndLogIn() + LookAtTheServer();
        std::vector<std::string> args = {"--port", port};
        const std::vector<std::string> joinerCommon =
            Args(joinerRoot, input, ScriptFrames(input) + kFramesAfterScript);
        args.insert(args.end(), joinerCommon.begin(), joinerCommon.end());
        for (size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == "--driver")
                args[i + 1] = driver;
        toolrun::Options options;
        options.timeoutSeconds = kLongJoinerSeconds;
        const toolrun::Result joiner = toolrun::Run(VO_GAME, args, options);
        const std::string log = toolrun::ReadAll(joinerRoot.File("game.log"));
        ASSERT_EQ(joiner.status, 0) << joiner.err << log;
        // Shots 0 and 1 are the log-in; 2 the join page.
        const std::string golden = std::string("mp_join_long_names_") + driver;
        EXPECT_EQ(MatchesGoldenIn(Shot(joinerRoot, 2), golden.c_str(), kListAndInformation), "") << log;
    }
    EXPECT_TRUE(host.Running()) << host.Err();
    host.Stop(5000);
}
