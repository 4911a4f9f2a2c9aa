// The game program run headless on the generated data, with the test type
// plug-in whose vehicle writes the flight events it gets on the console.
#include "TempFolder.h"
#include "drivers/DriverTestUtil.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A data root of links to the generated data, the test modules in its
// module folders, and nothing else: no "user.ini".
void MakeDataRoot(const TempFolder& root)
{
    for (const char* name : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "Graphics", "video"}) {
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), root.File(name).c_str()), 0);
    }
    for (const char* module : {"types/flyer.type", "modes/versus.mode"}) {
        const std::string bytes = toolrun::ReadAll(std::string(VO_TEST_MODULE_DIR) + "/" + (module + 6));
        ASSERT_FALSE(bytes.empty()) << module;
        ASSERT_TRUE(toolrun::MakeFolders(root.File(std::string("game/") + module).substr(0, root.File(std::string("game/") + module).rfind('/'))));
        ASSERT_TRUE(toolrun::WriteFile(root.File(std::string("game/") + module), bytes));
    }
}

std::vector<std::string> Lines(const std::string& text, const char* prefix)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        const std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        if (line.compare(0, std::strlen(prefix), prefix) == 0)
            lines.push_back(line);
        if (nl == std::string::npos)
            break;
        at = nl + 1;
    }
    return lines;
}

TEST(GameProgram, KeepsTheCommandLineContract)
{
    toolrun::ExpectCommandLineContract(VO_GAME, "game",
                                       {{{"--frames", "-1"}, "--frames"},
                                        {{"--step", "0"}, "--step"},
                                        {{"--step", "5001"}, "--step"},
                                        {{"--threads", "-1"}, "--threads"},
                                        {{"--threads", "65"}, "--threads"},
                                        {{"--size", "640"}, "--size"}});
    toolrun::ExpectOneLineError(toolrun::Run(VO_GAME, {"--input", "press Nokey"}), 2, {"game:", "--input", "Nokey"});
}

