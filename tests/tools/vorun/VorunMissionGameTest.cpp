// A mission of the test mode hosted by one vorun process and joined by
// others over UDP on loopback: a client without the host's level fetches it
// into its cache, a client with a cached copy of the right checksum fetches
// nothing, a client handed a level of another checksum gives up with the
// level window, and a client whose host is killed and restarted in the
// middle of a large level's download ends its load in time.
#include "GeneratedData.h"
#include "BackgroundProgram.h"
#include "TempFolder.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMissionGameHostSeconds = 90;
constexpr int kMissionGamePatienceMs = 45000;
constexpr int32_t kChecksum = 4242;
const char kLevelPath[] = "Game/Missions/Levels/extra.level";

std::string Le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string Chunk(const char* id, const std::string& bytes) { return std::string(id, 4) + Le32(uint32_t(bytes.size())) + bytes; }
std::string Text(const std::string& s) { return s + std::string(1, '\0'); }

// A level of the demo house with one stool, of that checksum.
std::string Level(int32_t checksum)
{
    std::string place;
    for (float f : {-14.0f, 0.0f, 8.0f, 0.0f, 0.0f, 0.0f}) {
        uint32_t u;
        static_assert(sizeof u == sizeof f, "floats are 32 bits");
        std::memcpy(&u, &f, 4);
        place += Le32(u);
    }
    place += Text("livingroom") + Text("Game\\Missions\\Objects\\stool.object");
    const std::string body = Chunk("HOUS", Text("Game\\Worlds\\Dogfights\\df_1.world")) +
                             Chunk("GCCS", Le32(uint32_t(checksum))) + Chunk("OBJE", place);
    return "LEVL" + Le32(uint32_t(body.size())) + body;
}

// A data root with the generated packages, fonts and language table, and
// the test plug-ins and the single-player test mode in its module folders.
void MissionGameMakePeerRoot(const TempFolder& root)
{
    LinkGeneratedData(root);
    for (const char* module : {"types/good.type", "types/scenery.type", "modes/solo.mode"}) {
        const std::string built = std::string(VO_TEST_MODULE_DIR) + "/" + std::string(module).substr(6);
        const std::string bytes = toolrun::ReadAll(built);
        ASSERT_FALSE(bytes.empty()) << "the test modules lack " << built;
        const std::string to = root.File(std::string("game/") + module);
        ASSERT_TRUE(toolrun::MakeFolders(to.substr(0, to.rfind('/'))));
        ASSERT_TRUE(toolrun::WriteFile(to, bytes));
    }
}

// The null driver: nothing here is judged by a picture, and drawing every
// peer's frames in software took most of the run's processor time.
const std::vector<std::string> kMissionGameCommon = {"--headless", "--driver", "gtnull", "--no-console", "--splash", "none",
                                          "set playertype TestCrate"};

struct Joined {
    toolrun::Result run;
    std::string log;
};

Joined MissionGameJoin(const TempFolder& root, const std::string& port)
{
    std::vector<std::string> args = {"--data", root.Path(), "--port", port, "--seconds", "5", "log client.log"};
    args.insert(args.end(), kMissionGameCommon.begin(), kMissionGameCommon.end());
    args.insert(args.end(), {"set playername Joiner", "join 127.0.0.1"});
    toolrun::Options options;
    options.timeoutSeconds = kMissionGamePatienceMs / 1000;
    Joined j;
    j.run = toolrun::Run(VO_VORUN, args, options);
    j.log = toolrun::ReadAll(root.File("client.log"));
    return j;
}

} // namespace

