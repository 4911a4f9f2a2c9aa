// A user level saved by the house editor played over the network: the host
// plays "my_level" through the multiplayer mission, which runs the level's
// own script; one player without the level and one behind a lossy relay
// with another copy of it both fetch the host's file into their caches, and
// every peer ends up with the level's checksum, its locked door, its dark
// room and its computer pilot "bob" of team 2; the host flies from the
// level's start marker.
#include "HostedLevelKit.h"
#include "tools/vorun/TwoProcessKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLevelHostSeconds = 180;
constexpr int kLevelJoinerSeconds = 120;
constexpr int kLevelPatienceMs = 120000;
constexpr int kLevelJoinTries = 8;
constexpr uint32_t kLevelRelaySeed = 20261216u;
constexpr double kLevelRelayLoss = 0.3;

const char* const kLevel = "my_level";
// How far the host's aircraft may have flown from its start marker by the
// time it is listed.
constexpr float kSpawnReach = 6.0f;

// The data every peer has: the generated game, the dogfight mode and the
// aircraft, and stand-ins for the weapons.
const std::vector<twoprocess::PeerFile> kLevelPeerFiles = {twoprocess::GameModule("modes/Zovuravu.mode"),
                                                           twoprocess::GameModule("types/AirCraft.type"),
                                                           twoprocess::TestModule("modestandins.type")};

// The null driver: nothing here is judged by a picture, and drawing every
// peer's frames in software took most of the run's processor time.
const std::vector<std::string> kLevelCommon = {"--headless", "--driver", "gtnull", "--no-console", "--splash",
                                               "none", "set playertype AcHurricane"};

// The lines of the first "level" listing in a log, from its name line to
// its end line; "" when there is none.
std::string LevelListing(const std::string& log)
{
    const size_t from = log.find("level \"");
    const size_t end = from == std::string::npos ? from : log.find("level: end", from);
    return end == std::string::npos ? "" : log.substr(from, end - from);
}

// The place a listing gives the actor of that type and name; false when
// it lists none.
bool ActorPlace(const std::string& listing, const std::string& what, float at[3])
{
    const size_t line = listing.find(what);
    if (line == std::string::npos)
        return false;
    const size_t place = listing.find(" at ", line);
    return place != std::string::npos &&
           std::sscanf(listing.c_str() + place, " at %f %f %f", &at[0], &at[1], &at[2]) == 3;
}

// A joining player's lines: it looks at the level and leaves.
std::vector<std::string> LevelJoinerLines(const std::string& name)
{
    return twoprocess::Joined(kLevelCommon, {"set playername " + name, "when \"INFO: Get snapshot\" after 2000 level",
                                             "when \"INFO: Get snapshot\" after 2500 quit", "join 127.0.0.1"});
}

} // namespace

