// The AI demo mission as the game shows it, in a headless vorun run: the
// player's Hurricane in the living room, its own pilot switched on, and the
// computer pilots of both teams chasing each other through the rooms.
// Each frame advances the game by a fixed step and the random source keeps
// its fixed start, so the last frame is the same on every run; it is
// compared with a golden image (written anew with VO_UPDATE_GOLDEN=1).
#include "TempFolder.h"
#include "drivers/DriverTestUtil.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace aidemoscreenshot {

constexpr int kFrames = 400;
constexpr int kStepMs = 20;

// A data root of the generated data with the game's solo mode and the
// aircraft, weapon and effect plug-ins.
void MakeRoot(const TempFolder& root)
{
    for (const char* name : {"demo.kp", "frontend.kp", "Graphics", "english.loc"}) {
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), root.File(name).c_str()), 0);
    }
    ASSERT_TRUE(toolrun::WriteFile(root.File("Packlist.ini"), "demo.kp\nfrontend.kp\n"));
    for (const char* module : {"game/modes/Solo.mode", "game/types/AirCraft.type", "game/types/Projectiles.type",
                               "game/types/VoFX.type"}) {
        const std::string bytes = toolrun::ReadAll(std::string(VO_DATA_DIR) + "/" + module);
        ASSERT_FALSE(bytes.empty()) << "missing " << module;
        const std::string to = root.File(module);
        ASSERT_TRUE(toolrun::MakeFolders(to.substr(0, to.rfind('/'))));
        ASSERT_TRUE(toolrun::WriteFile(to, bytes));
    }
}

TEST(AIDemoScreenshot, ComputerPilotsChaseThroughTheRooms)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    ASSERT_NO_FATAL_FAILURE(MakeRoot(root));
    const std::string shot = root.File("aidemo.tga");
    const std::vector<std::string> args = {
        "--data", root.Path(), "--headless", "--driver", "gthal", "--frames", std::to_string(kFrames), "--step",
        std::to_string(kStepMs), "--no-console", "--splash", "none", "--shot", shot,
        "set playertype AcHurricane", "set mission AIDemo", "server", "mode Solo", "spawn", "ai on"};
    toolrun::Options options;
    options.timeoutSeconds = 120;
    const toolrun::Result run = toolrun::Run(VO_VORUN, args, options);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(drivertest::ReadTga(shot, frame, &w, &h));
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    // A few hundred pixels of slack for rounding on another compiler; an
    // aircraft missing or flying elsewhere changes thousands.
    EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "ai_demo", frame.data(), w, w, h, 8, 400), "");
}

} // namespace aidemoscreenshot
} // namespace
