// An effect a mission script makes on the host, seen by a joiner in another
// vorun process over UDP on loopback: the fire's push (a bare vector, the
// shortest push any receiver reads) reaches the joiner's copy of the fire
// and is not refused there as a record too short for its code.
#include "TwoProcessKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kPushHostSeconds = 90;
constexpr int kPushClientSeconds = 60;
constexpr int kPushPatienceMs = 60000;
constexpr int kPushJoinTries = 5;

// Each spawn makes a fire in the living room that leans along +X; the
// joiner's spawn comes after it joined, so its fire reaches the joiner as
// the events that make it rather than in the snapshot.
const char kFireScript[] =
    "object LevelData\n{\n  event SetupLevelData\n  {\n"
    "    LoadUserLevel( \"dogfight\" );\n"
    "    AddStartPos( \"livingroom\", coord3d(4.0, -1.0, 1.3), coord3d(0.0, 0.0, 0.0) );\n"
    "  }\n"
    "  event Spawned\n  {\n"
    "    CreateFX( \"FxFire\", \"livingroom\", coord3d(4.0, -1.5, 6.0), coord3d(0.75, 0.0, 0.0), 1.0, 1.0, 30.0 );\n"
    "  }\n}\n";

const std::vector<twoprocess::PeerFile> kFireFiles = {twoprocess::GameModule("modes/Zovuravu.mode"),
                                                      twoprocess::GameModule("types/AirCraft.type"),
                                                      twoprocess::GameModule("types/VoFX.type")};

const std::vector<std::string> kFireCommon = {"--headless", "--driver", "gthal", "--no-console", "--splash", "none",
                                              "--step", "20", "set playertype AcHurricane", "set mission LevelData"};

// The lines of a log that hold text.
std::vector<std::string> LinesWith(const std::string& log, const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        const size_t begin = log.rfind('\n', at);
        const size_t end = log.find('\n', at);
        lines.push_back(log.substr(begin == std::string::npos ? 0 : begin + 1,
                                   (end == std::string::npos ? log.size() : end) -
                                       (begin == std::string::npos ? 0 : begin + 1)));
    }
    return lines;
}

} // namespace

TEST(VorunEffectPush, AScriptMadeFiresPushReachesTheJoinersFire)
{
    TempFolder scratch, hostRoot, clientRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && clientRoot.Ok());
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(hostRoot, kFireFiles, kFireScript));
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(clientRoot, kFireFiles, kFireScript));

    twoprocess::Host host(hostRoot, scratch, kPushHostSeconds,
                          twoprocess::Joined(kFireCommon, {"set playername Hoster", "set network true",
                                                           "when \"disconnected\" after 100 quit", "server",
                                                           "mode Zovuravu"}));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForPort(kPushPatienceMs);
    ASSERT_NE(port, "") << host.Why();

    // The joiner lists the reliable events it takes once it has the game,
    // spawns, and leaves a while after its fire's push came (or after the
    // spawn when none comes).
    const twoprocess::Joining joiner = twoprocess::JoinUntilTaken(
        {clientRoot, port, kPushClientSeconds, kPushPatienceMs, kPushJoinTries},
        twoprocess::Joined(kFireCommon, {"set playername Joiner", "when \"INFO: Get snapshot\" show_events 1",
                                         "when \"INFO: Get snapshot\" after 500 input press Enter",
                                         "when \"Type: EVENT_APPLYFORCE\" after 1000 quit",
                                         "when \"Joiner joins the fight\" after 5000 quit", "join 127.0.0.1"}));
    const toolrun::Result& run = joiner.run;
    const std::string& log = joiner.log;
    const std::string hostLog = host.WaitForLog("== Shutdown ==", kPushPatienceMs);
    host.Stop();
    ASSERT_EQ(run.status, 0) << run.err << log;

    // The fire is the mission's (its ids are owner 254's): made, placed,
    // pushed and lit on the joiner, in that order (the spawn's own effects
    // come before it).
    const std::vector<std::string> pushed = LinesWith(log, "Type: EVENT_APPLYFORCE");
    ASSERT_FALSE(pushed.empty()) << "the push never reached the joiner\n" << log << hostLog;
    EXPECT_EQ(pushed.front().rfind("Recv: To: fe", 0), 0u) << pushed.front();
    const std::string fire = "Recv: To: " + pushed.front().substr(std::string("Recv: To: ").size(), 8) + ", Type: ";
    const size_t made = log.rfind("Recv: To: fd000000, Type: EVENT_CREATETYPEINSTANCE", log.find(fire));
    const size_t placed = log.find(fire + "EVENT_SETPOS");
    const size_t push = log.find(fire + "EVENT_APPLYFORCE");
    const size_t lit = log.find(fire + "EVENT_PYRO_TRIGGER");
    ASSERT_NE(made, std::string::npos) << log;
    ASSERT_NE(lit, std::string::npos) << log;
    EXPECT_LT(made, placed) << log;
    EXPECT_LT(placed, push) << log;
    EXPECT_LT(push, lit) << log;
    EXPECT_EQ(log.find("a malformed event"), std::string::npos) << log;
    EXPECT_EQ(log.find("Event dropped"), std::string::npos) << log;
    EXPECT_EQ(hostLog.find("a malformed event"), std::string::npos) << hostLog;
}
