// A whole dogfight between two vorun processes over UDP on loopback, played
// the way two players would: each picks an aircraft in the choice window,
// the host shoots the joiner down and so reaches the frag limit of 1, both
// see the match end and the same scores, the host restarts the match, the
// joiner flies again by pressing fire, and the second round ends by the
// time limit.
#include "TwoProcessKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kHostSeconds = 90;
constexpr int kClientSeconds = 60;
constexpr int kPatienceMs = 60000;
constexpr int kJoinTries = 10;

// The aircraft plug-in, the modes, and stand-ins for the weapons: every
// weapon holds 100 rounds and the machine gun hits the nearest other
// player's aircraft without aiming.
const std::vector<twoprocess::PeerFile> kPeerFiles = {
    twoprocess::GameModule("modes/Zovuravu.mode"), twoprocess::GameModule("types/AirCraft.type"),
    twoprocess::TestModule("modestandins.type"), twoprocess::LevelScriptFile(VO_DOGFIGHT_SCRIPT)};

// The null driver: nothing here is judged by a picture, and drawing every
// peer's frames in software took most of the run's processor time.
const std::vector<std::string> kCommon = {"--headless", "--driver", "gtnull", "--no-console", "--splash", "none",
                                          "set playertype AcHurricane", "set mission LevelData"};

// The score rows a "windows" listing shows after text, as "entry name key"
// lines (the key orders the rows: 9999 - frags in five digits, then deaths
// in four).
std::string ScoreRows(const std::string& log, const std::string& after)
{
    const size_t from = log.find(after);
    if (from == std::string::npos)
        return "";
    const size_t list = log.find("window \"", from);
    const size_t end = log.find("windows: end", from);
    if (list == std::string::npos || end == std::string::npos)
        return "";
    std::string rows;
    for (size_t at = log.find("  entry \"", list); at != std::string::npos && at < end;
         at = log.find("  entry \"", at + 1)) {
        const size_t nl = log.find('\n', at);
        rows += log.substr(at + 2, nl - at - 2) + "\n";
    }
    return rows;
}

} // namespace

TEST(VorunMatch, TwoPlayersChooseFightScoreRestartAndPlayARoundToTheTimeLimit)
{
    TempFolder scratch, hostRoot, clientRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && clientRoot.Ok());
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(hostRoot, kPeerFiles));
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(clientRoot, kPeerFiles));

    twoprocess::Host host(hostRoot, scratch, kHostSeconds, twoprocess::Joined(kCommon, {
        "set playername Hoster", "set network true", "set dogfight_fraglimit 1", "set dogfight_timelimit 0",
        // The host takes its aircraft once the joiner flies, and holds fire
        // until the match is over.
        "when \"Joiner joins the fight\" input press Enter",
        "when \"Joiner joins the fight\" after 1000 primattack 1",
        "when \"The frag limit is reached\" primattack 0",
        "when \"INFO: Reboot mode test\" windows",
        // The next round lasts three seconds.
        "when \"INFO: Reboot mode done\" set dogfight_timelimit 0.05",
        "server", "mode Zovuravu"}));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForPort(kPatienceMs);
    ASSERT_NE(port, "") << host.Why();

    const twoprocess::Joining client = twoprocess::JoinUntilTaken(
        {clientRoot, port, kClientSeconds, kPatienceMs, kJoinTries}, twoprocess::Joined(kCommon, {
            "set playername Joiner",
            "when \"INFO: Get snapshot\" after 1000 input press Enter",
            "when \"INFO: Mode end\" windows",
            // Shot down: fire to fly again once the host has restarted.
            "when \"INFO: Mode restart\" after 500 primattack 1",
            "when \"INFO: Mode restart\" after 800 primattack 0",
            "when \"Time is up\" after 500 quit",
            "join 127.0.0.1"}));
    const std::string& clientLog = client.log;
    EXPECT_EQ(client.run.status, 0) << client.run.err << clientLog;
    const std::string hostLog = host.WaitForLog("disconnected", kPatienceMs);
    EXPECT_TRUE(host.Running()) << "the host ended before the test was done:\n" << host.Err();
    host.Stop();

    // Both chose and flew; the host's gun brought the joiner down.
    EXPECT_NE(hostLog.find("Hoster joins the fight"), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("Joiner joins the fight"), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("WpMgun hits Joiner"), std::string::npos) << hostLog;
    // The frag limit ended the match on both, with the same scores: the
    // host 1 frag and no death, the joiner none and one.
    const std::string scores = "entry \"Hoster\" \"099980000\"\nentry \"Joiner\" \"099990001\"\n";
    EXPECT_NE(hostLog.find("The frag limit is reached: the match is over!"), std::string::npos) << hostLog;
    EXPECT_NE(clientLog.find("The frag limit is reached: the match is over!"), std::string::npos) << clientLog;
    EXPECT_EQ(ScoreRows(hostLog, "The frag limit is reached"), scores) << hostLog;
    EXPECT_EQ(ScoreRows(clientLog, "INFO: Mode end"), scores) << clientLog;
    // Every event of the kill reached the joiner whole.
    EXPECT_EQ(clientLog.find("malformed"), std::string::npos) << clientLog;
    // The host restarted; the joiner, told so, flew again on fire.
    EXPECT_NE(hostLog.find("INFO: Reboot mode done"), std::string::npos) << hostLog;
    EXPECT_NE(clientLog.find("INFO: Mode restart"), std::string::npos) << clientLog;
    EXPECT_EQ(clientLog.find("INFO: Reboot mode"), std::string::npos) << "a client never restarts by itself";
    const size_t restart = clientLog.find("INFO: Mode restart");
    EXPECT_NE(clientLog.find("AddWeapon WpMgun", restart == std::string::npos ? 0 : restart), std::string::npos)
        << "no new aircraft after the restart\n"
        << clientLog;
    // The second round ended by the time limit, on both.
    const size_t second = hostLog.find("INFO: Reboot mode done");
    EXPECT_NE(hostLog.find("Time is up: the match is over!", second == std::string::npos ? 0 : second),
              std::string::npos)
        << hostLog;
    EXPECT_NE(clientLog.find("Time is up: the match is over!"), std::string::npos) << clientLog;
}
