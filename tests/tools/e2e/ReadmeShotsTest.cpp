// The README's pictures of the game are made by the build: each is a whole
// 640 x 480 frame with a picture on it (not one flat colour), and the
// README links it where the build puts it.
#include "drivers/DriverTestUtil.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr size_t kFewestColours = 64;

const char* const kShots[] = {"menu", "ai_demo", "battle"};

} // namespace

TEST(ReadmeShots, EachPictureIsAWholeFrameOfTheGameAndTheReadmeLinksIt)
{
    const std::string readme = toolrun::ReadAll(std::string(VO_SOURCE_DIR) + "/README.md");
    ASSERT_FALSE(readme.empty());
    for (const char* name : kShots) {
        SCOPED_TRACE(name);
        const std::string path = std::string(VO_SHOTS_DIR) + "/" + name + ".tga";
        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        ASSERT_TRUE(drivertest::ReadTga(path, frame, &w, &h)) << path;
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        std::set<uint32_t> colours(frame.begin(), frame.end());
        EXPECT_GE(colours.size(), kFewestColours) << "a picture of hardly anything";
        EXPECT_NE(readme.find(std::string("(build/shots/") + name + ".tga)"), std::string::npos);
    }
}
