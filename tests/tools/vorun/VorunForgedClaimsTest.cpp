// A dishonest client in a process of its own, joined to a real host over
// UDP on loopback the proper way: once both fly, it claims 1000 frags for
// itself and the host's aircraft shot down (which would end the match at
// the frag limit), and aims damage of 1000, NaN and -1e9, a health of 0, a
// kill and a NaN push at the host's aircraft. The host refuses every claim,
// says so once, and nothing of its state moves: no frags, no deaths, its
// aircraft's health what its own flight left, the match not over.
#include "TwoProcessKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kClaimHostSeconds = 90;
constexpr int kClaimClientSeconds = 60;
constexpr int kClaimPatienceMs = 60000;
constexpr int kClaimJoinTries = 10;
// A wall hit costs at most one point of health; the host's aircraft flies
// a few seconds and may meet one or two.
constexpr double kMostCrashDamage = 3.0;

const std::vector<std::string> kClaims = {
    "forge frags 1000",          "forge killed Hoster",          "forge damage Hoster 1000",
    "forge damage Hoster nan",   "forge damage Hoster -1e9",     "forge health Hoster 0",
    "forge kill Hoster",         "forge impulse Hoster nan",
};

const std::vector<twoprocess::PeerFile> kClaimFiles = {twoprocess::GameModule("modes/Zovuravu.mode"),
                                                       twoprocess::GameModule("types/AirCraft.type"),
                                                       twoprocess::LevelScriptFile(VO_DOGFIGHT_SCRIPT)};

const std::vector<std::string> kClaimCommon = {"--headless", "--driver", "gtnull", "--no-console", "--splash",
                                               "none", "set playertype AcHurricane", "set mission LevelData"};

int CountText(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Each "health N" line's number, in order (NaN stays NaN).
std::vector<double> HealthLines(const std::string& log)
{
    std::vector<double> values;
    for (size_t at = log.find("\nhealth "); at != std::string::npos; at = log.find("\nhealth ", at + 1))
        values.push_back(std::strtod(log.c_str() + at + 8, nullptr));
    return values;
}

} // namespace

TEST(VorunForgedClaims, TheHostRefusesAClientsScoreKillDamageAndHealthClaims)
{
    TempFolder scratch, hostRoot, clientRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && clientRoot.Ok());
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(hostRoot, kClaimFiles));
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(clientRoot, kClaimFiles));

    twoprocess::Host host(hostRoot, scratch, kClaimHostSeconds,
                          twoprocess::Joined(kClaimCommon,
                                             {"set playername Hoster", "set network true",
                                              "set dogfight_fraglimit 5", "set dogfight_timelimit 0",
                                              // The host flies once the joiner does.
                                              "when \"Joiner joins the fight\" input press Enter",
                                              "when \"Hoster joins the fight\" throttle 80",
                                              "when \"Hoster joins the fight\" health",
                                              // Its state once the claims came, the joiner still in.
                                              "when \"Hoster joins the fight\" after 3500 health",
                                              "when \"Hoster joins the fight\" after 3500 players",
                                              "when \"disconnected\" after 200 quit", "server", "mode Zovuravu"}));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForPort(kClaimPatienceMs);
    ASSERT_NE(port, "") << host.Why();

    std::vector<std::string> clientLines = {"set playername Joiner",
                                            "when \"INFO: Get snapshot\" after 1000 input press Enter"};
    for (const std::string& claim : kClaims)
        clientLines.push_back("when \"Hoster joins the fight\" after 500 " + claim);
    // What it was told of the scores, and then it leaves.
    clientLines.push_back("when \"Hoster joins the fight\" after 2500 players");
    clientLines.push_back("when \"Hoster joins the fight\" after 5000 quit");
    clientLines.push_back("join 127.0.0.1");

    const twoprocess::Joining client =
        twoprocess::JoinUntilTaken({clientRoot, port, kClaimClientSeconds, kClaimPatienceMs, kClaimJoinTries},
                                   twoprocess::Joined(kClaimCommon, clientLines));
    const std::string& clientLog = client.log;
    EXPECT_EQ(client.run.status, 0) << client.run.err << clientLog;
    const std::string hostLog = host.WaitForLog("players: end", kClaimPatienceMs);
    host.Stop();

    // Every claim left the client, each after both flew.
    EXPECT_EQ(CountText(clientLog, "forge: "), int(kClaims.size())) << clientLog;
    EXPECT_EQ(CountText(clientLog, " sent\n"), int(kClaims.size())) << clientLog;
    // The host said why, once for them all.
    EXPECT_EQ(CountText(hostLog, "Dropped from player 2: a score, kill, damage or health only the host decides"), 1)
        << hostLog;
    // Nobody scored or died, on the host and as the client was told.
    for (const std::string* log : std::vector<const std::string*>{&hostLog, &clientLog}) {
        EXPECT_NE(log->find("player 1 \"Hoster\" frags 0 deaths 0\n"), std::string::npos) << *log;
        EXPECT_NE(log->find("player 2 \"Joiner\" frags 0 deaths 0\n"), std::string::npos) << *log;
        EXPECT_EQ(log->find("The frag limit is reached"), std::string::npos) << *log;
        EXPECT_EQ(log->find("the match is over"), std::string::npos) << *log;
    }
    // The host's aircraft lives on with the health its flight left it.
    const std::vector<double> health = HealthLines(hostLog);
    ASSERT_EQ(health.size(), 2u) << hostLog;
    EXPECT_TRUE(std::isfinite(health[1])) << hostLog;
    EXPECT_LE(health[1], health[0]) << "health was added\n" << hostLog;
    EXPECT_GE(health[1], health[0] - kMostCrashDamage) << "damage was taken\n" << hostLog;
    EXPECT_EQ(hostLog.find("health: no vehicle"), std::string::npos) << hostLog;
}
