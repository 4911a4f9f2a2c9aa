// The inputs kept from the AI event fuzz target, replayed through the same
// receivers: each is refused or taken without harm.
#include "AIFuzzRig.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Lists the files of the fuzz directory in whatever order readdir gives them. Names with a leading
// dot are skipped, which also drops the entries "." and "..". A directory that cannot be opened
// gives an empty list, which the size check in the test reports instead of passing with nothing
// replayed.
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
    return out;
}

} // namespace

TEST(VoAIFuzzFixtures, EveryKeptInputIsHandledSafely)
{
    // One rig takes all inputs in turn, so their effects add up and the closing checks see what
    // they left together.
    aifuzz::Rig rig;
    ASSERT_TRUE(rig.game.dir.Ok());
    ASSERT_NE(rig.targets[1], nullptr);
    ASSERT_NE(rig.targets[2], nullptr);
    const std::vector<std::string> inputs = Inputs();
    EXPECT_GE(inputs.size(), 8u);
    for (const std::string& path : inputs) {
        std::ifstream f(path, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        const char* fault = rig.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(fault, nullptr) << path << ": " << (fault ? fault : "");
    }
    // The seeds reached their receivers.
    EXPECT_TRUE(static_cast<GuAxisBase*>(rig.targets[1])->IsBroken());
    EXPECT_TRUE(static_cast<IaBathtub*>(rig.targets[2])->IsDraining());
    EXPECT_EQ(rig.unit->GetAI()->GetRouteLength(), 1);
    EXPECT_EQ(rig.unit->GetAI()->GetScheduler()->GetCount(), 3);
}
