// vorun as a program: its command line, and its first frames (the console
// over the splash, the cursor) against a golden image.
#include "TempFolder.h"
#include "drivers/DriverTestUtil.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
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
void MakeDataRoot(const TempFolder& root)
{
    for (const char* name : {"frontend.kp", "Graphics"}) {
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), root.File(name).c_str()), 0);
    }
    ASSERT_NE(root.Write("Packlist.ini", {'f', 'r', 'o', 'n', 't', 'e', 'n', 'd', '.', 'k', 'p', '\n'}), "");
    std::ifstream table(VO_TEST_SOURCE_DIR "/english.loc", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    ASSERT_NE(root.Write("english.loc", std::vector<unsigned char>(text.begin(), text.end())), "");
}

} // namespace

TEST(VorunProgram, KeepsTheCommandLineContract)
{
    toolrun::ExpectCommandLineContract(VO_VORUN, "vorun",
                                       {{{"--frames", "12x"}, "--frames"},
                                        {{"--frames", "-1"}, "--frames"},
                                        {{"--size", "640"}, "--size"},
                                        {{"--step", "0"}, "--step"},
                                        {{"--spin", "fast"}, "--spin"}});
    toolrun::ExpectOneLineError(toolrun::Run(VO_VORUN, {"--data"}), 2, {"vorun:", "--data"});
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

    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(drivertest::ReadTga(shot, frame, &w, &h));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    // Compared at half size: every 2 x 2 block becomes its mean.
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
