// The weapon plug-in between two vorun processes over UDP on loopback, each
// flying the aircraft plug-in's Hurricane with the plug-in's own weapons:
// a round the joiner fires at the host's aircraft is judged by the host
// alone and hurts it once; and a player who joins while another's particle
// beam is on sees that beam on.
#include "TwoProcessKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each run takes some seconds and ends on its own condition (the joiner
// quits after its last line, the host when the joiner has left): these only
// end a run that hangs. Tighter bounds cut runs short on a loaded machine,
// where a sanitized program's start alone took most of a minute.
constexpr int kWeaponPeersHostSeconds = 300;
constexpr int kWeaponPeersClientSeconds = 200;
constexpr int kWeaponPeersPatienceMs = 60000;
constexpr int kWeaponPeersJoinTries = 5;
// The rounds the joiner fires, one a trigger press.
constexpr int kWeaponPeersRounds = 3;

// Two starts in the living room on one line over its open floor, facing
// each other 10.7 apart: the first 1.3 from the wall at z = 0.
const char kLevelScript[] =
    "object LevelData\n{\n  event SetupLevelData\n  {\n"
    "    LoadUserLevel( \"dogfight\" );\n"
    "    AddStartPos( \"livingroom\", coord3d(4.0, -1.0, 1.3), coord3d(0.0, 0.0, 0.0) );\n"
    "    AddStartPos( \"livingroom\", coord3d(4.0, -1.0, 12.0), coord3d(0.0, 3.141593, 0.0) );\n"
    "  }\n}\n";
// With nothing drawn by lot in between, the first number after these seeds
// is even (the first start), and odd (the second).
constexpr const char* kFirstStartSeed = "3";
constexpr const char* kSecondStartSeed = "1";

const std::vector<twoprocess::PeerFile> kWeaponPeersPeerFiles = {twoprocess::GameModule("modes/Zovuravu.mode"),
                                                      twoprocess::GameModule("types/AirCraft.type"),
                                                      twoprocess::GameModule("types/Projectiles.type")};

// Each frame moves the game on by 20 ms however long it takes. The null
// device draws nothing, but its frames still place the aircraft the host
// traces shots against and send their states to the peers.
const std::vector<std::string> kWeaponPeersCommon = {"--headless", "--driver", "gtnull", "--no-console", "--splash", "none",
                                          "--step", "20", "set playertype AcHurricane", "set mission LevelData"};

// The host's lines: the common ones, then those given.
std::vector<std::string> HostLines(const std::vector<std::string>& lines) { return twoprocess::Joined(kWeaponPeersCommon, lines); }

// Joins the host at port with the lines given until the host takes the
// joiner (it refuses until its choice window is up); the log the joiner
// wrote ("client.log" in its root) and its run.
twoprocess::Joining Join(const TempFolder& root, const std::string& port, const std::vector<std::string>& lines)
{
    return twoprocess::JoinUntilTaken({root, port, kWeaponPeersClientSeconds, kWeaponPeersPatienceMs, kWeaponPeersJoinTries},
                                      twoprocess::Joined(twoprocess::Joined(kWeaponPeersCommon, lines), {"join 127.0.0.1"}));
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The numbers that follow each "health " the log shows, in order.
std::vector<double> Healths(const std::string& log)
{
    std::vector<double> values;
    for (size_t at = log.find("\nhealth "); at != std::string::npos; at = log.find("\nhealth ", at + 1))
        values.push_back(std::strtod(log.c_str() + at + 8, nullptr));
    return values;
}

// The damage each "<ammo> hits <name> for N.N damage" line of the log tells.
std::vector<double> Hits(const std::string& log, const std::string& name)
{
    std::vector<double> values;
    const std::string said = " hits " + name + " for ";
    for (size_t at = log.find(said); at != std::string::npos; at = log.find(said, at + 1))
        values.push_back(std::strtod(log.c_str() + at + said.size(), nullptr));
    return values;
}

} // namespace

