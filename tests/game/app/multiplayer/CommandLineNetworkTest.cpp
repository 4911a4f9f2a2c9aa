// The game program started from the command line to host or join a match:
// the README's lines go straight into the match, no intro and no pilot
// login before it; a match that cannot be had is told in one line on
// standard error and ends the program with status 1 instead of playing on
// alone.
#include "game/app/FrontEndKit.h"
#include "tools/vorun/BackgroundProgram.h"
#include "game/app/multiplayer/OtherVersionHost.h"

#include "platform/net/UdpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace frontkit;

constexpr int kSeconds = 120;

void MakePeerRoot(const TempFolder& root)
{
    MakeDataRoot(root, {{GameModule("game/types/AirCraft.type"), "game/types/AirCraft.type"},
                        {GameModule("game/modes/Zovuravu.mode"), "game/modes/Zovuravu.mode"}});
}

toolrun::Result RunGame(const TempFolder& root, int port, const std::vector<std::string>& lines)
{
    std::vector<std::string> args = {"--data", root.Path(), "--headless", "--driver", "gthal", "--port",
                                     std::to_string(port), "--frames", "600", "log game.log"};
    args.insert(args.end(), lines.begin(), lines.end());
    toolrun::Options options;
    options.timeoutSeconds = kSeconds;
    return toolrun::Run(VO_GAME, args, options);
}

constexpr int kCommandLinePatienceMs = 120000;
// The joiner's frames at 20 ms: long enough for the join and a look at
// the aircraft set-up; the host runs until the test stops it.
constexpr int kCommandLineJoinerFrames = 400;
constexpr int kCommandLineHostFrames = 100000;
// How long the host is watched alone, and the most of one core it may
// take meanwhile.
constexpr int kIdleMs = 3000;
constexpr double kMostIdleShare = 0.5;

// What shows that the main menu came: it ends any game as it shows, and
// its login (or, without pilots, the new-pilot dialog) opens with it. The
// program's own end leaves the game too, on the line before its last.
constexpr const char* kMenuShown = "Ingame::Disable";
constexpr const char* kProgramEnds = "== Shutdown ==";

// The log before the program's end: before the line ahead of its last.
std::string BeforeTheEnd(const std::string& log)
{
    const size_t end = log.rfind(kProgramEnds);
    const size_t before = end == std::string::npos || end < 2 ? end : log.rfind('\n', end - 2);
    return log.substr(0, before);
}

} // namespace

// The README's host and joiner, on the real clock: the host, on the null
// driver, starts its match without the intro and stays, leaving the
// processor to others while nobody is there; the joiner, who has no pilot
// yet, joins under the default pilot name and stays in the match as well.
TEST(CommandLineNetwork, TheReadmeHostAndJoinerGoStraightIntoTheMatch)
{
    TempFolder scratch, hostRoot, joinerRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && joinerRoot.Ok());
    MakePeerRoot(hostRoot);
    MakePeerRoot(joinerRoot);
    BackgroundProgram host(VO_GAME,
                           {"--data", hostRoot.Path(), "--headless", "--driver", "gtnull", "--port", "0", "--frames",
                            std::to_string(kCommandLineHostFrames), "log game.log", "set playertype AcHurricane",
                            "set network true", "set gamename Ace", "set maxplayers 4", "set userlevel dogfight",
                            "set mission Multiplayer", "server", "mode Zovuravu"},
                           scratch.File("host.out"), scratch.File("host.err"));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForLine("hosting on UDP port ", kCommandLinePatienceMs);
    ASSERT_NE(port, "") << host.Err() << toolrun::ReadAll(hostRoot.File("game.log"));
    const std::string hosting =
        BackgroundProgram::WaitForText(hostRoot.File("game.log"), "INFO: Player 1 activate", kCommandLinePatienceMs);
    ASSERT_NE(hosting.find("INFO: Player 1 activate"), std::string::npos) << hosting << host.Err();
    // Nothing drawn and each pass sleeping: a few seconds alone leave most
    // of the processor to others (a pass of the house's match takes a few
    // milliseconds of its ten under the sanitizers; one that never sleeps
    // takes them all).
    const double before = host.CpuSeconds();
    ASSERT_GE(before, 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
    EXPECT_LT(host.CpuSeconds() - before, kMostIdleShare * kIdleMs / 1000.0) << "half of one core at most";

    toolrun::Options options;
    options.timeoutSeconds = kSeconds;
    const toolrun::Result joiner =
        toolrun::Run(VO_GAME,
                     {"--data", joinerRoot.Path(), "--headless", "--driver", "gthal", "--port", port, "--step", "20",
                      "--frames", std::to_string(kCommandLineJoinerFrames), "--shot", scratch.File("joiner.tga"),
                      "log game.log", "set playertype AcFw190", "join 127.0.0.1", "set playername"},
                     options);
    const std::string joinerLog = toolrun::ReadAll(joinerRoot.File("game.log"));
    EXPECT_TRUE(host.Running()) << "the host left its match:\n" << host.Err();
    // Read while it still plays: its own end leaves the game as well.
    const std::string hostLog = toolrun::ReadAll(hostRoot.File("game.log"));
    host.Stop(5000);
    ASSERT_EQ(joiner.status, 0) << joiner.err << joinerLog;

    EXPECT_EQ(Count(joinerLog, "got playerID 2"), 1) << joinerLog;
    EXPECT_EQ(Count(hostLog, "NfPlayer-Create(2): Remote"), 1) << hostLog;
    // Neither met the intro's end with the main menu and its login.
    EXPECT_EQ(Count(hostLog, kMenuShown), 0) << hostLog;
    EXPECT_EQ(Count(BeforeTheEnd(joinerLog), kMenuShown), 0) << joinerLog;
    // Nobody logged in: the joiner flies as the default pilot.
    EXPECT_NE(joinerLog.find("playername = Pilot\n"), std::string::npos) << joinerLog;
    // Its last frame is drawn: the match's aircraft set-up over the level.
    EXPECT_GT(Brightness(scratch.File("joiner.tga")), 10.0);
}

