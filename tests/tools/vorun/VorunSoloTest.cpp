// Single play with the game's solo mode in a headless vorun run: the
// player flies an aircraft of the aircraft plug-in and types two cheat
// words on the keyboard; each shows its message, and the refill leaves
// every weapon it gives fully loaded.
#include "GeneratedData.h"
#include "TempFolder.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSeconds = 40;

void SoloMakeRoot(const TempFolder& root)
{
    LinkGeneratedData(root);
    struct Module {
        std::string from, to;
    };
    const Module modules[] = {
        {std::string(VO_DATA_DIR) + "/game/modes/Solo.mode", "game/modes/Solo.mode"},
        {std::string(VO_DATA_DIR) + "/game/types/AirCraft.type", "game/types/AirCraft.type"},
        {std::string(VO_TEST_MODULE_DIR) + "/modestandins.type", "game/types/modestandins.type"},
        {VO_DOGFIGHT_SCRIPT, "game/missions/LevelData.vos"},
    };
    for (const Module& m : modules) {
        const std::string bytes = toolrun::ReadAll(m.from);
        ASSERT_FALSE(bytes.empty()) << "missing " << m.from;
        const std::string to = root.File(m.to);
        ASSERT_TRUE(toolrun::MakeFolders(to.substr(0, to.rfind('/'))));
        ASSERT_TRUE(toolrun::WriteFile(to, bytes));
    }
}

} // namespace

TEST(VorunSolo, TheRefillAndInvulnerabilityWordsTypedInFlightShowTheirMessagesAndFillEveryWeapon)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    SoloMakeRoot(root);
    // The null driver: the messages are read from the log, and drawing
    // every frame in software took most of the run's processor time.
    const std::vector<std::string> args = {
        "--data", root.Path(), "--headless", "--driver", "gtnull", "--no-console", "--splash", "none",
        "--seconds", std::to_string(kSeconds), "log solo.log", "set playertype AcHurricane",
        "set mission LevelData",
        // Typed once the aircraft is there, a word at a time.
        "when \"AddWeapon WpMgun\" after 300 input text walrus",
        "when \"AddWeapon WpMgun\" after 800 input text forgehand",
        "when \"AddWeapon WpMgun\" after 2000 messages",
        "when \"messages: end\" quit",
        "server", "mode Solo", "spawn"};
    toolrun::Options options;
    options.timeoutSeconds = kSeconds + 30;
    const toolrun::Result run = toolrun::Run(VO_VORUN, args, options);
    const std::string log = toolrun::ReadAll(root.File("solo.log"));
    EXPECT_EQ(run.status, 0) << run.err << log;
    EXPECT_NE(log.find("message \"Invulnerability toggled\""), std::string::npos) << log;
    const size_t refill = log.find("message \"All weapons, fully loaded\"");
    ASSERT_NE(refill, std::string::npos) << log;
    for (const char* weapon : {"WpTeslacoil", "WpParticlebeam", "WpABomb", "WpBomb", "WpCannon", "WpRocket",
                               "WpMissile", "WpParamine"})
        EXPECT_NE(log.find(std::string(weapon) + " holds 100 of 100 rounds"), std::string::npos)
            << weapon << "\n"
            << log;
}
