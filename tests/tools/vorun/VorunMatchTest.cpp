// A whole dogfight between two vorun processes over UDP on loopback, played
// the way two players would: each picks an aircraft in the choice window,
// the host shoots the joiner down and so reaches the frag limit of 1, both
// see the match end and the same scores, the host restarts the match, the
// joiner flies again by pressing fire, and the second round ends by the
// time limit.
#include "GeneratedData.h"
#include "BackgroundProgram.h"
#include "TempFolder.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kHostSeconds = 90;
constexpr int kClientSeconds = 60;
constexpr int kPatienceMs = 60000;
constexpr int kJoinTries = 10;

// The aircraft plug-in, the modes, and stand-ins for the weapons: every
// weapon holds 100 rounds and the machine gun hits the nearest other
// player's aircraft without aiming.
void MakePeerRoot(const TempFolder& root)
{
    LinkGeneratedData(root);
    struct Module {
        std::string from, to;
    };
    const Module modules[] = {
        {std::string(VO_DATA_DIR) + "/game/modes/Zovuravu.mode", "game/modes/Zovuravu.mode"},
        {std::string(VO_DATA_DIR) + "/game/types/AirCraft.type", "game/types/AirCraft.type"},
        {std::string(VO_TEST_MODULE_DIR) + "/modestandins.type", "game/types/modestandins.type"},
        {VO_DOGFIGHT_SCRIPT, "game/missions/LevelData.vos"},
    };
    for (const Module& m : modules) {
        const std::string bytes = toolrun::ReadAll(m.from);
        ASSERT_FALSE(bytes.empty()) << "missing " << m.from;
        const std::string to = root.File(m.to);
        ASSERT_TRUE(toolrun::MakeFolders(to.substr(0, to.rfind('/'))));
        ASSERT_TRUE(toolrun::WriteFile(to, bytes));
    }
}

const std::vector<std::string> kCommon = {"--headless", "--driver", "gthal", "--no-console", "--splash", "none",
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
    MakePeerRoot(hostRoot);
    MakePeerRoot(clientRoot);

    std::vector<std::string> hostArgs = {"--data", hostRoot.Path(), "--port", "0", "--seconds",
                                         std::to_string(kHostSeconds), "log host.log"};
    hostArgs.insert(hostArgs.end(), kCommon.begin(), kCommon.end());
    hostArgs.insert(hostArgs.end(), {
        "set playername Hoster", "set network true", "set dogfight_fraglimit 1", "set dogfight_timelimit 0",
        // The host takes its aircraft once the joiner flies, and holds fire
        // until the match is over.
        "when \"Joiner joins the fight\" input press Enter",
        "when \"Joiner joins the fight\" after 1000 primattack 1",
        "when \"The frag limit is reached\" primattack 0",
        "when \"INFO: Reboot mode test\" windows",
        // The next round lasts three seconds.
        "when \"INFO: Reboot mode done\" set dogfight_timelimit 0.05",
        "server", "mode Zovuravu"});
    BackgroundProgram host(VO_VORUN, hostArgs, scratch.File("host.out"), scratch.File("host.err"));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForLine("hosting on UDP port ", kPatienceMs);
    ASSERT_NE(port, "") << "the host said no port:\n" << host.Out() << host.Err();

    // Joining is refused until the host's choice window is up: a joiner
    // tries again.
    toolrun::Result client;
    std::string clientLog;
    for (int i = 0; i < kJoinTries; ++i) {
        std::vector<std::string> args = {"--data", clientRoot.Path(), "--port", port, "--seconds",
                                         std::to_string(kClientSeconds), "log client.log"};
        args.insert(args.end(), kCommon.begin(), kCommon.end());
        args.insert(args.end(), {
            "set playername Joiner",
            "when \"INFO: Get snapshot\" after 1000 input press Enter",
            "when \"INFO: Mode end\" windows",
            // Shot down: fire to fly again once the host has restarted.
            "when \"INFO: Mode restart\" after 500 primattack 1",
            "when \"INFO: Mode restart\" after 800 primattack 0",
            "when \"Time is up\" after 500 quit",
            "join 127.0.0.1"});
        toolrun::Options options;
        options.timeoutSeconds = kPatienceMs / 1000 + kClientSeconds;
        client = toolrun::Run(VO_VORUN, args, options);
        clientLog = toolrun::ReadAll(clientRoot.File("client.log"));
        if (client.status == 0)
            break;
        usleep(500 * 1000);
    }
    EXPECT_EQ(client.status, 0) << client.err << clientLog;
    const std::string hostLog =
        BackgroundProgram::WaitForText(hostRoot.File("host.log"), "disconnected", kPatienceMs);
    EXPECT_TRUE(host.Running()) << "the host ended before the test was done:\n" << host.Err();
    host.Stop(5000);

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
