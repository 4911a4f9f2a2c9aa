// The game program started from the command line to host or join a match
// that cannot be had: it says why in one line on standard error and ends
// with status 1 instead of playing on alone.
#include "game/app/FrontEndKit.h"

#include "platform/net/UdpSocket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace frontkit;

constexpr int kSeconds = 120;

void MakePeerRoot(const TempFolder& root)
{
    MakeDataRoot(root, {{GameModule("game/types/AirCraft.type"), "game/types/AirCraft.type"},
                        {GameModule("game/modes/Zovuravu.mode"), "game/modes/Zovuravu.mode"}});
}

toolrun::Result RunGame(const TempFolder& root, int port, const std::vector<std::string>& lines)
{
    std::vector<std::string> args = {"--data", root.Path(), "--headless", "--driver", "gthal", "--port",
                                     std::to_string(port), "--frames", "600", "log game.log"};
    args.insert(args.end(), lines.begin(), lines.end());
    toolrun::Options options;
    options.timeoutSeconds = kSeconds;
    return toolrun::Run(VO_GAME, args, options);
}

} // namespace

TEST(CommandLineNetwork, AHostWhosePortIsTakenStartsNoMatchAndEndsWithStatusOne)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakePeerRoot(root);
    // Another program holds the port.
    pl::UdpSocket holder;
    ASSERT_TRUE(holder.Open(0));
    const int port = holder.LocalPort();
    const toolrun::Result r = RunGame(root, port,
                                      {"set playertype AcHurricane", "set network true", "set mission Multiplayer",
                                       "server", "mode Zovuravu"});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string line = "game: no network game: UDP port " + std::to_string(port) + " cannot be opened";
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("hosting on UDP port"), std::string::npos) << r.out;
    const std::string log = toolrun::ReadAll(root.File("game.log"));
    EXPECT_EQ(log.find("Mission set: Zovuravu"), std::string::npos) << log;
}

TEST(CommandLineNetwork, AJoinerThatNoGameAnswersEndsWithStatusOne)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakePeerRoot(root);
    // A port that takes datagrams and answers none.
    pl::UdpSocket silent;
    ASSERT_TRUE(silent.Open(0));
    const int port = silent.LocalPort();
    const toolrun::Result r = RunGame(root, port, {"set playertype AcFw190", "join 127.0.0.1"});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string line = "game: no network game: no game answered at '127.0.0.1' port " + std::to_string(port);
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
}
