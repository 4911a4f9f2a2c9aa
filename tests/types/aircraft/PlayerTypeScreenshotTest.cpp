// The game's Hurricane as the player's type in the demo house, in a
// headless vorun run of the first Allied mission: spawned by the solo mode,
// flown by its own pilot with the engine at full power (the propeller a
// blurred disc), its vapour ribbons behind the wing tips, the cockpit
// display over the frame at a 640-wide screen and at the narrowest mode the
// render driver offers (512 x 384), where the display takes its narrow
// layout. Each frame
// advances the game by a fixed step, so the last frame is the same on
// every run; it is compared with a golden image per screen size (written
// anew with VO_UPDATE_GOLDEN=1).
#include "TempFolder.h"
#include "drivers/DriverTestUtil.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace playertypescreenshot {

constexpr int kFrames = 150;
constexpr int kStepMs = 20;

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

TEST(PlayerTypeScreenshot, TheHurricaneFliesTheHouseAtEachScreenSize)
{
    struct Case {
        int width, height;
        const char* golden;
    };
    const Case cases[] = {{640, 480, "playertype_640"}, {512, 384, "playertype_512"}};
    for (const Case& c : cases) {
        TempFolder root;
        ASSERT_TRUE(root.Ok());
        ASSERT_NO_FATAL_FAILURE(MakeRoot(root));
        const std::string shot = root.File("playertype.tga");
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const std::vector<std::string> args = {
            "--data", root.Path(), "--headless", "--driver", "gthal", "--size", size, "--frames",
            std::to_string(kFrames), "--step", std::to_string(kStepMs), "--no-console", "--splash", "none",
            "--shot", shot, "log run.log",
            // The mission switches to the in-game mode once its level is in.
            "set ingame_screen_width " + std::to_string(c.width),
            "set ingame_screen_height " + std::to_string(c.height),
            "set playertype AcHurricane", "set mission AlliedMission1", "server", "mode Solo", "spawn", "ai on"};
        toolrun::Options options;
        options.timeoutSeconds = 120;
        const toolrun::Result run = toolrun::Run(VO_VORUN, args, options);
        ASSERT_EQ(run.status, 0) << run.err << toolrun::ReadAll(root.File("run.log"));
        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        ASSERT_TRUE(drivertest::ReadTga(shot, frame, &w, &h)) << size;
        ASSERT_EQ(w, c.width);
        ASSERT_EQ(h, c.height);
        EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, c.golden, frame.data(), w, w, h, 8, w * h / 700), "")
            << size;
    }
}

} // namespace playertypescreenshot
} // namespace