TEST(CommandLineNetwork, AHostWhosePortIsTakenStartsNoMatchAndEndsWithStatusOne)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakePeerRoot(root);
    // Another program holds the port.
    pl::UdpSocket holder;
    ASSERT_TRUE(holder.Open(0));
    const int port = holder.LocalPort();
    const toolrun::Result r = RunGame(root, port,
                                      {"set playertype AcHurricane", "set network true", "set mission Multiplayer",
                                       "server", "mode Zovuravu"});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string line = "game: no network game: UDP port " + std::to_string(port) + " cannot be opened";
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("hosting on UDP port"), std::string::npos) << r.out;
    const std::string log = toolrun::ReadAll(root.File("game.log"));
    EXPECT_EQ(log.find("Mission set: Zovuravu"), std::string::npos) << log;
}

TEST(CommandLineNetwork, AJoinerThatNoGameAnswersEndsWithStatusOne)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakePeerRoot(root);
    // A port that takes datagrams and answers none.
    pl::UdpSocket silent;
    ASSERT_TRUE(silent.Open(0));
    const int port = silent.LocalPort();
    const toolrun::Result r = RunGame(root, port, {"set playertype AcFw190", "join 127.0.0.1"});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string line = "game: no network game: no game answered at '127.0.0.1' port " + std::to_string(port);
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
}

// A game with room for its host alone: the joiner is told so in one line
// with the count and ends with status 1.
TEST(CommandLineNetwork, AJoinerOfAFullGameIsToldHowFullAndEndsWithStatusOne)
{
    TempFolder scratch, hostRoot, joinerRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && joinerRoot.Ok());
    MakePeerRoot(hostRoot);
    MakePeerRoot(joinerRoot);
    BackgroundProgram host(VO_GAME,
                           {"--data", hostRoot.Path(), "--headless", "--driver", "gthal", "--port", "0", "--frames",
                            std::to_string(kCommandLineHostFrames), "log game.log", "set playertype AcHurricane",
                            "set network true", "set maxplayers 1", "set userlevel dogfight",
                            "set mission Multiplayer", "server", "mode Zovuravu"},
                           scratch.File("host.out"), scratch.File("host.err"));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForLine("hosting on UDP port ", kCommandLinePatienceMs);
    ASSERT_NE(port, "") << host.Err() << toolrun::ReadAll(hostRoot.File("game.log"));
    const std::string hosting =
        BackgroundProgram::WaitForText(hostRoot.File("game.log"), "INFO: Player 1 activate", kCommandLinePatienceMs);
    ASSERT_NE(hosting.find("INFO: Player 1 activate"), std::string::npos) << hosting << host.Err();

    const toolrun::Result r = RunGame(joinerRoot, std::stoi(port), {"set playertype AcFw190", "join 127.0.0.1"});
    host.Stop(5000);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("game: no network game: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("The game is full (1 of 1 players)"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("player id (-1)"), std::string::npos) << r.err;
}

// A host of another protocol version refuses the join and says why: the
// joiner passes that on in one line and ends with status 1.
TEST(CommandLineNetwork, AJoinerOfAnotherVersionsGameIsToldWhyAndEndsWithStatusOne)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakePeerRoot(root);
    OtherVersionHost other;
    ASSERT_TRUE(other.Ok());
    const toolrun::Result r = RunGame(root, other.Port(), {"set playertype AcFw190", "join 127.0.0.1"});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string line = "game: no network game: the game at '127.0.0.1' port " + std::to_string(other.Port()) +
                             " refused the join: " + OtherVersionHost::Why();
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
}
