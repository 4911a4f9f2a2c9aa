// Two vorun processes in one dogfight over UDP on loopback, each flying the
// aircraft plug-in's Hurricane: the screenshots each takes show the other
// player's aircraft ahead with its name over it, moving from one shot to
// the next; the host starts with its tail to the living room's wall, and
// its chase camera still looks from inside the room.
//
// The start positions are chosen by lot on the host: the test seeds the
// host's random numbers before each spawn, so the joiner takes the second
// start and the host the first.
#include "GeneratedData.h"
#include "BackgroundProgram.h"
#include "TempFolder.h"
#include "drivers/DriverTestUtil.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kHostSeconds = 90;
constexpr int kClientSeconds = 60;
constexpr int kPatienceMs = 60000;
constexpr int kJoinTries = 5;
// The joiner hears of the host's aircraft after the host: the host stays
// until the joiner is done.
constexpr int kClientQuitMs = 3500, kHostQuitMs = 8000;

// Two starts in the living room facing each other over its open floor:
// the first 1.3 from the wall at z = 0, with its back to it.
const char kLevelScript[] =
    "object LevelData\n{\n  event SetupLevelData\n  {\n"
    "    LoadUserLevel( \"dogfight\" );\n"
    "    AddStartPos( \"livingroom\", coord3d(5.0, -1.0, 1.3), coord3d(0.0, 0.0, 0.0) );\n"
    "    AddStartPos( \"livingroom\", coord3d(3.5, -0.5, 12.0), coord3d(0.0, 3.141593, 0.0) );\n"
    "  }\n}\n";
// With nothing drawn by lot in between, the first number after these seeds
// is even (the first start), and odd (the second).
constexpr const char* kFirstStartSeed = "3";
constexpr const char* kSecondStartSeed = "1";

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
    };
    for (const Module& m : modules) {
        const std::string bytes = toolrun::ReadAll(m.from);
        ASSERT_FALSE(bytes.empty()) << "missing " << m.from;
        const std::string to = root.File(m.to);
        ASSERT_TRUE(toolrun::MakeFolders(to.substr(0, to.rfind('/'))));
        ASSERT_TRUE(toolrun::WriteFile(to, bytes));
    }
    ASSERT_TRUE(toolrun::MakeFolders(root.File("game/missions")));
    ASSERT_TRUE(toolrun::WriteFile(root.File("game/missions/LevelData.vos"), kLevelScript));
}

// Each frame moves the game on by 20 ms however long it takes to draw: a
// loaded machine draws fewer frames between the shots, never a longer
// flight.
const std::vector<std::string> kCommon = {"--headless", "--driver", "gthal", "--no-console", "--splash", "none",
                                          "--step", "20", "set playertype AcHurricane", "set mission LevelData"};

// Once both fly: both open their throttles a little, and each takes two
// shots two seconds apart, telling where its own aircraft is at each, then
// quits after quitMs.
std::vector<std::string> ShotLines(const std::string& first, const std::string& second, int quitMs)
{
    // The host announces its aircraft before the aircraft is made: the
    // throttle waits for it.
    return {"when \"Spawning player 'Hoster'\" throttle 80",
            "when \"Hoster joins the fight\" throttle 80",
            "when \"Hoster joins the fight\" after 1000 shot \"" + first + "\"",
            "when \"Hoster joins the fight\" after 1000 where",
            "when \"Hoster joins the fight\" after 3000 shot \"" + second + "\"",
            "when \"Hoster joins the fight\" after 3000 where",
            "when \"Hoster joins the fight\" after " + std::to_string(quitMs) + " quit"};
}

// The positions "where" told after the fight began, as printed.
std::vector<std::string> Positions(const std::string& log)
{
    std::vector<std::string> at;
    const std::string said = "You are in ";
    for (size_t i = log.find(said, log.find("Hoster joins the fight")); i != std::string::npos;
         i = log.find(said, i + 1)) {
        const size_t open = log.find('(', i), close = log.find(')', i);
        if (open != std::string::npos && close != std::string::npos)
            at.push_back(log.substr(open, close - open + 1));
    }
    return at;
}

// What a shot shows above the HUD (its lowest rows hold the messages and
// the instruments).
constexpr int kWidth = 640, kHeight = 480, kViewRows = 340;
// A camera behind a wall sees the clear colour over thousands of pixels;
// a few may show through the seams between polygons.
constexpr int kStrayVoidPixels = 50;

struct View {
    bool read = false;
    int tagPixels = 0;  // pure white: the name tags draw it
    int voidPixels = 0; // pure black: the screen's clear colour, where no room was drawn
};

