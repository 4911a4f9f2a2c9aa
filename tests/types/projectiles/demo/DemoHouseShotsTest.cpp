// The weapon plug-in as the game loads it, on the demo house: each family's
// shot is fired from the viewpoint along the view, its type loads from the
// generated data (models, crosshairs, textures) and the shot flies.
#include "TempFolder.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

void MakeRoot(const TempFolder& root)
{
    for (const char* name : {"demo.kp", "frontend.kp", "Graphics", "english.loc"}) {
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), root.File(name).c_str()), 0);
    }
    ASSERT_TRUE(toolrun::WriteFile(root.File("Packlist.ini"), "demo.kp\nfrontend.kp\n"));
    const std::string bytes = toolrun::ReadAll(std::string(VO_DATA_DIR) + "/game/types/Projectiles.type");
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(toolrun::MakeFolders(root.File("game/types")));
    ASSERT_TRUE(toolrun::WriteFile(root.File("game/types/Projectiles.type"), bytes));
}

} // namespace

TEST(ProjectilesDemoHouse, EachFamilysShotLoadsAndFlies)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakeRoot(root);
    // The families whose content is all of this plug-in's generator (the
    // rockets' flame texture is the effect plug-in's).
    const std::vector<std::string> families = {"WpMGunAmmoTech0", "WpCannonAmmoTech4", "WpBombAmmoTech2",
                                               "WpABombAmmoTech0", "WpParaMineAmmoTech0", "WpGroundMGunAmmo"};
    std::vector<std::string> args = {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames", "40",
                                     "--step", "20", "--no-console", "--scene", "Game\\Worlds\\Dogfights\\df_1.ekf",
                                     "--null", "start1", "log shots.log"};
    for (const std::string& f : families)
        args.push_back("shoot " + f + " 20");
    const toolrun::Result run = toolrun::Run(VO_VORUN, args);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string log = toolrun::ReadAll(root.File("shots.log"));
    for (const std::string& f : families) {
        EXPECT_NE(log.find("Fired " + f), std::string::npos) << f << "\n" << log;
        EXPECT_EQ(log.find("no shot of " + f), std::string::npos) << f << "\n" << log;
    }
    EXPECT_EQ(log.find("Unable to"), std::string::npos) << log;
}
