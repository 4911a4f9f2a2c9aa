#include "TempFolder.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using toolrun::ExpectOneLineError;

namespace {

struct Bench {
    const char* path;
    const char* name;
    std::vector<std::pair<std::vector<std::string>, std::string>> badNumbers;
};

const Bench kBenches[] = {
    {VO_COLLISION_BENCH, "collision_bench", {{{"--boxes", "abc"}, "\"abc\""}, {{"--queries", "-1"}, "\"-1\""}}},
    {VO_KIVPACK_BENCH, "kivpack_bench", {{{"--mib", "lots"}, "\"lots\""}, {{"--mib", "2048"}, "\"2048\""}}},
    {VO_MISSION_BENCH, "mission_bench", {{{"--frames", "0"}, "\"0\""}, {{"--triggers", "many"}, "\"many\""}}},
    {VO_NET_BENCH, "net_bench", {{{"--messages", "lots"}, "\"lots\""}, {{"--family", "tcp"}, "\"tcp\""}}},
    {VO_MIXER_BENCH, "mixer_bench", {{{"--rate", "44.1k"}, "\"44.1k\""}, {{"--seconds", "0"}, "\"0\""}}},
    {VO_RASTER_BENCH, "raster_bench", {{{"--triangles", "1e4"}, "\"1e4\""}, {{"--frames", ""}, "--frames"}}},
    {VO_RENDER_BENCH,
     "render_bench",
     {{{"--frames", "abc"}, "\"abc\""},
      {{"--size", "medium"}, "\"medium\""},
      {{"--threads", "-1"}, "\"-1\""},
      {{"--threads", "257"}, "\"257\""}}},
    {VO_SCENE_BENCH, "scene_bench", {{{"--runs", "ten"}, "\"ten\""}}},
    {VO_SCRIPT_BENCH, "script_bench", {{{"ten"}, "\"ten\""}, {{"0"}, "\"0\""}}},
    {VO_VM_BENCH, "vm_bench", {{{"ten"}, "\"ten\""}, {{"100", "0"}, "\"0\""}}},
    {VO_PARTICLE_BENCH, "particle_bench", {{{"--particles", "lots"}, "\"lots\""}, {{"--frames", "0"}, "\"0\""}}},
    {VO_GAME_BENCH,
     "game_bench",
     {{{"--seconds", "0"}, "\"0\""},
      {{"--driver", "opengl"}, "\"opengl\""},
      {{"--pilots", "1"}, "\"1\""},
      {{"--pilots", "129"}, "\"129\""},
      {{"--crowd", "1"}, "\"1\""},
      {{"--crowd", "129"}, "\"129\""},
      {{"--threads", "0"}, "\"0\""},
      {{"--threads", "65"}, "\"65\""},
      // Sizes no driver to be run shows, whichever option comes first.
      {{"--size", "16x16"}, "\"16x16\""},
      {{"--driver", "gthal", "--size", "479x360"}, "gthal shows no screen under 480x360"},
      {{"--size", "480x359", "--driver", "gthal"}, "gthal shows no screen under 480x360"},
      {{"--driver", "gtglide", "--size", "511x384"}, "gtglide shows 512x384"},
      {{"--driver", "gtglide", "--size", "1024x767"}, "\"1024x767\""},
      {{"--driver", "gtglide", "--size", "1025x383"}, "\"1025x383\""}}},
};

class BenchmarkTool : public ::testing::TestWithParam<Bench> {};

// --help must answer, not start a timing; bad numbers are refused before
// any work.
TEST_P(BenchmarkTool, KeepsTheCommandLineContract)
{
    toolrun::ExpectCommandLineContract(GetParam().path, GetParam().name, GetParam().badNumbers);
}

INSTANTIATE_TEST_SUITE_P(Benchmarks, BenchmarkTool, ::testing::ValuesIn(kBenches),
                         [](const ::testing::TestParamInfo<Bench>& i) { return std::string(i.param.name); });

// The benchmarks that write do so in a temporary folder of their own; when
// it cannot be made they say where and why.
TEST(BenchmarkTools, SayWhyTheirScratchFolderCannotBeMade)
{
    toolrun::Options noTmp;
    noTmp.env = {{"TMPDIR", "/nonexistent/vo_bench"}};
    ExpectOneLineError(toolrun::Run(VO_KIVPACK_BENCH, {"--mib", "1"}, noTmp), 1, {"/nonexistent/vo_bench", "No such file"});
    ExpectOneLineError(toolrun::Run(VO_SCENE_BENCH, {"--runs", "1"}, noTmp), 1, {"/nonexistent/vo_bench", "No such file"});
    ExpectOneLineError(toolrun::Run(VO_MISSION_BENCH, {"--frames", "1"}, noTmp), 1,
                       {"/nonexistent/vo_bench", "No such file"});
}

// A figure means little without what else ran: the load comes first, before
// any timing, and a run without a goal comparison judges nothing.
TEST(BenchmarkTools, StateTheMachineLoadBeforeTheirFigures)
{
    toolrun::Options noLua;
    noLua.env = {{"PATH", "/nonexistent/vo_bench"}};
    for (const toolrun::Result& r : {toolrun::Run(VO_VM_BENCH, {"1000", "100"}, noLua),
                                     toolrun::Run(VO_MISSION_BENCH, {"--frames", "1"})}) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.rfind("machine load ", 0), 0u) << r.out;
        const bool busy = r.out.find("machine busy") != std::string::npos;
        const bool judged = r.out.find(": met)") != std::string::npos || r.out.find("NOT met") != std::string::npos;
        EXPECT_FALSE(busy && judged) << "no verdict on a busy machine:\n" << r.out;
    }
}

