// The inputs kept for the weapon plug-in's event fuzz target, replayed
// through the same receivers and checks: each is refused or taken within
// bounds.
#include "ProjectilesFuzzRig.h"

#include "voengine/objects/ObjectsTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <iterator>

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

TEST(ProjectilesFuzzFixtures, EveryKeptInputIsRefusedOrTakenWithinBounds)
{
    objtest::Game game;
    ASSERT_TRUE(game.dir.Ok());
    ASSERT_TRUE(wpplugfuzz::WriteContent(game.dir.Path()));
    wpplugfuzz::Rig rig(game.main.get());
    ASSERT_EQ(rig.Weapons().size(), 9u) << "every weapon type loads";
    ASSERT_EQ(rig.Shots().size(), 7u);
    const std::vector<std::string> inputs = Inputs();
    ASSERT_FALSE(inputs.empty());
    for (const std::string& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const char* fault = rig.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(fault, nullptr) << path << ": " << (fault ? fault : "");
    }
    // The third peer did not switch the beam on; the shot launched far from
    // its vehicle at a million units a second was refused.
    EXPECT_FALSE(rig.Weapons()[5]->IsTriggerHeld());
    EXPECT_FALSE(rig.Shots()[0]->IsInFlight());
    EXPECT_FLOAT_EQ(rig.Weapons()[0]->GetTechLevel(), 0.0f);
}
