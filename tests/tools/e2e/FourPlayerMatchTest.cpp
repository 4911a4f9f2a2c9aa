// A dogfight of four vorun processes on loopback, one of them behind a
// relay that loses 30% of the datagrams either way: the host hosts the
// dogfight mode on a level whose script puts two computer pilots of the
// two sides in the living room, three players join and take their
// aircraft and find the computer pilots there as the host's objects, the
// host's gun shoots each player down once and so reaches the frag limit of
// 3, every peer's score window shows the same rows, the host restarts the
// match and every player, and both computer pilots, fly again.
#include "tools/vorun/TwoProcessKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kHostSeconds = 240;
constexpr int kJoinerSeconds = 180;
constexpr int kPatienceMs = 120000;
constexpr int kJoinTries = 8;
// How long a player waits for its new aircraft after the restart.
constexpr int kRespawnPatienceMs = 30000;
constexpr uint32_t kRelaySeed = 20261215u;
constexpr double kRelayLoss = 0.3;

struct Peer {
    const char* name;
    bool lossy;
};
const Peer kJoiners[] = {{"Anka", false}, {"Bruno", false}, {"Cyril", true}};
constexpr int kJoinerCount = int(sizeof kJoiners / sizeof kJoiners[0]);

// The aircraft plug-in, the dogfight mode, the skirmish level's script and
// stand-ins for the weapons: a player's machine gun hits the nearest other
// player's aircraft without aiming, a computer pilot's the nearest other
// computer pilot's.
const std::vector<twoprocess::PeerFile> kPeerFiles = {
    twoprocess::GameModule("modes/Zovuravu.mode"), twoprocess::GameModule("types/AirCraft.type"),
    twoprocess::TestModule("modestandins.type"), twoprocess::LevelScriptFile(VO_SKIRMISH_SCRIPT)};

// The null driver: nothing here is judged by a picture, and drawing every
// peer's frames in software took most of the run's processor time.
const std::vector<std::string> kCommon = {"--headless", "--driver", "gtnull",
                                          "--no-console", "--splash", "none",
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

// The rows in the order of their text: rows of equal score stand in the
// order each peer learnt of the players.
std::string Sorted(const std::string& rows)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < rows.size();) {
        const size_t nl = rows.find('\n', at);
        lines.push_back(rows.substr(at, nl == std::string::npos ? std::string::npos : nl + 1 - at));
        at = nl == std::string::npos ? rows.size() : nl + 1;
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& l : lines)
        text += l;
    return text;
}

// The object id of the actor of that type and name in the first "actors"
// listing after text that has it; "" when none has.
std::string ActorId(const std::string& log, const std::string& after, const std::string& type,
                    const std::string& name)
{
    const size_t from = log.find(after);
    const std::string tail = " " + type + " \"" + name + "\"\n";
    size_t list = from == std::string::npos ? from : log.find("actor ", from);
    while (list != std::string::npos) {
        const size_t end = log.find("actors: end", list);
        if (end == std::string::npos)
            return "";
        for (size_t at = list; at != std::string::npos && at < end; at = log.find("actor ", at + 1)) {
            const size_t nl = log.find('\n', at);
            const std::string line = log.substr(at, nl + 1 - at);
            if (line.size() == 14 + tail.size() && line.compare(14, std::string::npos, tail) == 0)
                return line.substr(6, 8);
        }
        list = log.find("actor ", end + 1);
    }
    return "";
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A joining player's lines: it takes its aircraft, lists the actors, shows
// the score window at the match's end and flies again after the restart.
std::vector<std::string> JoinerLines(const Peer& peer)
{
    return twoprocess::Joined(
        kCommon, {std::string("set playername ") + peer.name,
                  "when \"INFO: Get snapshot\" after 1000 input press Enter",
                  "when \"INFO: Get snapshot\" after 2000 actors", "when \"INFO: Mode end\" windows",
                  // Shot down: fire to fly again once the host has restarted,
                  // and leave soon after the new aircraft is there. A loaded
                  // machine and the lossy link may take their time over it; one
                  // that never comes still ends the run in time.
                  "when \"INFO: Mode restart\" after 500 primattack 1",
                  "when \"INFO: Mode restart\" after 800 primattack 0",
                  "when \"INFO: Mode restart\" when \"AddWeapon WpMgun\" after 1000 quit",
                  "when \"INFO: Mode restart\" after " + std::to_string(kRespawnPatienceMs) + " quit",
                  "join 127.0.0.1"});
}

} // namespace