TEST(GameProgram, PlaysFromTheIntroThroughTheDefaultBindingsToQuit)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakeDataRoot(root);
    // Space skips each movie; then thrust up and down, a weapon, the next
    // weapon, a screenshot, "quit" typed on the console and Escape.
    const char* input = "wait 100; press Space; wait 100; press Space; wait 200;"
                        "key d down; wait 40; key c down; wait 40; key c up; wait 40; key d up;"
                        // Code 2 is the key "1".
                        "key 2 down; key 2 up; press Pad0; press F12; wait 40;"
                        "press Grave; wait 40; text quit; wait 40; press Enter; wait 100; press Escape";
    const toolrun::Result r =
        toolrun::Run(VO_GAME, {"--data", root.Path(), "--headless", "--driver", "gthal", "--step", "20", "--input",
                               input, "log game.log", "set playertype TestFlyer", "server", "mode versus", "spawn"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string log = toolrun::ReadAll(root.File("game.log"));
    EXPECT_EQ(Lines(log, "flight "), std::vector<std::string>({"flight EVENT_THRUST_APPLY 255",
                                                               "flight EVENT_THRUST_APPLY -255",
                                                               "flight EVENT_THRUST_APPLY 255",
                                                               "flight EVENT_THRUST_APPLY 0",
                                                               "flight EVENT_WEAPON_USE cannon",
                                                               "flight EVENT_WEAPON_CYCLE"}))
        << log;
    EXPECT_NE(log.find("Wrote ScreenShots\\Img00000.tga."), std::string::npos);
    EXPECT_TRUE(toolrun::Exists(root.File("ScreenShots/Img00000.tga")));
    const std::string ini = toolrun::ReadAll(root.File("user.ini"));
    for (const char* line : {"bind d  \"+thrustinc\"\n", "bind KP0  \"use next\"\n", "bind jbutton4  \"togglecamera\"\n",
                             "MouseView true\n", "sets playertype \"TestFlyer\"\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << " not in:\n" << ini;
}

TEST(GameProgram, ASecondRunReadsUserIniAndNumbersScreenshotsAfterTheExistingOnes)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakeDataRoot(root);
    ASSERT_TRUE(toolrun::MakeFolders(root.File("ScreenShots")));
    ASSERT_TRUE(toolrun::WriteFile(root.File("ScreenShots/Img00000.tga"), "x"));
    ASSERT_TRUE(toolrun::WriteFile(root.File("ScreenShots/Img00002.tga"), "x"));
    ASSERT_TRUE(toolrun::WriteFile(root.File("user.ini"), "bind F9  \"screenshot\"\nMouseView false\n"));
    const toolrun::Result r =
        toolrun::Run(VO_GAME, {"--data", root.Path(), "--headless", "--driver", "gthal", "--step", "20", "--frames",
                               "30", "--input", "wait 100; press Escape; wait 100; press Escape; wait 100; press F9",
                               "log game.log", "set playertype TestFlyer", "server", "mode versus"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string log = toolrun::ReadAll(root.File("game.log"));
    EXPECT_NE(log.find("Wrote ScreenShots\\Img00001.tga."), std::string::npos) << log;
    const std::string ini = toolrun::ReadAll(root.File("user.ini"));
    EXPECT_EQ(ini.find("bind p "), std::string::npos) << "no defaults over user.ini:\n" << ini;
    EXPECT_NE(ini.find("bind F9  \"screenshot\"\nMouseView false\n"), std::string::npos) << ini;
}

// Runs that end before the intro does, or whose choices come before its
// end: what "user.ini" holds afterwards and what the next start reads.
struct UserIniCase {
    const char* name;
    const char* before;  // "user.ini" at the start; null: none
    std::vector<std::string> args;
    std::vector<const char*> after;  // lines the file holds at the end
};

TEST(GameProgram, UserIniKeepsTheBindingsAndTheChoicesOfRunsThatStartWithLines)
{
    const std::vector<std::string> headless = {"--headless", "--driver", "gthal", "--step", "20"};
    const UserIniCase cases[] = {
        // Ended within the intro: the defaults must be saved, or every later
        // start reads a file without bindings and no key flies.
        {"ended in the intro", nullptr, {"--frames", "3", "set playertype TestFlyer"},
         {"bind d  \"+thrustinc\"\n", "bind F12  \"screenshot\"\n", "sets playertype \"TestFlyer\"\n"}},
        // The aircraft the lines (or the setup during the intro) chose is
        // the one flown and kept, not the one "user.ini" held before.
        {"chosen before the intro ended", "sets playertype \"ZeDareziz\"\n",
         {"--input", "wait 100; press Space; wait 100; press Space; wait 200; press Grave; wait 40; text quit; "
                     "wait 40; press Enter; wait 100; press Escape",
          "set playertype TestFlyer", "server", "mode versus", "spawn"},
         {"sets playertype \"TestFlyer\"\n", "bind d  \"+thrustinc\"\n"}},
    };
    for (const UserIniCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        ASSERT_TRUE(root.Ok());
        MakeDataRoot(root);
        if (c.before) {
            ASSERT_TRUE(toolrun::WriteFile(root.File("user.ini"), c.before));
        }
        std::vector<std::string> args = {"--data", root.Path()};
        args.insert(args.end(), headless.begin(), headless.end());
        args.insert(args.end(), c.args.begin(), c.args.end());
        const toolrun::Result r = toolrun::Run(VO_GAME, args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string ini = toolrun::ReadAll(root.File("user.ini"));
        for (const char* line : c.after)
            EXPECT_NE(ini.find(line), std::string::npos) << line << " not in:\n" << ini;
        EXPECT_EQ(ini.find("ZeDareziz"), std::string::npos) << ini;
    }
}

// The debug overlay over an empty frame (a game without a level, so no
// main menu either): the frame-time graph of 20 ms
// frames at the right, the driver's figures at the top left.
TEST(GameProgram, TheDebugOverlayShowsFrameTimesAndFigures)
{
    TempFolder root, scratch;
    ASSERT_TRUE(root.Ok() && scratch.Ok());
    MakeDataRoot(root);
    const std::string shot = scratch.File("overlay.tga");
    const toolrun::Result r = toolrun::Run(
        VO_GAME, {"--data", root.Path(), "--headless", "--driver", "gthal", "--step", "20", "--frames", "40", "--shot",
                  shot, "--input", "wait 100; press Space; wait 100; press Space", "show_rate true", "show_debug true", "set playertype TestFlyer", "server", "mode versus"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(drivertest::ReadTga(shot, frame, &w, &h));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    // Half size: every 2 x 2 block becomes its mean.
    std::vector<uint32_t> half(320 * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += (frame[size_t(y * 2 + j) * 640 + size_t(x * 2 + i)] >> (16 - 8 * c)) & 0xFF;
            half[size_t(y) * 320 + size_t(x)] = 0xFF000000u | (sum[0] / 4) << 16 | (sum[1] / 4) << 8 | sum[2] / 4;
        }
    EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "overlay", half.data(), 320, 320, 240, 3, 40), "");
}

} // namespace