TEST(VorunMissionGame, ClientsFetchTheHostsLevelOnlyWhenTheirsDiffers)
{
    TempFolder scratch, hostRoot, fresh, cached, stale;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && fresh.Ok() && cached.Ok() && stale.Ok());
    for (const TempFolder* root : {&hostRoot, &fresh, &cached, &stale})
        MissionGameMakePeerRoot(*root);
    ASSERT_TRUE(toolrun::MakeFolders(hostRoot.File("Game/Missions/Levels")));
    ASSERT_TRUE(toolrun::WriteFile(hostRoot.File(kLevelPath), Level(kChecksum)));
    ASSERT_TRUE(toolrun::WriteFile(hostRoot.File("Game/Missions/ExtraMission.vos"),
                                   "object ExtraMission { event SetupLevelData { LoadLevel(\"extra\");"
                                   " AddStartPos(\"hall\", coord3d(18.0, 4.0, 12.0), coord3d(0.0, 0.0, 0.0)); } }\n"));

    std::vector<std::string> hostArgs = {"--data", hostRoot.Path(), "--port", "0", "--seconds",
                                         std::to_string(kMissionGameHostSeconds), "log host.log"};
    hostArgs.insert(hostArgs.end(), kMissionGameCommon.begin(), kMissionGameCommon.end());
    hostArgs.insert(hostArgs.end(),
                    {"set playername Hoster", "set network true", "set mission ExtraMission", "server", "mode solo"});
    BackgroundProgram host(VO_VORUN, hostArgs, scratch.File("host.out"), scratch.File("host.err"));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForLine("hosting on UDP port ", kMissionGamePatienceMs);
    ASSERT_NE(port, "") << "the host said no port:\n" << host.Out() << host.Err();
    const std::string hostLog = BackgroundProgram::WaitForText(hostRoot.File("host.log"), "Loading extra...", kMissionGamePatienceMs);
    ASSERT_NE(hostLog.find("Loading extra...  Ok"), std::string::npos) << hostLog;

    // No copy of the level: fetched into the cache, and played.
    const Joined first = MissionGameJoin(fresh, port);
    EXPECT_EQ(first.run.status, 0) << first.run.err;
    EXPECT_NE(first.log.find("Mission set: solo"), std::string::npos) << first.log;
    EXPECT_NE(first.log.find("File transfer: Requesting file: Game\\Missions\\Levels\\extra.level"),
              std::string::npos)
        << first.log;
    EXPECT_EQ(first.log.find("NfMission:"), std::string::npos) << first.log;
    EXPECT_EQ(toolrun::ReadAll(fresh.File("cache/" + std::string(kLevelPath))), Level(kChecksum));

    // A cached copy of the host's checksum is played as it is.
    ASSERT_TRUE(toolrun::MakeFolders(cached.File("cache/Game/Missions/Levels")));
    ASSERT_TRUE(toolrun::WriteFile(cached.File("cache/" + std::string(kLevelPath)), Level(kChecksum)));
    const Joined second = MissionGameJoin(cached, port);
    EXPECT_EQ(second.run.status, 0) << second.run.err;
    EXPECT_NE(second.log.find("Mission set: solo"), std::string::npos) << second.log;
    EXPECT_EQ(second.log.find("File transfer: Requesting file"), std::string::npos) << second.log;
    EXPECT_EQ(second.log.find("NfMission:"), std::string::npos) << second.log;

    // The host's file changed under it: what the client fetches is not the
    // level the host announced.
    ASSERT_TRUE(toolrun::WriteFile(hostRoot.File(kLevelPath), Level(kChecksum + 1)));
    const Joined third = MissionGameJoin(stale, port);
    EXPECT_NE(third.log.find("NfMission: 'Game\\Missions\\Levels\\extra.level' is not the host's level."),
              std::string::npos)
        << third.log;

    EXPECT_TRUE(host.Running()) << "the host ended before the test was done:\n" << host.Err();
    host.Stop(5000);
}

// A host that names a user level outside the level name rule (letters,
// digits, "_", at most 50): the joiner neither fetches nor opens anything
// by that name and says why in one line.
TEST(VorunMissionGame, AClientRefusesAUserLevelNameThatIsNoPlainName)
{
    TempFolder scratch, hostRoot, joiner;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && joiner.Ok());
    for (const TempFolder* root : {&hostRoot, &joiner})
        MissionGameMakePeerRoot(*root);
    ASSERT_TRUE(toolrun::MakeFolders(hostRoot.File("Game/Missions/Levels")));
    ASSERT_TRUE(toolrun::WriteFile(hostRoot.File(kLevelPath), Level(kChecksum)));
    ASSERT_TRUE(toolrun::WriteFile(hostRoot.File("Game/Missions/ExtraMission.vos"),
                                   "object ExtraMission { event SetupLevelData { LoadLevel(\"extra\");"
                                   " AddStartPos(\"hall\", coord3d(18.0, 4.0, 12.0), coord3d(0.0, 0.0, 0.0)); } }\n"));
    std::vector<std::string> hostArgs = {"--data", hostRoot.Path(), "--port", "0", "--seconds",
                                         std::to_string(kMissionGameHostSeconds), "log host.log"};
    hostArgs.insert(hostArgs.end(), kMissionGameCommon.begin(), kMissionGameCommon.end());
    // Once its level is loaded the host announces a user level by a name
    // that leads out of the levels' folder.
    hostArgs.insert(hostArgs.end(), {"set playername Hoster", "set network true", "set mission ExtraMission",
                                     "when \"Loading extra...\" set userlevel ../../Game/Missions/Levels/extra",
                                     "server", "mode solo"});
    BackgroundProgram host(VO_VORUN, hostArgs, scratch.File("host.out"), scratch.File("host.err"));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForLine("hosting on UDP port ", kMissionGamePatienceMs);
    ASSERT_NE(port, "") << "the host said no port:\n" << host.Out() << host.Err();
    const std::string hostLog = BackgroundProgram::WaitForText(hostRoot.File("host.log"), "Loading extra...", kMissionGamePatienceMs);
    ASSERT_NE(hostLog.find("Loading extra...  Ok"), std::string::npos) << hostLog;

    const Joined joined = MissionGameJoin(joiner, port);
    EXPECT_NE(joined.log.find("Mission set: solo"), std::string::npos) << joined.log;
    const std::string line = "NfMission: User level name '../../Game/Missions/Levels/extra' refused: letters, "
                             "digits and '_' only, at most 50.";
    const size_t at = joined.log.find(line);
    EXPECT_NE(at, std::string::npos) << joined.log;
    EXPECT_EQ(joined.log.find(line, at + 1), std::string::npos) << "one line\n" << joined.log;
    EXPECT_EQ(joined.log.find("File transfer: Requesting file"), std::string::npos) << joined.log;
    EXPECT_FALSE(toolrun::Exists(joiner.File("cache")));
    EXPECT_TRUE(host.Running()) << "the host ended before the test was done:\n" << host.Err();
    host.Stop(5000);
}