View Look(const std::string& path)
{
    View v;
    std::vector<uint32_t> argb;
    int w = 0, h = 0;
    if (!drivertest::ReadTga(path, argb, &w, &h) || w != kWidth || h != kHeight)
        return v;
    v.read = true;
    for (int y = 0; y < kViewRows; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t rgb = argb[size_t(y) * size_t(kWidth) + size_t(x)] & 0xFFFFFFu;
            if (rgb == 0xFFFFFFu)
                ++v.tagPixels;
            else if (rgb == 0)
                ++v.voidPixels;
        }
    return v;
}

} // namespace

TEST(VorunPeerView, EachPeerSeesTheOtherAircraftMoveWithItsNameAndTheChaseCameraStaysInTheRoom)
{
    TempFolder scratch, hostRoot, clientRoot;
    ASSERT_TRUE(scratch.Ok() && hostRoot.Ok() && clientRoot.Ok());
    MakePeerRoot(hostRoot);
    MakePeerRoot(clientRoot);
    const std::string hostShots[2] = {scratch.File("host1.tga"), scratch.File("host2.tga")};
    const std::string clientShots[2] = {scratch.File("client1.tga"), scratch.File("client2.tga")};

    std::vector<std::string> hostArgs = {"--data", hostRoot.Path(), "--port", "0", "--seconds",
                                         std::to_string(kHostSeconds), "log host.log"};
    hostArgs.insert(hostArgs.end(), kCommon.begin(), kCommon.end());
    hostArgs.insert(hostArgs.end(), {"set playername Hoster", "set network true",
                                     // The joiner's spawn request comes next, then the host's own.
                                     std::string("when \"Player 2 activate\" srand ") + kSecondStartSeed,
                                     std::string("when \"Joiner joins the fight\" srand ") + kFirstStartSeed,
                                     "when \"Joiner joins the fight\" input press Enter"});
    const std::vector<std::string> hostLines = ShotLines(hostShots[0], hostShots[1], kHostQuitMs);
    hostArgs.insert(hostArgs.end(), hostLines.begin(), hostLines.end());
    hostArgs.insert(hostArgs.end(), {"when \"Hoster joins the fight\" where", "server", "mode Zovuravu"});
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
        args.insert(args.end(), {"set playername Joiner", "when \"INFO: Get snapshot\" after 1000 input press Enter"});
        const std::vector<std::string> lines = ShotLines(clientShots[0], clientShots[1], kClientQuitMs);
        args.insert(args.end(), lines.begin(), lines.end());
        args.push_back("join 127.0.0.1");
        toolrun::Options options;
        options.timeoutSeconds = kPatienceMs / 1000 + kClientSeconds;
        client = toolrun::Run(VO_VORUN, args, options);
        clientLog = toolrun::ReadAll(clientRoot.File("client.log"));
        if (client.status == 0)
            break;
        usleep(500 * 1000);
    }
    EXPECT_EQ(client.status, 0) << client.err << clientLog;
    const std::string hostLog = BackgroundProgram::WaitForText(hostRoot.File("host.log"), "== Shutdown ==", kPatienceMs);
    host.Stop(5000);

    // The starts the seeds chose: the host by the wall.
    EXPECT_NE(hostLog.find("You are in livingroom (5.0"), std::string::npos) << hostLog;
    EXPECT_NE(hostLog.find("and your camera is in livingroom."), std::string::npos) << hostLog;
    // Each aircraft flew on between its peer's two shots.
    const std::vector<std::string> hostAt = Positions(hostLog), clientAt = Positions(clientLog);
    ASSERT_GE(hostAt.size(), 3u) << hostLog;
    ASSERT_EQ(clientAt.size(), 2u) << clientLog;
    EXPECT_NE(hostAt[1], hostAt[2]) << hostLog;
    EXPECT_NE(clientAt[0], clientAt[1]) << clientLog;
    for (const std::string* shots : {hostShots, clientShots}) {
        int named = 0;
        for (int i = 0; i < 2; ++i) {
            const View view = Look(shots[i]);
            ASSERT_TRUE(view.read) << shots[i] << "\n" << hostLog << clientLog;
            // A name as long as "Hoster" or "Joiner" in the font: some 250
            // to 400 pixels of its white. The joiner may hear of the
            // host's aircraft only after its first shot on a loaded machine.
            named += view.tagPixels > 150 ? 1 : 0;
            EXPECT_LT(view.voidPixels, kStrayVoidPixels) << shots[i] << ": the camera looks from outside the house";
        }
        EXPECT_GE(named, 1) << shots[0] << ": the other's name";
    }
}
