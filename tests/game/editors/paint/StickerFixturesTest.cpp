// The sticker fuzz target's fixtures: damaged and unusual picture files.
// Each loads as a 64 x 64 sticker or leaves the canvas exactly as it was.
#include "PaintTestKit.h"

#include "FuzzFixtures.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace painttest;

namespace {

TEST(StickerFixtures, LoadWholeOrNotAtAll)
{
    int loaded = 0;
    for (const std::string& path : FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/paint/fuzz")) {
        CanvasRig rig({GT_FMT_ARGB4444, GT_FMT_RGB565, GT_FMT_AP88});
        rig.canvas->SetPixel(0xFFFF0000u, 3, 4);
        const std::vector<uint32_t> before = rig.Argb();
        LogCapture log;
        if (rig.canvas->LoadTga(path.c_str())) {
            ++loaded;
            EXPECT_EQ(rig.canvas->GetWidth(), 64) << path;
            EXPECT_STREQ(rig.canvas->GetFilename(), path.c_str());
        } else {
            EXPECT_EQ(rig.Argb(), before) << path;
            EXPECT_FALSE(log.Lines().empty()) << path;
        }
    }
    // The valid ones: the sticker, the packed stripes, grey and the two
    // colour-mapped pictures.
    EXPECT_EQ(loaded, 5);
}

} // namespace