TEST(VorunHostRestart, AClientWhoseHostRestartsDuringALargeLevelDownloadEndsItsLoadInTime)
{
    TempFolder scratch, hostRoot, clientRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && clientRoot.Ok());
    MissionGameMakePeerRoot(hostRoot);
    MissionGameMakePeerRoot(clientRoot);
    // Four megabytes: a chunk the level reader passes over makes it large.
    std::string level = Level(kChecksum);
    const std::string pad(4 << 20, 'p');
    level += Chunk("PADD", pad);
    const uint32_t body = uint32_t(level.size() - 8);
    level.replace(4, 4, Le32(body));
    ASSERT_TRUE(toolrun::MakeFolders(hostRoot.File("Game/Missions/Levels")));
    ASSERT_TRUE(toolrun::WriteFile(hostRoot.File(kLevelPath), level));
    ASSERT_TRUE(toolrun::WriteFile(hostRoot.File("Game/Missions/ExtraMission.vos"),
                                   "object ExtraMission { event SetupLevelData { LoadLevel(\"extra\");"
                                   " AddStartPos(\"hall\", coord3d(18.0, 4.0, 12.0), coord3d(0.0, 0.0, 0.0)); } }\n"));
    auto hostArgs = [&](const std::string& port, const std::string& log) {
        std::vector<std::string> args = {"--data", hostRoot.Path(), "--port", port, "--seconds",
                                         std::to_string(kMissionGameHostSeconds), "log " + log};
        args.insert(args.end(), kMissionGameCommon.begin(), kMissionGameCommon.end());
        args.insert(args.end(),
                    {"set playername Hoster", "set network true", "set mission ExtraMission", "server", "mode solo"});
        return args;
    };
    std::unique_ptr<BackgroundProgram> host(
        new BackgroundProgram(VO_VORUN, hostArgs("0", "host.log"), scratch.File("host.out"), scratch.File("host.err")));
    ASSERT_TRUE(host->Started());
    const std::string port = host->WaitForLine("hosting on UDP port ", kMissionGamePatienceMs);
    ASSERT_NE(port, "") << host->Out() << host->Err();
    ASSERT_NE(BackgroundProgram::WaitForText(hostRoot.File("host.log"), "Loading extra...", kMissionGamePatienceMs)
                  .find("Loading extra...  Ok"),
              std::string::npos);

    std::vector<std::string> clientArgs = {"--data", clientRoot.Path(), "--port", port, "--seconds", "2",
                                           "log client.log"};
    clientArgs.insert(clientArgs.end(), kMissionGameCommon.begin(), kMissionGameCommon.end());
    clientArgs.insert(clientArgs.end(), {"set playername Joiner", "join 127.0.0.1"});
    BackgroundProgram client(VO_VORUN, clientArgs, scratch.File("client.out"), scratch.File("client.err"));
    ASSERT_TRUE(client.Started());
    const std::string started = BackgroundProgram::WaitForText(
        clientRoot.File("client.log"), "File transfer: Downloading Game\\Missions\\Levels\\extra.level", kMissionGamePatienceMs);
    ASSERT_NE(started.find("File transfer: Downloading"), std::string::npos) << started;

    // The host goes without a word and another takes its port.
    const auto restarted = std::chrono::steady_clock::now();
    host->Stop(5000, SIGKILL);
    host.reset(new BackgroundProgram(VO_VORUN, hostArgs(port, "host2.log"), scratch.File("host2.out"),
                                     scratch.File("host2.err")));
    ASSERT_TRUE(host->Started());

    // No wait of the client's is without a time-out: it gives the download
    // up once its host has been silent for the transport's time-out (ten
    // seconds), and ends.
    while (client.Running() && std::chrono::steady_clock::now() - restarted < std::chrono::seconds(40))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - restarted);
    const std::string log = toolrun::ReadAll(clientRoot.File("client.log"));
    EXPECT_FALSE(client.Running()) << "still running after " << took.count() << " s:\n" << log;
    EXPECT_LT(took.count(), 30) << log;
    client.Stop(1000, SIGKILL);
    // A game that ended under it is no failure of the program.
    EXPECT_EQ(client.Status(), 0) << client.Err();
    EXPECT_EQ(client.Err(), "");
    EXPECT_NE(log.find("Disconnected from server (Timeout)"), std::string::npos) << log;
    EXPECT_NE(log.find("File transfer: Failed to download Game\\Missions\\Levels\\extra.level"), std::string::npos)
        << log;
    // The mission went with the game while its level was loading: the load
    // ends quietly, with no window of a mission that is gone.
    EXPECT_EQ(log.find("NfMission:"), std::string::npos) << log;
    EXPECT_FALSE(toolrun::Exists(clientRoot.File("cache/" + std::string(kLevelPath)))) << "no half level is kept";
    host->Stop(5000);
}

