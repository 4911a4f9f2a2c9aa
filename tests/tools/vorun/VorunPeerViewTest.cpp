// Two vorun processes in one dogfight over UDP on loopback, each flying the
// aircraft plug-in's Hurricane: the screenshots each takes show the other
// player's aircraft ahead with its name over it, moving from one shot to
// the next; the host starts with its tail to the living room's wall, and
// its chase camera still looks from inside the room.
//
// The start positions are chosen by lot on the host: the test seeds the
// host's random numbers before each spawn, so the joiner takes the second
// start and the host the first.
#include "TwoProcessKit.h"
#include "drivers/DriverTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kPeerViewHostSeconds = 90;
constexpr int kPeerViewClientSeconds = 60;
constexpr int kPeerViewPatienceMs = 60000;
constexpr int kPeerViewJoinTries = 5;
// The joiner hears of the host's aircraft after the host: the host stays
// until the joiner is done.
constexpr int kClientQuitMs = 3500, kHostQuitMs = 8000;

// Two starts in the living room facing each other over its open floor:
// the first 1.3 from the wall at z = 0, with its back to it.
const char kPeerViewLevelScript[] =
    "object LevelData\n{\n  event SetupLevelData\n  {\n"
    "    LoadUserLevel( \"dogfight\" );\n"
    "    AddStartPos( \"livingroom\", coord3d(5.0, -1.0, 1.3), coord3d(0.0, 0.0, 0.0) );\n"
    "    AddStartPos( \"livingroom\", coord3d(3.5, -0.5, 12.0), coord3d(0.0, 3.141593, 0.0) );\n"
    "  }\n}\n";
// With nothing drawn by lot in between, the first number after these seeds
// is even (the first start), and odd (the second).
constexpr const char* kPeerViewFirstStartSeed = "3";
constexpr const char* kPeerViewSecondStartSeed = "1";

const std::vector<twoprocess::PeerFile> kPeerViewPeerFiles = {twoprocess::GameModule("modes/Zovuravu.mode"),
                                                      twoprocess::GameModule("types/AirCraft.type"),
                                                      twoprocess::TestModule("modestandins.type")};

// Each frame moves the game on by 20 ms however long it takes to draw: a
// loaded machine draws fewer frames between the shots, never a longer
// flight.
const std::vector<std::string> kPeerViewCommon = {"--headless", "--driver", "gthal", "--no-console", "--splash", "none",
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
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(hostRoot, kPeerViewPeerFiles, kPeerViewLevelScript));
    ASSERT_NO_FATAL_FAILURE(twoprocess::MakePeerRoot(clientRoot, kPeerViewPeerFiles, kPeerViewLevelScript));
    const std::string hostShots[2] = {scratch.File("host1.tga"), scratch.File("host2.tga")};
    const std::string clientShots[2] = {scratch.File("client1.tga"), scratch.File("client2.tga")};

    std::vector<std::string> hostLines = twoprocess::Joined(
        kPeerViewCommon, {"set playername Hoster", "set network true",
                  // The joiner's spawn request comes next, then the host's own.
                  std::string("when \"Player 2 activate\" srand ") + kPeerViewSecondStartSeed,
                  std::string("when \"Joiner joins the fight\" srand ") + kPeerViewFirstStartSeed,
                  "when \"Joiner joins the fight\" input press Enter"});
    hostLines = twoprocess::Joined(hostLines, ShotLines(hostShots[0], hostShots[1], kHostQuitMs));
    hostLines = twoprocess::Joined(hostLines, {"when \"Hoster joins the fight\" where", "server", "mode Zovuravu"});
    twoprocess::Host host(hostRoot, scratch, kPeerViewHostSeconds, hostLines);
    ASSERT_TRUE(host.Started());
    const std::string port = host.WaitForPort(kPeerViewPatienceMs);
    ASSERT_NE(port, "") << host.Why();

    std::vector<std::string> clientLines = twoprocess::Joined(
        kPeerViewCommon, {"set playername Joiner", "when \"INFO: Get snapshot\" after 1000 input press Enter"});
    clientLines = twoprocess::Joined(clientLines, ShotLines(clientShots[0], clientShots[1], kClientQuitMs));
    clientLines.push_back("join 127.0.0.1");
    const twoprocess::Joining client =
        twoprocess::JoinUntilTaken({clientRoot, port, kPeerViewClientSeconds, kPeerViewPatienceMs, kPeerViewJoinTries}, clientLines);
    const std::string& clientLog = client.log;
    EXPECT_EQ(client.run.status, 0) << client.run.err << clientLog;
    const std::string hostLog = host.WaitForLog("== Shutdown ==", kPeerViewPatienceMs);
    host.Stop();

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
