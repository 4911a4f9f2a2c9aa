// The level description fuzz target's seeds and findings (tools/fuzz/run.sh
// level_summary_fuzz): each input holds as the target checks.
#include "FuzzFixtures.h"
#include "LevelSummaryFuzzCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(LevelSummaryFuzzFixtures, EveryInputIsDescribedSafely)
{
    const std::vector<std::string> paths = FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/house/fuzz_summary");
    EXPECT_GE(paths.size(), 4u);
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string data = bytes.str();
        const char* why = levelsummaryfuzz::Check(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        EXPECT_EQ(why, nullptr) << path << ": " << (why ? why : "");
    }
}
