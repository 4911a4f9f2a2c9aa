// The object file fuzz target's seeds and findings (tools/fuzz/run.sh
// object_file_fuzz): each input holds as the target checks.
#include "FuzzFixtures.h"
#include "ObjectFileFuzzCheck.h"
#include "platform/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(ObjectFileFuzzFixtures, EveryInputIsReadSafelyOrRefused)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    ASSERT_TRUE(housetest::WriteScene());
    for (const std::string& path : FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/house/fuzz_object")) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string data = bytes.str();
        const char* why = objectfuzz::Check(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        EXPECT_EQ(why, nullptr) << path << ": " << (why ? why : "");
    }
}