TEST(VorunMissionGame, ALevelOfChecksumZeroIsAlwaysFetchedAndPlayed)
{
    TempFolder scratch, hostRoot, fresh, cached;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && fresh.Ok() && cached.Ok());
    for (const TempFolder* root : {&hostRoot, &fresh, &cached})
        MissionGameMakePeerRoot(*root);
    ASSERT_TRUE(toolrun::MakeFolders(hostRoot.File("Game/Missions/Levels")));
    ASSERT_TRUE(toolrun::WriteFile(hostRoot.File(kLevelPath), Level(0)));
    ASSERT_TRUE(toolrun::WriteFile(hostRoot.File("Game/Missions/ExtraMission.vos"),
                                   "object ExtraMission { event SetupLevelData { LoadLevel(\"extra\");"
                                   " AddStartPos(\"hall\", coord3d(18.0, 4.0, 12.0), coord3d(0.0, 0.0, 0.0)); } }\n"));
    std::vector<std::string> hostArgs = {"--data", hostRoot.Path(), "--port", "0", "--seconds",
                                         std::to_string(kMissionGameHostSeconds), "log host.log"};
    hostArgs.insert(hostArgs.end(), kMissionGameCommon.begin(), kMissionGameCommon.end());
    hostArgs.insert(hostArgs.end(),
                    {"set playername Hoster", "set network true", "set mission ExtraMission", "server", "mode solo"});
    BackgroundProgram host(VO_VORUN, hostArgs, scratch.File("host.out"), scratch.File("host.err"));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForLine("hosting on UDP port ", kMissionGamePatienceMs);
    ASSERT_NE(port, "") << host.Out() << host.Err();
    const std::string hostLog = BackgroundProgram::WaitForText(hostRoot.File("host.log"), "Loading extra...", kMissionGamePatienceMs);
    ASSERT_NE(hostLog.find("Loading extra...  Ok"), std::string::npos) << hostLog;

    // A checksum of 0 tells no level from another: the host announces the
    // level as one without a checksum, and every client fetches it, even
    // over a cached copy of its own.
    ASSERT_TRUE(toolrun::MakeFolders(cached.File("cache/Game/Missions/Levels")));
    ASSERT_TRUE(toolrun::WriteFile(cached.File("cache/" + std::string(kLevelPath)), Level(0)));
    for (const TempFolder* root : {&fresh, &cached}) {
        const Joined j = MissionGameJoin(*root, port);
        EXPECT_EQ(j.run.status, 0) << j.run.err;
        EXPECT_NE(j.log.find("Mission set: solo"), std::string::npos) << j.log;
        EXPECT_NE(j.log.find("File transfer: Requesting file: Game\\Missions\\Levels\\extra.level"),
                  std::string::npos)
            << j.log;
        EXPECT_EQ(j.log.find("NfMission:"), std::string::npos) << j.log;
        EXPECT_EQ(toolrun::ReadAll(root->File("cache/" + std::string(kLevelPath))), Level(0));
    }
    EXPECT_TRUE(host.Running()) << host.Err();
    host.Stop(5000);
}
