// vorun as a program: its command line, and its first frames (the console
// over the splash, the cursor) against a golden image.
#include "BackgroundProgram.h"
#include "TempFolder.h"
#include "drivers/DriverTestUtil.h"
#include "platform/sys/Path.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

RunResult Vorun(const TempFolder&, const std::vector<std::string>& args)
{
    const toolrun::Result r = toolrun::Run(VO_VORUN, args);
    return {r.status, r.out, r.err};
}

// A data root of the generated front-end package and fonts, with a package
// list and a language table of its own, so that the picture does not
// depend on the rest of the data.
void MakeDataRoot(const TempFolder& root, bool demo = false)
{
    for (const char* name : {"frontend.kp", "Graphics", "demo.kp", "video", "Music"}) {
        if (!demo && (std::string(name) == "demo.kp" || std::string(name) == "video" || std::string(name) == "Music"))
            continue;
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), root.File(name).c_str()), 0);
    }
    const std::string list = demo ? "frontend.kp\ndemo.kp\n" : "frontend.kp\n";
    ASSERT_NE(root.Write("Packlist.ini", std::vector<unsigned char>(list.begin(), list.end())), "");
    std::ifstream table(VO_TEST_SOURCE_DIR "/english.loc", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    ASSERT_NE(root.Write("english.loc", std::vector<unsigned char>(text.begin(), text.end())), "");
}

// A 640 x 480 screenshot at half size: every 2 x 2 block becomes its mean.
std::vector<uint32_t> HalfShot(const std::string& shot)
{
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    if (!drivertest::ReadTga(shot, frame, &w, &h) || w != 640 || h != 480)
        return {};
    std::vector<uint32_t> half(320 * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    const uint32_t p = frame[size_t(y * 2 + j) * 640 + size_t(x * 2 + i)];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += (p >> (16 - 8 * c)) & 0xFF;
                }
            half[size_t(y) * 320 + size_t(x)] = 0xFF000000u | (sum[0] / 4) << 16 | (sum[1] / 4) << 8 | sum[2] / 4;
        }
    return half;
}

// The 16-bit stereo samples of a WAV recording; empty when it is none.
std::vector<int16_t> Recorded(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) { return unsigned(uint8_t(d[at])) | unsigned(uint8_t(d[at + 1])) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (d.size() < 44 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0)
        return {};
    std::vector<int16_t> out;
    for (size_t at = 12; at + 8 <= d.size(); at += 8 + u32(at + 4)) {
        if (d.compare(at, 4, "fmt ") == 0 && (u16(at + 10) != 2 || u16(at + 22) != 16))
            return {};
        if (d.compare(at, 4, "data") == 0) {
            const size_t n = std::min<size_t>(u32(at + 4), d.size() - at - 8) / 2;
            for (size_t i = 0; i < n; ++i)
                out.push_back(int16_t(u16(at + 8 + 2 * i)));
            break;
        }
    }
    return out;
}

// How many pixels of two pictures of one size differ.
size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}

} // namespace

TEST(VorunProgram, KeepsTheCommandLineContract)
{
    toolrun::ExpectCommandLineContract(VO_VORUN, "vorun",
                                       {{{"--frames", "12x"}, "--frames"},
                                        {{"--frames", "-1"}, "--frames"},
                                        {{"--size", "640"}, "--size"},
                                        {{"--step", "0"}, "--step"},
                                        {{"--seconds", "0"}, "--seconds"},
                                        {{"--port", "65536"}, "--port"},
                                        {{"--port", "1.5"}, "--port"},
                                        {{"--spin", "fast"}, "--spin"}});
    toolrun::ExpectOneLineError(toolrun::Run(VO_VORUN, {"--data"}), 2, {"vorun:", "--data"});
}