// The joiner holds its trigger for one frame, three times: its machine gun
// fires a round each time the gun is ready at the host's aircraft ahead,
// 1.3 from the wall behind it, soon after the host has appeared. Both open
// their throttles only then: an aircraft flying noses down, and its aim
// with it, so the joiner's rounds leave on the line they were set on
// however long the host took to appear. The joiner's copy of a round flies
// through the host's aircraft to the wall and ends there first; the host's
// copy, which alone judges hits, must still reach the aircraft. Each hit is
// dealt once: no more hits than rounds, and the health lost is what the
// hits told.
TEST(VorunPeerShot, AJoinersRoundHurtsTheHostsAircraftOnce)
{
    TempFolder scratch, hostRoot, clientRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && clientRoot.Ok());
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(hostRoot, kWeaponPeersPeerFiles, kLevelScript));
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(clientRoot, kWeaponPeersPeerFiles, kLevelScript));

    const std::vector<std::string> hostLines = {
        "set playername Hoster", "set network true",
        // The joiner's spawn request comes first, then the host's own.
        std::string("when \"Player 2 activate\" srand ") + kSecondStartSeed,
        std::string("when \"Joiner joins the fight\" srand ") + kFirstStartSeed,
        "when \"Joiner joins the fight\" input press Enter",
        "when \"Hoster joins the fight\" throttle 80",
        "when \"Hoster joins the fight\" health",
        // The joiner leaves two seconds after its last round.
        "when \"disconnected\" health",
        "when \"disconnected\" after 100 quit",
        "server", "mode Zovuravu"};
    twoprocess::Host host(hostRoot, scratch, kWeaponPeersHostSeconds, HostLines(hostLines));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForPort(kWeaponPeersPatienceMs);
    ASSERT_NE(port, "") << host.Why();

    const twoprocess::Joining client = Join(clientRoot, port,
                                {"set playername Joiner", "when \"INFO: Get snapshot\" after 500 input press Enter",
                                 "when \"Hoster joins the fight\" throttle 80",
                                 "when \"Hoster joins the fight\" after 100 primattack 1",
                                 "when \"Hoster joins the fight\" after 100 after 0 primattack 0",
                                 "when \"Hoster joins the fight\" after 300 primattack 1",
                                 "when \"Hoster joins the fight\" after 300 after 0 primattack 0",
                                 "when \"Hoster joins the fight\" after 500 primattack 1",
                                 "when \"Hoster joins the fight\" after 500 after 0 primattack 0",
                                 "when \"Hoster joins the fight\" after 2500 quit"});
    EXPECT_EQ(client.run.status, 0) << client.run.err << client.log;
    const std::string hostLog = host.WaitForLog("== Shutdown ==", kWeaponPeersPatienceMs);
    host.Stop();

    const std::vector<double> hits = Hits(hostLog, "Hoster");
    ASSERT_GE(hits.size(), 1u) << hostLog << client.log;
    EXPECT_LE(hits.size(), size_t(kWeaponPeersRounds)) << "a round hit twice\n" << hostLog;
    double dealt = 0.0;
    for (double h : hits) {
        EXPECT_GT(h, 0.0) << hostLog;
        dealt += h;
    }
    const std::vector<double> health = Healths(hostLog);
    ASSERT_EQ(health.size(), 2u) << hostLog;
    EXPECT_NEAR(health[0] - health[1], dealt, 0.05 * double(hits.size()) + 0.001)
        << "damage dealt besides the host's hits\n"
        << hostLog;
    EXPECT_EQ(Hits(client.log, "Hoster").size(), 0u) << "only the host deals damage\n" << client.log;
}

// The host's particle beam goes on as the joiner asks for the mission,
// before the joiner has any of the game's objects: the joiner learns of the
// beam only from the state the host sends it with the snapshot, and says
// so. The host, whose beam it is, tells no one its own beam's state.
TEST(VorunPeerBeam, AJoinerSeesTheBeamThatWasOnBeforeItJoined)
{
    TempFolder scratch, hostRoot, clientRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && clientRoot.Ok());
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(hostRoot, kWeaponPeersPeerFiles, kLevelScript));
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(clientRoot, kWeaponPeersPeerFiles, kLevelScript));

    const std::vector<std::string> hostLines = {"set playername Hoster", "set network true",
                                                "when \"INFO: Player 1 activate\" after 500 input press Enter",
                                                "when \"Hoster joins the fight\" give ParticleBeam",
                                                "when \"Mission request from player 2\" secattack 1",
                                                "when \"disconnected\" after 100 quit", "server", "mode Zovuravu"};
    twoprocess::Host host(hostRoot, scratch, kWeaponPeersHostSeconds, HostLines(hostLines));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForPort(kWeaponPeersPatienceMs);
    ASSERT_NE(port, "") << host.Why();
    // The joiner comes once the host's aircraft carries the beam.
    const std::string armed = host.WaitForLog("AddWeapon WpParticleBeam", kWeaponPeersPatienceMs);
    ASSERT_NE(armed.find("AddWeapon WpParticleBeam"), std::string::npos) << armed;

    const twoprocess::Joining client =
        Join(clientRoot, port, {"set playername Joiner", "when \"INFO: Get snapshot\" after 1000 quit"});
    EXPECT_EQ(client.run.status, 0) << client.run.err << client.log;
    const std::string hostLog = host.WaitForLog("== Shutdown ==", kWeaponPeersPatienceMs);
    host.Stop();

    const size_t snapshot = client.log.find("INFO: Get snapshot");
    ASSERT_NE(snapshot, std::string::npos) << client.log;
    EXPECT_NE(client.log.find("WpParticleBeam of Hoster is on", snapshot), std::string::npos) << hostLog << client.log;
    EXPECT_EQ(Count(client.log, "WpParticleBeam of Hoster is on"), 1) << client.log;
    EXPECT_EQ(Count(hostLog, " of Hoster is "), 0) << hostLog;
}
