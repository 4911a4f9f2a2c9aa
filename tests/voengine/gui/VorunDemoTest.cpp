// vorun's console command "gui_demo" run as a program, headless: the
// dialog opens centred over the frame and the keyboard closes it again
// (Tab to the name field, Escape released there).
#include "TempFolder.h"
#include "drivers/DriverTestUtil.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

#ifdef VO_VORUN

namespace {

// A data root of the generated front-end package, fonts and window art,
// and with models the demo package too.
enum class Models { Without, With };
void MakeDataRoot(const TempFolder& root, Models models = Models::Without)
{
    for (const char* name : {"frontend.kp", "Graphics", "demo.kp"}) {
        if (models == Models::Without && std::string(name) == "demo.kp")
            continue;
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), root.File(name).c_str()), 0);
    }
    const std::string list = models == Models::With ? "frontend.kp\ndemo.kp\n" : "frontend.kp\n";
    ASSERT_NE(root.Write("Packlist.ini", std::vector<unsigned char>(list.begin(), list.end())), "");
}

// The frame after a few frames with the dialog opened, and the input.
std::vector<uint32_t> Shot(const TempFolder& root, const char* input)
{
    const std::string shot = root.File("shot.tga");
    std::vector<std::string> args = {"--data",       root.Path(), "--headless", "--driver", "gthal",
                                     "--frames",     "3",         "--step",     "20",       "--no-console",
                                     "--splash",     "none",      "--shot",     shot};
    if (input) {
        args.push_back("--input");
        args.push_back(input);
    }
    args.push_back("gui_demo");
    const toolrun::Result r = toolrun::Run(VO_VORUN, args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    EXPECT_TRUE(drivertest::ReadTga(shot, frame, &w, &h));
    EXPECT_EQ(w, 640);
    return frame;
}

} // namespace

TEST(VorunGuiDemo, OpensCentredAndClosesFromTheKeyboard)
{
    TempFolder root;
    ASSERT_TRUE(root.Ok());
    MakeDataRoot(root);
    // The dialog (outer 480 x 377) is centred: its caption band covers
    // (100, 60); without it the frame there stays black.
    const std::vector<uint32_t> open = Shot(root, nullptr);
    ASSERT_EQ(open.size(), 640u * 480u);
    EXPECT_NE(open[60 * 640 + 100] & 0xFFFFFFu, 0u) << "the dialog's caption";
    EXPECT_EQ(open[30 * 640 + 40] & 0xFFFFFFu, 0u) << "outside the dialog";
    const std::vector<uint32_t> closed = Shot(root, "press Tab; key Escape down; key Escape up");
    ASSERT_EQ(closed.size(), 640u * 480u);
    EXPECT_EQ(closed[60 * 640 + 100] & 0xFFFFFFu, 0u) << "Escape in the name field closed it";
}

// The scene view shows an aircraft of the demo data: the view's box is
// lit where the model stands, as its golden image shows it, and black
// without the model's package.
TEST(VorunGuiDemo, TheSceneViewShowsAnAircraft)
{
    TempFolder bare, full;
    ASSERT_TRUE(bare.Ok() && full.Ok());
    MakeDataRoot(bare);
    MakeDataRoot(full, Models::With);
    const std::vector<uint32_t> without = Shot(bare, nullptr);
    const std::vector<uint32_t> with = Shot(full, nullptr);
    ASSERT_EQ(without.size(), 640u * 480u);
    ASSERT_EQ(with.size(), without.size());
    // Inside the view's frame (the dialog centred as above).
    size_t lit = 0, litWithout = 0;
    for (int y = 252; y < 296; ++y)
        for (int x = 400; x < 540; ++x) {
            lit += (with[size_t(y) * 640 + size_t(x)] & 0xFFFFFFu) != 0;
            litWithout += (without[size_t(y) * 640 + size_t(x)] & 0xFFFFFFu) != 0;
        }
    EXPECT_EQ(litWithout, 0u);
    EXPECT_GT(lit, 300u);
    // And it is the aircraft, turned and lit as the view shows it.
    EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "scene_view_gthal", with.data() + 252 * 640 + 400, 640, 140,
                                        44, 3, 20),
              "");
}

// The view's aircraft is whole, fitted to the view: none of it on the
// view's edge (it stood so near that its wings and tail ran off it), and
// it fills a good part of the view's height, the way it binds here.
TEST(VorunGuiDemo, TheSceneViewShowsTheWholeAircraftFittedToIt)
{
    TempFolder full;
    ASSERT_TRUE(full.Ok());
    MakeDataRoot(full, Models::With);
    const std::vector<uint32_t> shot = Shot(full, nullptr);
    ASSERT_EQ(shot.size(), 640u * 480u);
    // Inside the view's frame, the dialog centred as above.
    constexpr int kX0 = 397, kY0 = 248, kX1 = 543, kY1 = 298;
    constexpr int kLit = 24;
    int x0 = kX1, y0 = kY1, x1 = kX0 - 1, y1 = kY0 - 1;
    for (int y = kY0; y < kY1; ++y)
        for (int x = kX0; x < kX1; ++x) {
            const uint32_t p = shot[size_t(y) * 640 + size_t(x)];
            if (int((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3 > kLit)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    ASSERT_LE(x0, x1) << "no aircraft";
    EXPECT_GT(x0, kX0) << "off the view's left edge";
    EXPECT_GT(y0, kY0) << "off its top";
    EXPECT_LT(x1, kX1 - 1) << "off its right edge";
    EXPECT_LT(y1, kY1 - 1) << "off its bottom";
    EXPECT_GE(y1 - y0 + 1, (kY1 - kY0) * 6 / 10) << "small in the view";
}

#endif