// What a new user gets wrong is said in one line on standard error, and
// the run ends instead of showing nothing.
TEST(VorunProgram, MistakesOfTheCommandLineAreExplained)
{
    TempFolder scratch, root, empty;
    ASSERT_TRUE(scratch.Ok() && root.Ok() && empty.Ok());
    MakeDataRoot(root);
    struct MistakeCase {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> said;
    };
    const MistakeCase cases[] = {
        {{"--data", empty.Path()}, 1, {"holds no game data", "--data"}},
        {{"--data", root.Path(), "--exec", scratch.File("none.txt")}, 2, {"--exec", "none.txt", "no such file"}},
        {{"--data", root.Path(), "--size", "123x45"}, 1, {"no 123x45 screen", "640x480"}},
        {{"--data", root.Path(), "nosuchcommand 1"}, 0, {"no console command nosuchcommand"}},
    };
    for (const MistakeCase& c : cases) {
        std::vector<std::string> args = {"--headless", "--driver", "gthal", "--frames", "1", "--step", "20"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult run = Vorun(scratch, args);
        EXPECT_EQ(run.status, c.status) << c.args.back() << ": " << run.err;
        for (const std::string& words : c.said)
            EXPECT_NE(run.err.find(words), std::string::npos) << c.args.back() << ": " << run.err;
    }
    EXPECT_FALSE(pl::FileExists((empty.Path() + "/system.ini").c_str())) << "nothing written into a wrong folder";
}

// The display mode chosen in the setup (kept in system.ini) is the one
// shown, unless --size names another.
TEST(VorunProgram, TheSetupsDisplayModeIsUsed)
{
    TempFolder scratch, root;
    ASSERT_TRUE(scratch.Ok() && root.Ok());
    MakeDataRoot(root);
    const std::string ini = "[Direct3D.Vorlane Software Rasterizer]\nscreen_width=800\nscreen_height=600\n"
                            "screen_depth=16\n[Direct3D]\ndevice_card=Vorlane Software Rasterizer\n";
    struct ModeCase {
        std::vector<std::string> size;
        int width, height;
    };
    const ModeCase cases[] = {{{}, 800, 600}, {{"--size", "640x480"}, 640, 480}};
    for (const ModeCase& c : cases) {
        ASSERT_NE(root.Write("system.ini", std::vector<unsigned char>(ini.begin(), ini.end())), "");
        const std::string shot = scratch.File("mode.tga");
        std::vector<std::string> args = {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "1",
                                         "--shot", shot};
        args.insert(args.end(), c.size.begin(), c.size.end());
        RunResult run = Vorun(scratch, args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        ASSERT_TRUE(drivertest::ReadTga(shot, frame, &w, &h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST(VorunProgram, ADriverThatIsNotThereLeavesNoScreenshot)
{
    TempFolder scratch, root;
    ASSERT_TRUE(scratch.Ok() && root.Ok());
    MakeDataRoot(root);
    const std::string shot = scratch.File("shot.tga");
    RunResult run = Vorun(scratch, {"--data", root.Path(), "--headless", "--driver", "gtnothing", "--frames", "1", "--shot", shot});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("gtnothing"), std::string::npos);
    EXPECT_NE(access(shot.c_str(), F_OK), 0);
}

TEST(VorunProgram, TheFirstFramesShowTheConsoleOverTheSplash)
{
    TempFolder scratch, root;
    ASSERT_TRUE(scratch.Ok() && root.Ok());
    MakeDataRoot(root);
    ASSERT_NE(scratch.Write("lines.txt", {'s', 'e', 't', ' ', 'g', 'a', 'm', 'e', 'n', 'a', 'm', 'e', ' ', 'X', '\n'}), "");
    const std::string shot = scratch.File("shot.tga");
    RunResult run = Vorun(scratch, {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "12", "--step",
                              "20", "--exec", scratch.File("lines.txt"), "screen 640 480 32", "--shot", shot});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, shot + "\n");

    const std::vector<uint32_t> half = HalfShot(shot);
    ASSERT_FALSE(half.empty());
    EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "vorun", half.data(), 320, 320, 240, 3, 40), "");
}

TEST(VorunProgram, TypedConsoleLinesRunAndQuitEnds)
{
    TempFolder scratch, root;
    ASSERT_TRUE(scratch.Ok() && root.Ok());
    MakeDataRoot(root);
    // Far more frames than the run takes: "quit" typed on the console ends it.
    RunResult run = Vorun(scratch, {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "100000",
                                    "--step", "20", "--input", "text quit; press Enter"});
    EXPECT_EQ(run.status, 0) << run.err;
    RunResult bad = Vorun(scratch, {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "1",
                                    "--input", "press NoSuchKey"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("NoSuchKey"), std::string::npos) << bad.err;
}

// The features picture says "Press Escape or Space to leave": with the
// console closed those keys end the run (the passes counted by the sound
// each one mixes); with the console open Escape is the console's.
TEST(VorunProgram, EscapeOrSpaceLeavesTheFeaturesPicture)
{
    struct LeaveCase {
        const char* input;
        bool console;
        bool leaves;
    };
    const LeaveCase cases[] = {
        {"press Space", false, true},
        {"press Escape", false, true},
        {"press A", false, false},
        {"press Escape", true, false},
    };
    TempFolder scratch, root;
    ASSERT_TRUE(scratch.Ok() && root.Ok());
    MakeDataRoot(root);
    const std::string wav = scratch.File("passes.wav");
    for (const LeaveCase& c : cases) {
        std::vector<std::string> args = {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "30",
                                         "--step", "20", "--sound-out", wav, "--input", c.input};
        if (!c.console)
            args.push_back("--no-console");
        RunResult run = Vorun(scratch, args);
        ASSERT_EQ(run.status, 0) << run.err;
        const size_t passes = Recorded(wav).size() / (2 * 441);
        if (c.leaves)
            EXPECT_LT(passes, 5u) << c.input;
        else
            EXPECT_EQ(passes, 30u) << c.input << (c.console ? " over the console" : "");
    }
}

// In a window the cursor stands where the system's pointer stands (its
// relative moves then count no more); without a pointer the mouse's
// relative steps move it.
TEST(VorunProgram, InAWindowTheCursorFollowsThePointer)
{
    struct PointerCase {
        const char* input;
        int x, y; // where the cursor's tip is drawn
    };
    const PointerCase cases[] = {
        {"pointer 100 120", 100, 120},
        {"pointer 100 120; move 50 50", 100, 120},
        {"pointer 0 0", 0, 0},
        {"move 10 0", 330, 240}, // a step of 10 goes 10 x 10 x 0.1 pixels
    };
    TempFolder scratch, root;
    ASSERT_TRUE(scratch.Ok() && root.Ok());
    MakeDataRoot(root);
    for (const PointerCase& c : cases) {
        const std::string shot = scratch.File("pointer.tga");
        RunResult run = Vorun(scratch, {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "2",
                                        "--step", "20", "--no-console", "--splash", "none", "--shot", shot, "--input",
                                        c.input});
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        ASSERT_TRUE(drivertest::ReadTga(shot, frame, &w, &h));
        ASSERT_EQ(w, 640);
        // The cursor's white inside, just below its tip.
        EXPECT_EQ(frame[size_t(c.y + 6) * 640 + size_t(c.x + 2)] & 0xFFFFFFu, 0xFFFFFFu) << c.input;
        if (c.x != 320 || c.y != 240) {
            EXPECT_EQ(frame[size_t(240 + 6) * 640 + size_t(320 + 2)] & 0xFFFFFFu, 0u) << c.input;
        }
    }
}

// Far more frames than a second holds: the wall clock ends the run. Nothing
// is hosted, so nothing is printed.
TEST(VorunProgram, SecondsEndARunOfEndlessFrames)
{
    TempFolder scratch, root;
    ASSERT_TRUE(scratch.Ok() && root.Ok());
    MakeDataRoot(root);
    RunResult run = Vorun(scratch, {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames",
                                    "2000000000", "--seconds", "1", "--splash", "none", "--port", "0"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
}

// The demo house played as the level: the game camera follows the
// player's viewpoint at the start null by the camera preset, with the world
// container's commands given on the command line applied.
TEST(VorunProgram, TheHouseSceneIsSeenThroughTheGameCamera)
{
    TempFolder scratch, root;
    ASSERT_TRUE(scratch.Ok() && root.Ok());
    MakeDataRoot(root, true);
    auto shoot = [&](const char* name, std::vector<std::string> extra) {
        const std::string shot = scratch.File(name);
        std::vector<std::string> args = {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "3",
                                         "--step", "20", "--no-console", "--scene",
                                         "Game\\Worlds\\Dogfights\\df_1.ekf", "--null", "start1", "--shot", shot};
        args.insert(args.end(), extra.begin(), extra.end());
        RunResult run = Vorun(scratch, args);
        EXPECT_EQ(run.status, 0) << run.err;
        return HalfShot(shot);
    };
    // The glow box around the viewpoint shows in front of the close chase
    // camera of preset 0.
    const std::vector<uint32_t> close = shoot("close.tga", {"glowbox all", "fov 75", "camera 0"});
    ASSERT_FALSE(close.empty());
    EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "vorun_house", close.data(), 320, 320, 240, 8, 40), "");

    // Preset 2 stands higher; the second preset after 0 is 2.
    const std::vector<uint32_t> high = shoot("high.tga", {"glowbox all", "fov 75", "camera 2"});
    const std::vector<uint32_t> toggled = shoot("toggled.tga", {"glowbox all", "fov 75", "camera 0", "togglecamera",
                                                                "togglecamera"});
    ASSERT_EQ(high.size(), close.size());
    EXPECT_GT(Differing(high, close), close.size() / 4);
    EXPECT_EQ(Differing(high, toggled), 0u);
    // The scene named the Linux way is the same scene.
    const std::vector<uint32_t> slashed = shoot("slashed.tga", {"glowbox all", "fov 75", "camera 0", "--scene",
                                                                "Game/Worlds/Dogfights/df_1.ekf"});
    ASSERT_EQ(slashed.size(), close.size());
    EXPECT_EQ(Differing(slashed, close), 0u);
    // The viewpoint turns with game time.
    const std::vector<uint32_t> turned = shoot("turned.tga", {"glowbox all", "fov 75", "camera 0", "--spin", "900"});
    EXPECT_GT(Differing(turned, close), close.size() / 4);
    // ...and keeps turning: five frames later it looks elsewhere again.
    const std::vector<uint32_t> later =
        shoot("later.tga", {"glowbox all", "fov 75", "camera 0", "--spin", "900", "--frames", "8"});
    EXPECT_GT(Differing(later, turned), close.size() / 4);

    RunResult bad = Vorun(scratch, {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "1",
                                    "--scene", "Game\\Worlds\\Dogfights\\df_1.ekf", "--null", "nowhere"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("nowhere"), std::string::npos) << bad.err;
}

// The house's scenery played from the console: a shot opens the door by 90
// degrees from its closed pose and the switch darkens the living room; the
// door stays open while the lights stay off.
TEST(VorunProgram, TheHousesSceneryAnswersShotsFromTheConsole)
{
    TempFolder scratch, root;
    ASSERT_TRUE(scratch.Ok() && root.Ok());
    MakeDataRoot(root, true);
    auto shoot = [&](const char* name, int frames, std::vector<std::string> lines) {
        const std::string shot = scratch.File(name);
        std::vector<std::string> args = {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames",
                                         std::to_string(frames), "--step", "10", "--no-console", "--scene",
                                         "Game\\Worlds\\Dogfights\\df_1.ekf", "--null", "livingroom_cam", "--shot",
                                         shot};
        args.insert(args.end(), lines.begin(), lines.end());
        RunResult run = Vorun(scratch, args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.find("no object named"), std::string::npos) << run.out;
        return HalfShot(shot);
    };
    const std::vector<uint32_t> before = shoot("before.tga", 3, {});
    const std::vector<uint32_t> after = shoot("after.tga", 330, {"ia_shot door1", "ia_shot switch1"});
    ASSERT_FALSE(after.empty());
    EXPECT_GT(Differing(after, before), before.size() / 4) << "the room went dark";
    EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "vorun_scenery", after.data(), 320, 320, 240, 8, 40), "");
}

// A console line can wait an hour at most: exactly an hour is taken, a
// millisecond more is refused with the usage line.
TEST(VorunProgram, AnIaWaitOfAnHourIsTakenAndALongerOneRefused)
{
    TempFolder scratch, root;
    ASSERT_TRUE(scratch.Ok() && root.Ok());
    MakeDataRoot(root, true);
    const std::string usage = "usage: ia_after MS LINE";
    auto run = [&](const char* wait) {
        RunResult r = Vorun(scratch, {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "3",
                                      "--step", "10", "--no-console", "--scene", "Game\\Worlds\\Dogfights\\df_1.ekf",
                                      "--null", "livingroom_cam", "log ia.log",
                                      std::string("ia_after ") + wait + " ia_shot door1"});
        EXPECT_EQ(r.status, 0) << r.err;
        return toolrun::ReadAll(root.File("ia.log"));
    };
    const std::string hour = run("3600000");
    EXPECT_EQ(hour.find(usage), std::string::npos) << hour;
    const std::string longer = run("3600001");
    EXPECT_NE(longer.find(usage), std::string::npos) << longer;
}

// The throttle takes 0 to 255 and the seed 0 to 2^32 - 1: the last value of
// each is taken, the next refused with the usage line (as is a negative seed).
TEST(VorunProgram, ThrottleAndSeedTakeTheirLastValueAndRefuseTheNext)
{
    TempFolder scratch, root;
    ASSERT_TRUE(scratch.Ok() && root.Ok());
    MakeDataRoot(root, true);
    RunResult r = Vorun(scratch, {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "3",
                                  "--no-console", "--scene", "Game\\Worlds\\Dogfights\\df_1.ekf", "log limits.log",
                                  "throttle 255", "throttle 256", "srand 4294967295", "srand 4294967296",
                                  "srand -1"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = toolrun::ReadAll(root.File("limits.log"));
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t i = log.find(text); i != std::string::npos; i = log.find(text, i + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("usage: throttle 0..255"), 1u) << log;
    EXPECT_EQ(count("usage: srand"), 2u) << log;
}

// The health command tells the health of the local player's vehicle (the
// viewpoint's, in a scene shown) and takes no argument.
TEST(VorunProgram, HealthTellsTheVehiclesHealthAndTakesNoArgument)
{
    TempFolder scratch, root;
    ASSERT_TRUE(scratch.Ok() && root.Ok());
    MakeDataRoot(root, true);
    RunResult r = Vorun(scratch, {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "3",
                                  "--no-console", "--scene", "Game\\Worlds\\Dogfights\\df_1.ekf", "log health.log",
                                  "health", "health 1"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = toolrun::ReadAll(root.File("health.log"));
    EXPECT_NE(log.find("\nhealth 100.0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("usage: health"), std::string::npos) << log;
}

// Pictures of the house's scenery in each of its states, every object seen
// from close by (ia_view) after console events and shots, played on the
// demo house with the effects plug-in in the data root.
class VorunScenery : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.Ok() && root.Ok());
        ASSERT_NO_FATAL_FAILURE(MakeDataRoot(root, true));
        // The ground base's smoke is the effects plug-in's.
        const std::string fx = toolrun::ReadAll(std::string(VO_DATA_DIR) + "/game/types/VoFX.type");
        ASSERT_FALSE(fx.empty()) << "the effects plug-in is not built";
        ASSERT_TRUE(toolrun::MakeFolders(root.File("game/types")));
        ASSERT_TRUE(toolrun::WriteFile(root.File("game/types/VoFX.type"), fx));
    }
    // The half-size picture after `ms` of game time in steps of `step` ms.
    std::vector<uint32_t> Shoot(const char* name, int ms, int step, std::vector<std::string> lines)
    {
        const std::string shot = scratch.File(name);
        std::vector<std::string> args = {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames",
                                         std::to_string(ms / step), "--step", std::to_string(step), "--no-console",
                                         "--scene", "Game\\Worlds\\Dogfights\\df_1.ekf", "--null", "livingroom_cam",
                                         "--shot", shot};
        args.insert(args.end(), lines.begin(), lines.end());
        RunResult run = Vorun(scratch, args);
        EXPECT_EQ(run.status, 0) << run.err;
        return HalfShot(shot);
    }
    std::string Golden(const char* name, const std::vector<uint32_t>& picture)
    {
        if (picture.empty())
            return "no picture";
        return drivertest::CompareGolden(VO_TEST_SOURCE_DIR, name, picture.data(), 320, 320, 240, 8, 40);
    }
    TempFolder scratch, root;
};

// The living room's door from the room: shut, then 3.3 s after a shot
// standing open by 90 degrees with the hall behind it.
TEST_F(VorunScenery, TheDoorClosedAndOpen)
{
    const std::string view = "ia_view door1 -11 4 5 0 3 3";
    // A wait longer than an hour is refused, not run at once: the door
    // stays shut.
    const std::vector<uint32_t> closed = Shoot("closed.tga", 600, 100, {view, "ia_after 3600001 ia_shot door1"});
    const std::vector<uint32_t> open = Shoot("open.tga", 3300, 100, {view, "ia_shot door1"});
    ASSERT_EQ(closed.size(), open.size());
    EXPECT_GT(Differing(closed, open), closed.size() / 10);
    EXPECT_EQ(Golden("vorun_door_closed", closed), "");
    EXPECT_EQ(Golden("vorun_door_open", open), "");
}

// time_reset rewinds the engine with the program's clock: a door shot
// right after it opens as it does from the start of a run. Were the
// engine's clock left at 2 s, everything timed by it would stand still
// until the program's clock came back there, and the door would still be
// swinging.
TEST_F(VorunScenery, AfterATimeResetTheDoorOpensOnTheEnginesNewTime)
{
    const std::string view = "ia_view door1 -11 4 5 0 3 3";
    const std::vector<uint32_t> open =
        Shoot("reset_open.tga", 2000 + 3300, 100, {view, "ia_after 2000 time_reset", "ia_after 2000 ia_shot door1"});
    EXPECT_EQ(Golden("vorun_door_open", open), "");
}

// The pane between hall and kitchen from the hall: whole, then broken
// with the kitchen seen through it once the blind behind it rolled up.
TEST_F(VorunScenery, ThePaneWholeAndBroken)
{
    const std::string view = "ia_view pane1 -3 1 -10";
    const std::vector<uint32_t> whole = Shoot("whole.tga", 600, 100, {view});
    const std::vector<uint32_t> broken = Shoot("broken.tga", 7000, 100, {view, "ia_event pane1 damage 25"});
    ASSERT_EQ(whole.size(), broken.size());
    EXPECT_GT(Differing(whole, broken), whole.size() / 20);
    EXPECT_EQ(Golden("vorun_pane_whole", whole), "");
    EXPECT_EQ(Golden("vorun_pane_broken", broken), "");
}

// The enemy's base broken: the bunker gone to its ruin, smoke rising.
TEST_F(VorunScenery, TheGroundBaseBrokenWithSmoke)
{
    const std::string view = "ia_view axisbase1 8 5 6 0 1.5 0";
    const std::vector<uint32_t> whole = Shoot("base.tga", 600, 100, {view});
    const std::vector<uint32_t> broken = Shoot("ruin.tga", 2000, 50, {view, "ia_event axisbase1 setopen"});
    ASSERT_EQ(whole.size(), broken.size());
    EXPECT_GT(Differing(whole, broken), whole.size() / 50);
    EXPECT_EQ(Golden("vorun_base_broken", broken), "");
}

// The bathtub draining after its handle is hit, and filling from the
// faucet once it ran empty.
TEST_F(VorunScenery, TheTubDrainingAndFilling)
{
    const std::string view = "ia_view bathtub1 6 4 -3 0 1 0";
    const std::vector<uint32_t> draining = Shoot("draining.tga", 2500, 100, {view, "ia_shot bathtub1 handle"});
    const std::vector<uint32_t> filling = Shoot(
        "filling.tga", 9000, 100, {view, "ia_shot bathtub1 handle", "ia_after 7000 ia_shot bathtub1 faucet"});
    ASSERT_EQ(draining.size(), filling.size());
    EXPECT_GT(Differing(draining, filling), 0u);
    EXPECT_EQ(Golden("vorun_tub_draining", draining), "");
    EXPECT_EQ(Golden("vorun_tub_filling", filling), "");
}

// The intro movie full screen before the first frame: every frame of the
// generated title movie (3 s at 10 frames a second) reaches the window, and
// its sound reaches the mixer, here recorded while each frame's step of
// sound is mixed.
TEST(VorunProgram, TheIntroMovieIsShownAndHeard)
{
    TempFolder scratch, root;
    ASSERT_TRUE(scratch.Ok() && root.Ok());
    MakeDataRoot(root, true);
    const std::string wav = scratch.File("sound.wav");
    RunResult run = Vorun(scratch, {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "2", "--step",
                                    "40", "--no-console", "--movie", "video\\vorlane.avi", "--sound-out", wav});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "video\\vorlane.avi: 30 frames shown\n");
    const std::vector<int16_t> sound = Recorded(wav);
    ASSERT_FALSE(sound.empty());
    EXPECT_EQ(sound.size() % (2 * 882), 0u) << "40 ms of 22050 Hz stereo for each pass";
    EXPECT_GE(sound.size(), size_t(3 * 22050 * 2)) << "the passes last as long as the movie";
    // The title's music plays through most of it.
    size_t first = sound.size(), last = 0;
    for (size_t i = 0; i < sound.size(); ++i)
        if (sound[i] != 0) {
            first = std::min(first, i);
            last = i;
        }
    ASSERT_LT(first, sound.size()) << "the movie's sound was heard";
    EXPECT_GT(last - first, size_t(2 * 22050 * 2));

    // A movie that is not there: said, and the program goes on.
    RunResult missing = Vorun(scratch, {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "1",
                                        "--movie", "video\\none.avi"});
    EXPECT_EQ(missing.status, 0) << missing.err;
    EXPECT_NE(missing.err.find("none.avi"), std::string::npos) << missing.err;
}

// The cheat words typed while the console is closed play the framework's
// sample "hidden"; without them the recording stays silent.
TEST(VorunProgram, ACheatWordPlaysTheHiddenSample)
{
    TempFolder scratch, root;
    ASSERT_TRUE(scratch.Ok() && root.Ok());
    MakeDataRoot(root, true);
    auto record = [&](const char* name, const char* input) {
        const std::string wav = scratch.File(name);
        std::vector<std::string> args = {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "10",
                                         "--step", "40", "--no-console", "--splash", "none", "--sound-out", wav};
        if (*input) {
            args.push_back("--input");
            args.push_back(input);
        }
        RunResult run = Vorun(scratch, args);
        EXPECT_EQ(run.status, 0) << run.err;
        return Recorded(wav);
    };
    const std::vector<int16_t> quiet = record("quiet.wav", "");
    const std::vector<int16_t> cheat = record("cheat.wav", "text mosaic");
    // The generated music: the first and the last track the game plays are
    // heard; the one after them is said to be missing.
    struct TrackCase {
        int track;
        bool heard;
    };
    for (const TrackCase& c : {TrackCase{2, true}, TrackCase{11, true}, TrackCase{12, false}}) {
        const std::string wav = scratch.File("music.wav");
        const std::string line = "cd_play " + std::to_string(c.track);
        RunResult run = Vorun(scratch, {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "10",
                                        "--step", "40", "--no-console", "--splash", "none", "--sound-out", wav,
                                        line});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<int16_t> music = Recorded(wav);
        EXPECT_EQ(std::count_if(music.begin(), music.end(), [](int16_t v) { return v != 0; }) > 10000, c.heard)
            << line;
    }
    ASSERT_EQ(quiet.size(), size_t(10 * 882 * 2));
    ASSERT_EQ(cheat.size(), quiet.size());
    EXPECT_EQ(std::count(quiet.begin(), quiet.end(), int16_t(0)), std::ptrdiff_t(quiet.size()));
    EXPECT_GT(std::count_if(cheat.begin(), cheat.end(), [](int16_t v) { return v != 0; }), 1000);

    // A recording that cannot be made leaves nothing behind.
    RunResult bad = Vorun(scratch, {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "1",
                                    "--sound-out", scratch.File("no/such/folder/x.wav")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("x.wav"), std::string::npos) << bad.err;
}

// Ctrl-C (SIGINT) and a kill (SIGTERM) end an endless run as closing its
// window does: the framework shuts down, what the run writes when it ends
// (the last frame, the sound recording) is written, and the status is 0.
TEST(VorunQuitSignal, EndsTheRunWithTheShutdownOfAClosedWindow)
{
    constexpr int kPatienceMs = 30000;
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        TempFolder scratch, root;
        ASSERT_TRUE(scratch.Ok() && root.Ok());
        MakeDataRoot(root);
        const std::string shot = scratch.File("shot.tga"), wav = scratch.File("sound.wav");
        BackgroundProgram run(VO_VORUN,
                              {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "2000000000",
                               "--splash", "none", "--no-console", "--shot", shot, "--sound-out", wav, "log run.log"},
                              scratch.File("out.txt"), scratch.File("err.txt"));
        ASSERT_TRUE(run.Started());
        // The log begins with the command-line lines, once the framework
        // has opened: the program is running by then.
        const std::string begun = BackgroundProgram::WaitForText(root.File("run.log"), "Logging enabled", kPatienceMs);
        ASSERT_NE(begun.find("Logging enabled"), std::string::npos) << run.Err();
        ASSERT_TRUE(run.Running()) << run.Err();

        EXPECT_EQ(run.Stop(kPatienceMs, signal), 0) << run.Err();
        EXPECT_NE(toolrun::ReadAll(root.File("run.log")).find("== Shutdown =="), std::string::npos);
        EXPECT_EQ(run.Out(), shot + "\n");
        EXPECT_EQ(run.Err(), "");
        EXPECT_EQ(HalfShot(shot).size(), size_t(320 * 240)) << "the last frame";
        EXPECT_FALSE(Recorded(wav).empty()) << "the sound recording, whole";
    }
}
