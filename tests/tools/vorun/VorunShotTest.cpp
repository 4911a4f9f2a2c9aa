// The "shoot" command of vorun on the demo house with the weapon stand-ins
// of the test plug-ins in the data root: the shot flies from the camera
// along its view and ends on the house's geometry; what is no ammunition
// type is named in one error line.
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
    const std::string bytes = toolrun::ReadAll(std::string(VO_TEST_MODULE_DIR) + "/weaponstandins.type");
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(toolrun::MakeFolders(root.File("game/types")));
    ASSERT_TRUE(toolrun::WriteFile(root.File("game/types/weaponstandins.type"), bytes));
}

} // namespace

TEST(VorunShot, AShotFromTheCameraEndsOnTheHouse)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakeRoot(root);
    const std::vector<std::string> args = {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames",
                                           "30", "--step", "20", "--no-console", "--scene",
                                           "Game\\Worlds\\Dogfights\\df_1.ekf", "--null", "start1",
                                           "log shot.log", "shoot WpStandInAmmoTech0 30", "shoot NoSuchAmmo",
                                           "shoot WpStandInAmmoTech0 0"};
    const toolrun::Result run = toolrun::Run(VO_VORUN, args);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string log = toolrun::ReadAll(root.File("shot.log"));
    EXPECT_NE(log.find("Fired WpStandInAmmoTech0"), std::string::npos) << log;
    EXPECT_NE(log.find("WpStandInAmmoTech0 detonated at"), std::string::npos)
        << "the shot ends on a wall within 0.6 s\n"
        << log;
    EXPECT_NE(log.find("shoot: NoSuchAmmo is no ammunition type"), std::string::npos) << log;
    EXPECT_NE(log.find("shoot: the speed 0 is not between 0 and 1000"), std::string::npos) << log;
}
