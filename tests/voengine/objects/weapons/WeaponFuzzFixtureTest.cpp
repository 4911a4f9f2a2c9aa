// The inputs kept for the weapon event fuzz target, replayed through the
// same receivers and checks: each is refused or taken within bounds.
#include "WeaponFuzzRig.h"
#include "voengine/objects/ObjectsTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Inputs()
{
    std::vector<std::string> out;
    const std::string dir = VO_TEST_SOURCE_DIR "/fuzz";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                out.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(VoWeaponFuzzFixtures, EveryKeptInputIsRefusedOrTakenWithinBounds)
{
    objtest::Game game;
    ASSERT_TRUE(game.dir.Ok());
    wpfuzz::Rig rig(game.main.get());
    const std::vector<std::string> inputs = Inputs();
    ASSERT_FALSE(inputs.empty());
    for (const std::string& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const char* fault = rig.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(fault, nullptr) << path << ": " << (fault ? fault : "");
    }
    // In name order: the third peer's refill and release were refused, the
    // owner's level 7 was lowered to 4 and the host's level that is no
    // number came last.
    EXPECT_FLOAT_EQ(rig.GetGun()->GetTechLevel(), 0.0f);
    EXPECT_TRUE(rig.GetGun()->IsKeepAlive());
    EXPECT_EQ(rig.GetGun()->GetAmmo(), 0);
    EXPECT_EQ(rig.GetGun()->GetNbSlots(), 1);
}
