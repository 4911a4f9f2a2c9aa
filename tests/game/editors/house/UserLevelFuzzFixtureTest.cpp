// The user level fuzz target's seeds and findings (tools/fuzz/run.sh
// user_level_fuzz): each input holds as the target checks.
#include "FuzzFixtures.h"
#include "UserLevelFuzzCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(UserLevelFuzzFixtures, EveryInputIsReadSafelyOrRefused)
{
    for (const std::string& path : FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/house/fuzz_level")) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string data = bytes.str();
        const char* why = userlevelfuzz::Check(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        EXPECT_EQ(why, nullptr) << path << ": " << (why ? why : "");
    }
}
