// The game's two mode modules run by vorun processes over UDP on loopback:
// a dogfight on the demo house's dogfight level, joined by a second peer,
// whose rounds the host ends by the time limit and restarts on both; and a
// single-player game that nobody may join.
#include "TwoProcessKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kModesHostSeconds = 90;
constexpr int kModesPatienceMs = 45000;
// Joining is refused until the host's mission has made its first aircraft
// choice: a joiner tries again a few times.
constexpr int kModesJoinTries = 10;

std::string ModesCount(const std::string& log, const std::string& text)
{
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return std::to_string(n);
}

// A data root with the generated packages (the demo house and its dogfight
// level), fonts and language table, the game's mode modules, the stand-in
// aircraft types, and the dogfight level's script as the mission "LevelData".
const std::vector<twoprocess::PeerFile> kModesPeerFiles = {
    twoprocess::GameModule("modes/Zovuravu.mode"), twoprocess::GameModule("modes/Solo.mode"),
    twoprocess::TestModule("aircraft.type"), twoprocess::LevelScriptFile(VO_DOGFIGHT_SCRIPT)};

// The null driver: nothing here is judged by a picture, and drawing every
// peer's frames in software took most of the run's processor time.
const std::vector<std::string> kModesCommon = {"--headless", "--driver", "gtnull", "--no-console", "--splash", "none",
                                          "set playertype AcHurricane", "set mission LevelData"};

// Once a round it played in has ended and begun again the joiner has heard
// all it waits for: it leaves a moment later (a restart of its own would
// show by then), instead of drawing on to its last second. (The round it
// joins into begins with a restart of its own.)
constexpr const char* kLeaveAfterRestart = "when \"Time is up\" when \"INFO: Mode restart\" after 1500 quit";

twoprocess::Joining ModesJoin(const TempFolder& root, const std::string& port, int seconds)
{
    return twoprocess::JoinUntilTaken(
        {root, port, seconds, kModesPatienceMs, kModesJoinTries},
        twoprocess::Joined(kModesCommon, {"set playername Joiner", kLeaveAfterRestart, "join 127.0.0.1"}));
}

} // namespace

TEST(VorunModes, TheHostEndsEveryRoundByTheTimeLimitAndRestartsItOnBothPeers)
{
    TempFolder scratch, hostRoot, clientRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && clientRoot.Ok());
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(hostRoot, kModesPeerFiles));
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(clientRoot, kModesPeerFiles));
    // Rounds of three seconds.
    twoprocess::Host host(hostRoot, scratch, kModesHostSeconds,
                          twoprocess::Joined(kModesCommon, {"set playername Hoster", "set network true",
                                                       "set dogfight_timelimit 0.05", "server", "mode Zovuravu"}));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForPort(kModesPatienceMs);
    ASSERT_NE(port, "") << host.Why();

    // The joiner stays until a round has ended and begun again (at most 20
    // seconds, enough for several rounds after the time it takes to join).
    const twoprocess::Joining client = ModesJoin(clientRoot, port, 20);
    EXPECT_EQ(client.run.status, 0) << client.run.err << client.log;
    EXPECT_NE(client.log.find("Mission set: Zovuravu"), std::string::npos) << client.log;
    // The host's announcement and mode events reached the client.
    EXPECT_NE(client.log.find("Time is up: the match is over!"), std::string::npos) << client.log;
    EXPECT_NE(client.log.find("INFO: Mode end"), std::string::npos) << client.log;
    EXPECT_NE(client.log.find("INFO: Mode restart"), std::string::npos) << client.log;
    EXPECT_EQ(client.log.find("INFO: Reboot mode"), std::string::npos) << "a client never restarts by itself";

    const std::string hostLog = host.WaitForLog("disconnected", kModesPatienceMs);
    EXPECT_TRUE(host.Running()) << "the host ended before the test was done:\n" << host.Err();
    host.Stop();
    // The client's greeting, and rounds that ended and began again.
    EXPECT_NE(hostLog.find("Welcome to the dogfight, Joiner"), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("Time is up: the match is over!"), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("INFO: Reboot mode done"), std::string::npos) << hostLog;
    // Every restart that began was done, but for one under way when the log
    // was read.
    const int begun = std::stoi(ModesCount(hostLog, "INFO: Reboot mode test"));
    const int done = std::stoi(ModesCount(hostLog, "INFO: Reboot mode done"));
    EXPECT_TRUE(begun == done || begun == done + 1) << begun << " begun, " << done << " done\n" << hostLog;
}

TEST(VorunModes, NobodyJoinsASinglePlayerGame)
{
    TempFolder scratch, hostRoot, clientRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && clientRoot.Ok());
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(hostRoot, kModesPeerFiles));
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(clientRoot, kModesPeerFiles));
    twoprocess::Host host(hostRoot, scratch, kModesHostSeconds,
                          twoprocess::Joined(kModesCommon, {"set playername Hoster", "set network true", "server",
                                                       "mode Solo"}));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForPort(kModesPatienceMs);
    ASSERT_NE(port, "") << host.Why();
    const std::string loaded = host.WaitForLog("Loading dogfight...", kModesPatienceMs);
    ASSERT_NE(loaded.find("Loading dogfight..."), std::string::npos) << loaded;

    std::vector<std::string> args = {"--data", clientRoot.Path(), "--port", port, "--seconds", "2", "log client.log"};
    args.insert(args.end(), kModesCommon.begin(), kModesCommon.end());
    args.insert(args.end(), {"set playername Joiner", "join 127.0.0.1"});
    toolrun::Options options;
    options.timeoutSeconds = kModesPatienceMs / 1000;
    const toolrun::Result client = toolrun::Run(VO_VORUN, args, options);
    EXPECT_EQ(client.status, 1) << client.err;
    EXPECT_NE(client.err.find("joining failed"), std::string::npos) << client.err;

    const std::string hostLog = host.WaitForLog("takes no players now", kModesPatienceMs);
    EXPECT_NE(hostLog.find("takes no players now"), std::string::npos) << hostLog;
    EXPECT_TRUE(host.Running()) << host.Err();
    host.Stop();
}