TEST(FourPlayerMatch, OneBehindALossyRelayAllFightToTheFragLimitAgreeOnTheScoresAndFlyAgainAfterTheRestart)
{
    TempFolder scratch, hostRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok());
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(hostRoot, kPeerFiles));
    std::vector<std::unique_ptr<TempFolder>> roots;
    for (int i = 0; i < kJoinerCount; ++i) {
        roots.push_back(std::make_unique<TempFolder>());
        ASSERT_TRUE(roots.back()->Ok());
        ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(*roots.back(), kPeerFiles));
    }

    twoprocess::Host host(hostRoot, scratch, kHostSeconds, twoprocess::Joined(kCommon, {
        "set playername Hoster", "set network true", "set dogfight_fraglimit 3", "set dogfight_timelimit 0",
        // Each spawn takes the level's next start: drawn by lot, two of the
        // four players could come to one start point, and one flying out
        // through the other's aircraft has crashed, a suicide that takes a
        // frag away and leaves the host a victim short of the limit.
        "set dogfight_startorder turn",
        // The host takes its aircraft at once and fires from then on: each
        // player is shot down as it comes, once, for none flies again
        // before the restart.
        "when \"INFO: Player 1 activate\" after 1000 input press Enter",
        "when \"INFO: Player 1 activate\" after 2500 primattack 1",
        "when \"INFO: Player 1 activate\" after 1500 actors",
        "when \"The frag limit is reached\" primattack 0",
        "when \"INFO: Reboot mode test\" windows",
        // After the restart the host flies again too, without a limit
        // that a stray shot could reach.
        "when \"INFO: Reboot mode done\" set dogfight_fraglimit 0",
        "when \"INFO: Reboot mode done\" after 2000 primattack 1",
        "when \"INFO: Reboot mode done\" after 2300 primattack 0",
        // The computer pilots may shoot each other down soon after the
        // restart made them: the host looks early and once more.
        "when \"INFO: Reboot mode done\" after 100 actors",
        "when \"INFO: Reboot mode done\" after 1000 actors",
        "server", "mode Zovuravu"}));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForPort(kPatienceMs);
    ASSERT_NE(port, "") << host.Why();

    twoprocess::LossyLink relay(port, kRelayLoss, kRelaySeed);
    std::vector<std::unique_ptr<twoprocess::BackgroundJoiner>> joiners;
    std::vector<twoprocess::BackgroundJoiner*> polled;
    for (int i = 0; i < kJoinerCount; ++i) {
        joiners.push_back(std::make_unique<twoprocess::BackgroundJoiner>(
            kJoiners[i].name, *roots[size_t(i)], scratch, kJoinerSeconds, kJoinTries, JoinerLines(kJoiners[i])));
        joiners.back()->Start(kJoiners[i].lossy ? relay.Port() : port);
        polled.push_back(joiners.back().get());
    }
    twoprocess::WaitForJoiners(polled, kPatienceMs + 60000);
    EXPECT_TRUE(host.Running()) << "the host ended before the players were done:\n" << host.Err();
    // The host fires to fly again a while after its restart; the players,
    // whose aircraft came sooner, may be gone by then, and the host must
    // not be stopped before its own aircraft is there.
    host.WaitForLog("AddWeapon WpMgun", kRespawnPatienceMs, "INFO: Reboot mode done");
    host.Stop();
    relay.Close();
    const std::string hostLog = host.Log();

    // The level's computer pilots: the mission's objects on the host (top
    // byte fe), armed for their own fight once their AI was switched on.
    const std::string red = ActorId(hostLog, "INFO: Player 1 activate", "AcFw190", "Red1");
    const std::string blue = ActorId(hostLog, "INFO: Player 1 activate", "AcHurricane", "Blue1");
    EXPECT_EQ(red.compare(0, 2, "fe"), 0) << hostLog;
    EXPECT_EQ(blue.compare(0, 2, "fe"), 0) << hostLog;
    for (const std::string& id : {red, blue})
        EXPECT_NE(hostLog.find("AddWeapon WpRocket 0x" + id), std::string::npos) << id << hostLog;
    // The restart's level script put them in the house again.
    EXPECT_NE(ActorId(hostLog, "INFO: Reboot mode done", "AcFw190", "Red1"), "") << hostLog;
    EXPECT_NE(ActorId(hostLog, "INFO: Reboot mode done", "AcHurricane", "Blue1"), "") << hostLog;

    // The host shot each player down once and so reached the frag limit;
    // nobody crashed on their own on the way.
    EXPECT_EQ(hostLog.substr(0, hostLog.find("The frag limit is reached")).find("their own folly"), std::string::npos)
        << hostLog;
    for (const Peer& p : kJoiners) {
        EXPECT_NE(hostLog.find(std::string(p.name) + " joins the fight"), std::string::npos) << p.name << hostLog;
        EXPECT_NE(hostLog.find(std::string("WpMgun hits ") + p.name), std::string::npos) << p.name << hostLog;
    }
    EXPECT_NE(hostLog.find("The frag limit is reached: the match is over!"), std::string::npos) << hostLog;
    const std::string hostRows = ScoreRows(hostLog, "The frag limit is reached");
    EXPECT_EQ(Count(hostRows, "entry \""), 4) << hostRows;
    EXPECT_NE(hostRows.find("entry \"Hoster\" \"099960000\"\n"), std::string::npos) << hostRows;
    for (const Peer& p : kJoiners)
        EXPECT_NE(hostRows.find(std::string("entry \"") + p.name + "\" \"099990001\"\n"), std::string::npos)
            << p.name << "\n"
            << hostRows;
    EXPECT_NE(hostLog.find("INFO: Reboot mode done"), std::string::npos) << hostLog;

    for (const std::unique_ptr<twoprocess::BackgroundJoiner>& j : joiners) {
        SCOPED_TRACE(j->Name());
        const std::string log = j->Log();
        EXPECT_EQ(j->Status(), 0) << j->Err() << log;
        // The same score window as the host's, row by row; the host's
        // scorer first. A player who joined after others were shot down
        // learnt of it when it joined.
        EXPECT_NE(log.find("The frag limit is reached: the match is over!"), std::string::npos) << log;
        const std::string rows = ScoreRows(log, "INFO: Mode end");
        EXPECT_EQ(Sorted(rows), Sorted(hostRows)) << log;
        EXPECT_EQ(rows.compare(0, 27, "entry \"Hoster\" \"099960000\"\n"), 0) << rows;
        EXPECT_EQ(log.find("malformed"), std::string::npos) << log;
        // The host's computer pilots, as the host's objects, under the ids
        // the host gave them; they fight each other from the match's start
        // and may both be down before the player comes. Only the lists
        // before the restart count: the restart's level script makes them
        // again under new ids.
        const std::string beforeRestart = log.substr(0, log.find("INFO: Mode restart"));
        const std::string seenRed = ActorId(beforeRestart, "INFO: Get snapshot", "AcFw190", "Red1");
        const std::string seenBlue = ActorId(beforeRestart, "INFO: Get snapshot", "AcHurricane", "Blue1");
        EXPECT_TRUE(seenRed.empty() || seenRed == red) << seenRed << " " << red;
        EXPECT_TRUE(seenBlue.empty() || seenBlue == blue) << seenBlue << " " << blue;
        // Told of the restart, it flew again on fire.
        const size_t restart = log.find("INFO: Mode restart");
        ASSERT_NE(restart, std::string::npos) << log;
        EXPECT_EQ(log.find("INFO: Reboot mode"), std::string::npos) << "a client never restarts by itself";
        EXPECT_NE(log.find("AddWeapon WpMgun", restart), std::string::npos) << "no new aircraft after the restart\n"
                                                                            << log;
    }
    // The host flew again as well.
    const size_t restarted = hostLog.find("INFO: Reboot mode done");
    EXPECT_NE(hostLog.find("AddWeapon WpMgun", restarted == std::string::npos ? 0 : restarted), std::string::npos)
        << hostLog;
}
