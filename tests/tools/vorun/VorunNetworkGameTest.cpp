// Two vorun processes in one network game over UDP on loopback: the host
// on a free port, the client joining it, events going both ways, and a
// data file only the host has downloaded into the client's cache.
#include "BackgroundProgram.h"
#include "TempFolder.h"
#include "platform/net/UdpSocket.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Bounds for a loaded machine; a run takes a few seconds. The host ends by
// itself at the latest after kNetworkGameHostSeconds; the test ends it sooner.
constexpr int kNetworkGameHostSeconds = 90;
constexpr int kNetworkGamePatienceMs = 45000;

std::string ReadFile(const std::string& path) { return toolrun::ReadAll(path); }

// A data root with the front end's fonts and pictures, and the test type
// plug-in and mode module in its own module folders (modules load only
// from there, never from the cache).
void MakePeerRoot(const TempFolder& root)
{
    for (const char* name : {"frontend.kp", "Graphics/Frontend", "Graphics/Fonts"}) {
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_TRUE(toolrun::MakeFolders(root.File("Graphics")));
        ASSERT_EQ(symlink(from.c_str(), root.File(name).c_str()), 0);
    }
    // A mission starts only with its impact mark textures (never drawn here).
    ASSERT_TRUE(toolrun::MakeFolders(root.File("Graphics/Effects/Textures")));
    for (const char* mark : {"vo_scorchmark", "vo_glasshole", "vo_glasshole_big"})
        ASSERT_TRUE(toolrun::WriteFile(root.File(std::string("Graphics/Effects/Textures/") + mark + ".gti"), "mark"));
    ASSERT_TRUE(toolrun::WriteFile(root.File("Packlist.ini"), "frontend.kp\n"));
    std::ifstream table(VO_TEST_SOURCE_DIR "/english.loc", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(toolrun::WriteFile(root.File("english.loc"), text));
    for (const char* module : {"types/good.type", "modes/versus.mode"}) {
        const std::string built = std::string(VO_TEST_MODULE_DIR) + "/" + std::string(module).substr(6);
        const std::string bytes = ReadFile(built);
        ASSERT_FALSE(bytes.empty()) << "the test modules lack " << built;
        const std::string to = root.File(std::string("game/") + module);
        ASSERT_TRUE(toolrun::MakeFolders(to.substr(0, to.rfind('/'))));
        ASSERT_TRUE(toolrun::WriteFile(to, bytes));
    }
}

// Bytes of every value, in no simple order, over several transfer chunks.
std::string MapBytes()
{
    std::string bytes(5000, '\0');
    uint32_t seed = 12345;
    for (char& b : bytes) {
        seed = seed * 214013u + 2531011u;
        b = char(seed >> 16);
    }
    return bytes;
}

} // namespace

TEST(VorunNetworkGame, ADedicatedHostDrawsNothingSleepsPrintsItsConsoleAndIsJoined)
{
    TempFolder scratch, hostRoot, clientRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && clientRoot.Ok());
    MakePeerRoot(hostRoot);
    MakePeerRoot(clientRoot);
    // No --headless: the null driver puts no window on the display by itself.
    const std::vector<std::string> hostArgs = {"--data", hostRoot.Path(), "--port", "0", "--seconds",
                                               std::to_string(kNetworkGameHostSeconds), "--driver", "gtnull", "--splash", "none",
                                               "set playertype TestCrate", "set playername Hoster",
                                               "set network true", "server", "mode versus"};
    BackgroundProgram host(VO_VORUN, hostArgs, scratch.File("host.out"), scratch.File("host.err"));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForLine("hosting on UDP port ", kNetworkGamePatienceMs);
    ASSERT_NE(port, "") << "the host said no port:\n" << host.Out() << host.Err();
    // Its console is on its terminal, a line at a time.
    // The console's colour codes stay off the terminal.
    EXPECT_NE(host.Out().find("\nTCP/IP Server started.\n"), std::string::npos) << host.Out();
    EXPECT_NE(host.Out().find("INFO: Start mission\n"), std::string::npos) << host.Out();

    // With nobody there, a few seconds cost the processor little: no
    // frames are drawn and each pass sleeps.
    constexpr int kIdleMs = 3000;
    const double before = host.CpuSeconds();
    ASSERT_GE(before, 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs));
    const double used = host.CpuSeconds() - before;
    EXPECT_LT(used, 0.1 * kIdleMs / 1000.0) << "a tenth of one core at most";

    std::vector<std::string> clientArgs = {"--data", clientRoot.Path(), "--port", port, "--seconds", "1",
                                           "--headless", "--driver", "gthal", "--no-console", "--splash", "none",
                                           "log client.log", "set playertype TestCrate", "set playername Joiner",
                                           "join 127.0.0.1"};
    toolrun::Options options;
    options.timeoutSeconds = kNetworkGamePatienceMs / 1000;
    const toolrun::Result client = toolrun::Run(VO_VORUN, clientArgs, options);
    EXPECT_EQ(client.status, 0) << client.err;
    const std::string clientLog = ReadFile(clientRoot.File("client.log"));
    EXPECT_NE(clientLog.find("got playerID 2"), std::string::npos) << clientLog;
    EXPECT_NE(clientLog.find("Mission set: versus"), std::string::npos) << clientLog;
    // The host's terminal tells of the join.
    const std::string seen = BackgroundProgram::WaitForText(scratch.File("host.out"), "disconnected", kNetworkGamePatienceMs);
    EXPECT_NE(seen.find("INFO: Player 2 activate (Success)\n"), std::string::npos) << seen;
    EXPECT_TRUE(host.Running()) << host.Err();
    EXPECT_EQ(host.Stop(5000), 0) << "ends as closing a window would";
    EXPECT_EQ(host.Err(), "");
}

