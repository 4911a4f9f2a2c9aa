// The object picker fuzz target's seeds and findings (tools/fuzz/run.sh
// picker_fuzz): on each input the picker's tabs and rows hold as the
// target checks.
#include "FuzzFixtures.h"
#include "PickerFuzzCheck.h"
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(PickerFuzzFixtures, EveryInputGivesTabsAndRowsThatHold)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    ASSERT_TRUE(housetest::WriteScene());
    coretest::TestMain main;
    main.MakeDatabase();
    const std::vector<std::string> inputs = FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/house/fuzz_picker");
    EXPECT_GE(inputs.size(), 6u);
    for (const std::string& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string data = bytes.str();
        const char* why = pickerfuzz::Check(main, reinterpret_cast<const uint8_t*>(data.data()), data.size());
        EXPECT_EQ(why, nullptr) << path << ": " << (why ? why : "");
    }
}