// The whole frame's rate counts frames drawn, not frames handed to a window
// that may drop them: each driver's run says how many of the frames it
// recorded were drawn, and every one is. Not timed: one game second of 16 ms
// frames, so 62 of them; both drivers in one run (one start and one
// simulation for the two), no crowd run, which draws nothing.
TEST(BenchmarkTools, GameBenchCountsEveryFrameItRecordsAsDrawn)
{
    const toolrun::Result r = toolrun::Run(
        VO_GAME_BENCH, {"--seconds", "1", "--draw-seconds", "1", "--no-startup", "--crowd", "0", "--size", "640x480"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* driver : {"gthal", "gtglide"}) {
        // A driver's figures run from its whole frame to the next driver's
        // start-up (or the end).
        const size_t from = r.out.find(std::string("whole frame ") + driver);
        ASSERT_NE(from, std::string::npos) << driver << "\n" << r.out;
        const std::string figures = r.out.substr(from, r.out.find("start-up ", from) - from);
        EXPECT_NE(figures.find(": 62 frames drawn in "), std::string::npos) << figures;
        EXPECT_NE(figures.find("frames drawn 62 of 62 recorded: every frame drawn"), std::string::npos) << figures;
        // The Direct3D stand-in counts the pixels its frames filled: the
        // room fills the screen at least once a frame. The Glide board has
        // no such count.
        const size_t pixels = figures.find("pixels filled a frame: ");
        if (std::string(driver) == "gtglide") {
            EXPECT_EQ(pixels, std::string::npos) << figures;
            continue;
        }
        ASSERT_NE(pixels, std::string::npos) << figures;
        double filled = 0.0, screens = 0.0;
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(figures.c_str() + pixels, "pixels filled a frame: %lf = %lf screens of %dx%d", &filled,
                              &screens, &w, &h),
                  4)
            << figures;
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        EXPECT_GE(filled, 640.0 * 480.0) << figures;
        EXPECT_NEAR(screens, filled / (640.0 * 480.0), 0.01) << figures;
    }
}

// The most drawing threads the tool takes (65 is refused above) draw the
// frames: the shortest drawn run, one game second of two pilots through
// one driver.
TEST(BenchmarkTools, GameBenchDrawsWithItsMostThreads)
{
    const toolrun::Result r =
        toolrun::Run(VO_GAME_BENCH, {"--seconds", "1", "--draw-seconds", "1", "--no-startup", "--pilots", "2", "--crowd",
                                     "0", "--driver", "gthal", "--size", "640x480", "--threads", "64"});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("whole frame gthal     640x480  64 threads: 62 frames drawn in "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("frames drawn 62 of 62 recorded: every frame drawn"), std::string::npos) << r.out;
}