TEST(UserLevelMatch, JoinersFetchTheHostsLevelAndEveryPeerPlaysItsChecksumDoorSwitchAndPilot)
{
    TempFolder scratch, hostRoot, freshRoot, otherRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && freshRoot.Ok() && otherRoot.Ok());
    for (const TempFolder* root : {&hostRoot, &freshRoot, &otherRoot})
        ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(*root, kLevelPeerFiles));
    // "my_level" furnished, its door shut and locked, its light off.
    int32_t checksum = 0;
    ASSERT_NO_FATAL_FAILURE(hostedlevel::Save(hostRoot, kLevel, {true, false, true}, &checksum));
    // Another copy of the level, its door open and without its script:
    // another checksum.
    int32_t otherChecksum = 0;
    ASSERT_NO_FATAL_FAILURE(hostedlevel::Save(otherRoot, kLevel, {true, true, false}, &otherChecksum));
    ASSERT_NE(checksum, otherChecksum);
    const std::string hostFile = toolrun::ReadAll(hostRoot.File("User/Save/Levels/my_level.level"));
    const std::string otherFile = toolrun::ReadAll(otherRoot.File("User/Save/Levels/my_level.level"));
    ASSERT_FALSE(hostFile.empty());

    // The lines the host page of the multiplayer window runs.
    twoprocess::Host host(hostRoot, scratch, kLevelHostSeconds,
                          twoprocess::Joined(kLevelCommon,
                                             {"set playername Hoster", "set force_mission false", "sets gamename Den",
                                              "sets userlevel my_level", "set mission Multiplayer",
                                              "set network true",
                                              "when \"INFO: Player 1 activate\" after 1000 input press Enter",
                                              "when \"INFO: Player 1 activate\" after 1600 level", "server",
                                              "mode Zovuravu"}));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForPort(kLevelPatienceMs);
    ASSERT_NE(port, "") << host.Why();

    twoprocess::LossyLink relay(port, kLevelRelayLoss, kLevelRelaySeed);
    twoprocess::BackgroundJoiner fresh("Anka", freshRoot, scratch, kLevelJoinerSeconds, kLevelJoinTries,
                                       LevelJoinerLines("Anka"));
    twoprocess::BackgroundJoiner other("Bruno", otherRoot, scratch, kLevelJoinerSeconds, kLevelJoinTries,
                                       LevelJoinerLines("Bruno"));
    fresh.Start(port);
    other.Start(relay.Port());
    twoprocess::WaitForJoiners({&fresh, &other}, kLevelPatienceMs);
    EXPECT_TRUE(host.Running()) << "the host ended before the players were done:\n" << host.Err();
    host.Stop();
    relay.Close();
    const std::string hostLog = host.Log();

    // The host ran the level's own script: one start position, the
    // marker's, where its aircraft now flies; the pilot of team 2.
    EXPECT_NE(hostLog.find("Multiplayer: the level is loaded."), std::string::npos) << hostLog;
    const std::string hostLevel = LevelListing(hostLog);
    const std::string sum = std::to_string(checksum);
    EXPECT_NE(hostLevel.find("level \"my_level\" nl_checksum " + sum + "\n"), std::string::npos) << hostLog;
    EXPECT_NE(hostLevel.find(" AcFw190 \"Bob\" team 2 at "), std::string::npos) << hostLevel;
    float at[3] = {};
    // The host's own aircraft: player 1's object.
    ASSERT_TRUE(ActorPlace(hostLevel, "level actor 01000001 AcHurricane ", at)) << hostLevel;
    const float* marker = hostedlevel::kMarker;
    EXPECT_LT(std::hypot(at[0] - marker[0], at[1] - marker[1], at[2] - marker[2]), kSpawnReach) << hostLevel;

    const struct {
        const char* name;
        const twoprocess::BackgroundJoiner& joiner;
        const TempFolder& root;
        const std::string ownCopy;
    } peers[] = {{"without the level", fresh, freshRoot, ""}, {"with another copy", other, otherRoot, otherFile}};
    for (const auto& p : peers) {
        SCOPED_TRACE(p.name);
        const std::string log = p.joiner.Log();
        EXPECT_EQ(p.joiner.Status(), 0) << p.joiner.Err() << log;
        // The host's file, fetched into the cache; its own copy untouched.
        EXPECT_EQ(toolrun::ReadAll(p.root.File("cache/User/Save/Levels/my_level.level")), hostFile) << log;
        EXPECT_EQ(toolrun::ReadAll(p.root.File("User/Save/Levels/my_level.level")), p.ownCopy);
        // The joiner says which level it plays, as the host does.
        EXPECT_NE(log.find("Loading my_level...  Ok\n"), std::string::npos) << log;
        const std::string level = LevelListing(log);
        EXPECT_NE(level.find("level \"my_level\" nl_checksum " + sum + "\n"), std::string::npos) << log;
        EXPECT_NE(level.find("level door \"door1\" open 0 locked 1\n"), std::string::npos) << level;
        EXPECT_NE(level.find("level switch \"switch1\" dark 1\n"), std::string::npos) << level;
        EXPECT_NE(level.find(" AcFw190 \"Bob\" team 2 at "), std::string::npos) << level;
    }
    EXPECT_NE(hostLevel.find("level door \"door1\" open 0 locked 1\n"), std::string::npos) << hostLevel;
    EXPECT_NE(hostLevel.find("level switch \"switch1\" dark 1\n"), std::string::npos) << hostLevel;
}
