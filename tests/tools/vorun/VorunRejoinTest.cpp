// A player behind a poor link (datagrams lost, repeated and reordered)
// leaves a running dogfight and joins it again: each time it is taken,
// gets an aircraft and flies it unhurt, and once it is back the host holds
// the host's aircraft and the joiner's new one, none left of its first
// visit.
#include "TwoProcessKit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// Named: the test programs are built in unity batches.
namespace rejoin {

constexpr int kHostSeconds = 240;
constexpr int kClientSeconds = 60;
constexpr int kPatienceMs = 60000;
constexpr int kJoinTries = 10;
constexpr uint32_t kRelaySeed = 20261218u;

const std::vector<twoprocess::PeerFile> kPeerFiles = {twoprocess::GameModule("modes/Zovuravu.mode"),
                                                      twoprocess::GameModule("types/AirCraft.type"),
                                                      twoprocess::TestModule("modestandins.type"),
                                                      twoprocess::LevelScriptFile(VO_DOGFIGHT_SCRIPT)};

// The null driver: nothing here is judged by a picture, and drawing every
// peer's frames in software took most of the run's processor time.
const std::vector<std::string> kCommon = {"--headless", "--driver", "gtnull", "--no-console", "--splash", "none",
                                          "set playertype AcHurricane", "set mission LevelData"};

int Count(const std::string& log, const std::string& text)
{
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

// The aircraft of the last "level" listing of a log.
int AircraftListed(const std::string& log, const std::string& type)
{
    const size_t at = log.rfind("level \"");
    const size_t end = at == std::string::npos ? at : log.find("level: end", at);
    if (end == std::string::npos)
        return -1;
    int n = 0;
    const std::string actor = "level actor ";
    for (size_t line = log.find(actor, at); line != std::string::npos && line < end;
         line = log.find(actor, line + 1)) {
        const std::string text = log.substr(line, log.find('\n', line) - line);
        n += text.find(" " + type + " ") != std::string::npos;
    }
    return n;
}

TEST(VorunRejoin, AJoinerBehindALossyLinkLeavesAndJoinsAgainAndFliesEachTime)
{
    TempFolder scratch, hostRoot, clientRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && clientRoot.Ok());
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(hostRoot, kPeerFiles));
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(clientRoot, kPeerFiles));

    // The host flies as soon as the joiner first does, and lists the
    // aircraft a while after each of the joiner's spawns.
    twoprocess::Host host(hostRoot, scratch, kHostSeconds,
                          twoprocess::Joined(kCommon, {"set playername Hoster", "set network true",
                                                       "set dogfight_fraglimit 0", "set dogfight_timelimit 0",
                                                       "when \"Joiner joins the fight\" input press Enter",
                                                       "when \"Joiner joins the fight\" after 4000 level",
                                                       "when \"Joiner joins the fight\" when \"Joiner joins the "
                                                       "fight\" after 4000 level",
                                                       "server", "mode Zovuravu"}));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForPort(kPatienceMs);
    ASSERT_NE(port, "") << host.Why();
    twoprocess::LossyLink relay(port, 0.2, kRelaySeed, 0.05, 0.1);

    std::vector<std::string> logs;
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        const std::string log = "client" + std::to_string(visit) + ".log";
        const twoprocess::Joining client = twoprocess::JoinUntilTaken(
            {clientRoot, relay.Port(), kClientSeconds, kPatienceMs, kJoinTries, log},
            twoprocess::Joined(kCommon, {"set playername Joiner",
                                         "when \"INFO: Get snapshot\" after 1000 input press Enter",
                                         "when \"INFO: Get snapshot\" after 5000 health",
                                         "when \"INFO: Get snapshot\" after 6500 quit", "join 127.0.0.1"}));
        EXPECT_EQ(client.run.status, 0) << client.run.err << client.log;
        // Its aircraft came and flies, unhurt.
        EXPECT_NE(client.log.find("Spawning player 'Joiner'"), std::string::npos) << client.log;
        const size_t health = client.log.find("\nhealth ");
        float value = 0.0f;
        ASSERT_NE(health, std::string::npos) << client.log;
        ASSERT_EQ(std::sscanf(client.log.c_str() + health, "\nhealth %f", &value), 1) << client.log;
        EXPECT_GT(value, 0.0f) << client.log;
        const std::string hostLog = host.WaitForLog("level: end", kPatienceMs,
                                                    visit == 1 ? "Joiner joins the fight" : "level: end");
        EXPECT_EQ(Count(hostLog, "Joiner joins the fight"), visit) << hostLog;
        // The host's aircraft and the joiner's of this visit.
        EXPECT_EQ(AircraftListed(hostLog, "AcHurricane"), 2) << hostLog;
        // The host has let the first visit go before the second comes.
        if (visit == 1) {
            EXPECT_NE(host.WaitForLog("disconnected", kPatienceMs).find("disconnected"), std::string::npos);
        }
    }
    EXPECT_TRUE(host.Running()) << "the host ended before the test was done:\n" << host.Err();
    host.Stop();
    relay.Close();
}

} // namespace rejoin