TEST(VorunNetworkGame, AClientJoinsTheHostExchangesEventsAndDownloadsAFileIntoItsCache)
{
    TempFolder scratch, hostRoot, clientRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && clientRoot.Ok());
    MakePeerRoot(hostRoot);
    MakePeerRoot(clientRoot);
    const std::string map = MapBytes();
    ASSERT_TRUE(toolrun::MakeFolders(hostRoot.File("game/maps")));
    ASSERT_TRUE(toolrun::WriteFile(hostRoot.File("game/maps/arena.dat"), map));

    const std::vector<std::string> common = {"--headless", "--driver", "gthal", "--no-console", "--splash", "none",
                                             "set playertype TestCrate"};
    std::vector<std::string> hostArgs = {"--data", hostRoot.Path(), "--port", "0", "--seconds",
                                         std::to_string(kNetworkGameHostSeconds), "log host.log"};
    hostArgs.insert(hostArgs.end(), common.begin(), common.end());
    hostArgs.insert(hostArgs.end(), {"set playername Hoster", "set network true", "server", "mode versus"});
    BackgroundProgram host(VO_VORUN, hostArgs, scratch.File("host.out"), scratch.File("host.err"));
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForLine("hosting on UDP port ", kNetworkGamePatienceMs);
    ASSERT_NE(port, "") << "the host said no port:\n" << host.Out() << host.Err();
    ASSERT_NE(std::atoi(port.c_str()), 0) << port;

    std::vector<std::string> clientArgs = {"--data", clientRoot.Path(), "--port", port, "--seconds", "1",
                                           "log client.log"};
    clientArgs.insert(clientArgs.end(), common.begin(), common.end());
    clientArgs.insert(clientArgs.end(), {"set playername Joiner", "join 127.0.0.1", "download game\\maps\\arena.dat",
                                          "message \"hello from the client\""});
    toolrun::Options options;
    options.timeoutSeconds = kNetworkGamePatienceMs / 1000;
    const toolrun::Result client = toolrun::Run(VO_VORUN, clientArgs, options);
    const std::string clientLog = ReadFile(clientRoot.File("client.log"));
    EXPECT_EQ(client.status, 0) << client.err;
    EXPECT_EQ(client.err, "");
    // The client hosts nothing of its own.
    EXPECT_EQ(client.out, "");

    // The client's quitting ends its connection; the host's log is
    // complete whatever ends the host then.
    const std::string hostLog = BackgroundProgram::WaitForText(hostRoot.File("host.log"), "disconnected", kNetworkGamePatienceMs);
    EXPECT_TRUE(host.Running()) << "the host ended before the test was done:\n" << host.Err();
    host.Stop(5000);
    EXPECT_EQ(host.Err(), "");

    // The file arrived whole, in the client's cache only.
    EXPECT_EQ(ReadFile(clientRoot.File("cache/game/maps/arena.dat")), map) << clientLog;
    EXPECT_FALSE(toolrun::Exists(clientRoot.File("game/maps")));

    // Client to host: the player request, the mission request, the
    // player's activation and a chat line; host to client: the player id,
    // the grant and the mission to play (which came while the download
    // waited, ahead of the file in the host's reliable stream).
    EXPECT_NE(clientLog.find("got playerID 2"), std::string::npos) << clientLog;
    EXPECT_NE(clientLog.find("Mission set: versus"), std::string::npos) << clientLog;
    EXPECT_NE(hostLog.find("Player Request from player 2"), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("INFO: Player 2 activate (Success)"), std::string::npos) << hostLog;
    // The chat line: the host's mission shows it with the client's name.
    EXPECT_NE(hostLog.find("Joiner : hello from the client\n"), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("Mission request from player 2."), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("disconnected"), std::string::npos) << hostLog;
}

TEST(VorunNetworkGame, AGameThatCannotBeJoinedOrHostedEndsTheRunWithAnError)
{
    // A port someone else holds, who never answers: nobody hosts there, and
    // nobody else can.
    pl::UdpSocket holder;
    ASSERT_TRUE(holder.Open(0));
    const std::string port = std::to_string(holder.LocalPort());
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* error;   // on standard error
        const char* console; // in the run's log
    };
    const Case cases[] = {
        {"join", {"join 127.0.0.1"}, "vorun: joining failed (join 127.0.0.1)", "Failed - no game answered at '127.0.0.1'"},
        // A name no resolver knows (the .invalid domain never resolves): no
        // game was asked, so none is said not to answer.
        {"unknown host", {"join nosuch.invalid"}, "vorun: joining failed (join nosuch.invalid)",
         "Failed - no address is known for the host name 'nosuch.invalid'."},
        {"host", {"set network true", "server"}, "is not hosted on UDP port ", "cannot be opened"},
    };
    for (const Case& c : cases) {
        TempFolder root;
        ASSERT_TRUE(root.Ok());
        MakePeerRoot(root);
        std::vector<std::string> args = {"--data", root.Path(), "--port", port, "--seconds", "1", "log run.log",
                                         "--headless", "--driver", "gthal", "--no-console", "--splash", "none",
                                         "set playertype TestCrate"};
        args.insert(args.end(), c.lines.begin(), c.lines.end());
        toolrun::Options options;
        options.timeoutSeconds = kNetworkGamePatienceMs / 1000 + 10;
        const toolrun::Result run = toolrun::Run(VO_VORUN, args, options);
        EXPECT_EQ(run.status, 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << c.what << ": " << run.err;
        const std::string log = ReadFile(root.File("run.log"));
        EXPECT_NE(log.find(c.console), std::string::npos) << c.what << ": " << log;
    }
}
