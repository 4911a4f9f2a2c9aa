// guigen as a program: its command line, the textures the toolkit names at
// the sizes its drawing relies on, and that a failed run leaves nothing.
#include "TempFolder.h"
#include "ek/render/image/GtImage.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>

using toolrun::ExpectOneLineError;
using toolrun::Listing;

TEST(GuigenTool, KeepsTheCommandLineContract)
{
    toolrun::ExpectCommandLineContract(VO_GUIGEN, "guigen", {});
    ExpectOneLineError(toolrun::Run(VO_GUIGEN, {}), 2, {"no output folder"});
    ExpectOneLineError(toolrun::Run(VO_GUIGEN, {"a", "b"}), 2, {"one output folder"});
}

TEST(GuigenTool, WritesEveryWindowTextureTheToolkitNames)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    const toolrun::Result r = toolrun::Run(VO_GUIGEN, {dir.File("Window")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::set<std::string> files = Listing(dir.File("Window"));
    const char* const names[] = {
        "frame_top",         "frame_topleft",      "frame_topright",       "frame_low",           "frame_lowleft",
        "frame_lowright",    "frame_left",         "frame_right",          "window_top",          "window_topleft",
        "window_topright",   "window_low",         "window_lowleft",       "window_lowright",     "window_left",
        "window_right",      "button_left",        "button_middle",        "button_right",        "button_pushed_left",
        "button_pushed_middle", "button_pushed_right", "checkbox_uncheck", "checkbox_check",      "scrollbarmarker",
        "scroll_left",       "scroll_right",       "scrollbar_horiz",      "scrollbarmarker_2",   "scroll_up",
        "scroll_down",       "scrollbar_vert",     "flap_left",            "flap_middle",         "flap_right",
        "flap_disabled_left", "flap_disabled_middle", "flap_disabled_right", "flap_end_left",     "flap_end_right",
        "listbox_bar",       "digits",             "scorebar_pos",         "scorebar_neg",        "scorebar_end",
        "calcbar_pos",       "calcbar_neg"};
    for (const char* name : names)
        EXPECT_TRUE(files.count(std::string(name) + ".gti")) << name;
    EXPECT_EQ(files.size(), sizeof names / sizeof names[0]);

    // Every frame corner takes the top-left corner's size; the digits hold
    // eleven glyphs at an 11-pixel pitch; a score bar reaches from 9 left of
    // a 7-wheel counter to its end piece, a sum bar over a whole score row.
    struct Size {
        const char* name;
        int w, h;
    } sizes[] = {{"frame_topleft", 12, 32}, {"frame_lowleft", 12, 32}, {"frame_lowright", 12, 32},
                 {"window_lowright", 5, 5}, {"digits", 16, 121},        {"listbox_bar", 32, 12},
                 {"scorebar_pos", 64, 12},  {"scorebar_neg", 64, 12},   {"scorebar_end", 6, 12},
                 {"calcbar_pos", 132, 17},  {"calcbar_neg", 132, 17}};
    for (const Size& s : sizes) {
        GtImage image;
        ASSERT_TRUE(image.LoadAs(dir.File(std::string("Window/") + s.name + ".gti").c_str(), GT_FMT_ARGB8888, false, true))
            << s.name;
        EXPECT_EQ(image.GetWidth(), s.w) << s.name;
        EXPECT_EQ(image.GetHeight(), s.h) << s.name;
    }
}

TEST(GuigenTool, AFailedRunLeavesNothing)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    toolrun::Options limited;
    limited.fileLimit = 200; // the first texture already does not fit
    const toolrun::Result r = toolrun::Run(VO_GUIGEN, {dir.File("out")}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{});
}