// The battle is fought by the pilots' own targeting: once their first
// sweeps of the actor list are done shots fly and hit, and the run's exit
// status says whether enough flew: the shortest run that is judged. Not
// timed.
TEST(BenchmarkTools, GameBenchBattleFiresAndHits)
{
    const toolrun::Result r = toolrun::Run(
        VO_GAME_BENCH, {"--seconds", "20", "--draw-seconds", "0", "--no-startup", "--pilots", "16", "--crowd", "0"});
    const size_t at = r.out.find("the fight: ");
    ASSERT_NE(at, std::string::npos) << r.err << r.out;
    int shots = 0, hits = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "the fight: %d shots fired = %*f a second (at least %*f over %*d s: %*[^)]), %d hits",
                          &shots, &hits),
              2)
        << r.out.substr(at, 160);
    EXPECT_GT(shots, 0) << r.out;
    EXPECT_GT(hits, 0) << r.out;
    const bool battle = r.out.find(": a battle)") != std::string::npos;
    EXPECT_TRUE(battle || r.out.find("TOO FEW SHOTS") != std::string::npos) << r.out;
    EXPECT_EQ(r.status, battle ? 0 : 1) << r.err << r.out;
    EXPECT_NE(r.out.find("simulation alone,  16 pilots"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("pilots", at), std::string::npos) << "no crowd run with --crowd 0:\n" << r.out;
}

// The smallest screens each driver shows are taken and drawn: the Direct3D
// card's smallest mode, the Glide board's smallest mode, and the first size
// past the board's largest mode (drawn on a board of the window's size).
TEST(BenchmarkTools, GameBenchDrawsTheSmallestSizesItsDriversShow)
{
    struct Case {
        const char* driver;
        const char* size;
        const char* drawn;
    } cases[] = {{"gthal", "480x360", "whole frame gthal     480x360 "},
                 {"gtglide", "512x384", "whole frame gtglide   512x384 "},
                 {"gtglide", "1025x512", "whole frame gtglide  1025x512 "}};
    for (const Case& c : cases) {
        const toolrun::Result r =
            toolrun::Run(VO_GAME_BENCH, {"--seconds", "1", "--draw-seconds", "1", "--no-startup", "--pilots", "2",
                                         "--crowd", "0", "--driver", c.driver, "--size", c.size});
        EXPECT_EQ(r.status, 0) << c.size << ": " << r.err << r.out;
        EXPECT_NE(r.out.find(c.drawn), std::string::npos) << c.size << ": " << r.out;
    }
}

// A run plays on a root of its own: the settings a player saved in the data
// root are neither played on nor written over (the bench turns the screen's
// refresh wait off and sets its own screen mode and driver), and nothing of
// the run is left there.
TEST(BenchmarkTools, GameBenchLeavesThePlayersDataRootAsItWas)
{
    namespace fs = std::filesystem;
    const fs::path data = fs::path(VO_GAME_BENCH).parent_path() / ".." / "data";
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    for (const char* entry : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "Graphics", "video", "game"}) {
        std::error_code ec;
        fs::create_symlink(fs::absolute(data / entry), fs::path(root.Path()) / entry, ec);
        ASSERT_FALSE(ec) << entry << ": " << ec.message();
    }
    const std::string settings = "sets detail_objects \"10\"\nsets screen_sync \"true\"\nsets view_distance \"50\"\n";
    ASSERT_FALSE(root.Write("user.ini", std::vector<unsigned char>(settings.begin(), settings.end())).empty());
    const toolrun::Result r =
        toolrun::Run(VO_GAME_BENCH, {"--data", root.Path(), "--seconds", "1", "--draw-seconds", "1", "--no-startup",
                                     "--pilots", "2", "--crowd", "0", "--driver", "gthal", "--size", "800x600"});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    std::ifstream in(root.File("user.ini"), std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), settings);
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(root.Path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 8u) << "the run left files in the data root";
}

// The most pilots the battle takes all take off.
TEST(BenchmarkTools, GameBenchTakesItsLargestBattle)
{
    const toolrun::Result r = toolrun::Run(
        VO_GAME_BENCH, {"--seconds", "1", "--draw-seconds", "0", "--no-startup", "--pilots", "128", "--crowd", "0"});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    ASSERT_NE(r.out.find("simulation alone, 128 pilots"), std::string::npos) << r.out;
    int actors = 0;
    const size_t at = r.out.find("the battle: up to ");
    ASSERT_NE(at, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "the battle: up to %d actors", &actors), 1) << r.out;
    EXPECT_GE(actors, 128) << r.out;
}

} // namespace
