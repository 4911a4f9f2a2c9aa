// The "shoot" command of vorun on the demo house with the weapon stand-ins
// of the test plug-ins in the data root: the shot flies from the camera
// along its view and ends on the house's geometry; what is no ammunition
// type is named in one error line. With the effect plug-in in the data
// root, a shot at a wall throws sparks and leaves a scorch mark.
#include "GeneratedData.h"
#include "TempFolder.h"
#include "drivers/DriverTestUtil.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void MakeRoot(const TempFolder& root)
{
    LinkGeneratedData(root);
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

namespace {

// The frame vorun shows after `frames` frames of 20 ms from the living
// room's start, a strong test round fired along the view once the first
// frame has placed the view, when `fire` is set (counted in frames, not by
// the wall clock, so that the picture is the same however fast the frames
// are drawn); empty when the run or its picture failed.
std::vector<uint32_t> LivingRoomFrame(const TempFolder& root, const TempFolder& scratch, const char* name, int frames,
                                      bool fire)
{
    const std::string shot = scratch.File(name);
    std::vector<std::string> args = {"--data", root.Path(), "--headless", "--driver", "gthal", "--frames",
                                     std::to_string(frames), "--step", "20", "--no-console", "--scene",
                                     "Game\\Worlds\\Dogfights\\df_1.ekf", "--null", "start1", "--shot", shot};
    if (fire)
        args.push_back("after 0 shoot WpStandInAmmoTech4 200");
    const toolrun::Result run = toolrun::Run(VO_VORUN, args);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    if (!drivertest::ReadTga(shot, frame, &w, &h) || w != 640 || h != 480)
        frame.clear();
    return frame;
}

// Mean and largest brightness (0..255, the mean of the three channels) of
// the 12 x 12 box whose lower right corner is the frame's centre, where the
// shot ends; the pointer, drawn from the centre down and right, stays out.
struct Brightness {
    double mean = 0.0;
    int peak = 0;
};
Brightness BeforeTheCentre(const std::vector<uint32_t>& frame)
{
    Brightness b;
    for (int y = 228; y < 240; ++y)
        for (int x = 308; x < 320; ++x) {
            const uint32_t p = frame[size_t(y) * 640 + size_t(x)];
            const int v = (int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF)) / 3;
            b.mean += double(v);
            b.peak = std::max(b.peak, v);
        }
    b.mean /= 144.0;
    return b;
}

} // namespace

// The round flies 0.14 s to the far corner: 60 ms later its sparks glow
// there; a second after, the flash has gone and the wall is scorched.
TEST(VorunShot, AShotAtAWallThrowsSparksAndLeavesAScorchMark)
{
    TempFolder root, scratch;
    ASSERT_TRUE(root.Ok() && scratch.Ok());
    MakeRoot(root);
    const std::string effects = toolrun::ReadAll(std::string(VO_DATA_DIR) + "/game/types/VoFX.type");
    ASSERT_FALSE(effects.empty());
    ASSERT_TRUE(toolrun::WriteFile(root.File("game/types/VoFX.type"), effects));

    const std::vector<uint32_t> calm = LivingRoomFrame(root, scratch, "calm.tga", 10, false);
    const std::vector<uint32_t> sparks = LivingRoomFrame(root, scratch, "sparks.tga", 10, true);
    const std::vector<uint32_t> marked = LivingRoomFrame(root, scratch, "marked.tga", 60, true);
    ASSERT_FALSE(calm.empty() || sparks.empty() || marked.empty());
    const Brightness before = BeforeTheCentre(calm);
    EXPECT_GT(BeforeTheCentre(sparks).peak, before.peak + 100) << "sparks glow where the round hit";
    EXPECT_LT(BeforeTheCentre(marked).mean, before.mean - 6.0) << "the wall is scorched where the round hit";
    EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "vorun_sparks", sparks.data(), 640, 640, 480, 8, 400), "");
    EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "vorun_scorch", marked.data(), 640, 640, 480, 8, 400), "");
}
