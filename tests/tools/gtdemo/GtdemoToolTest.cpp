/*
 * Runs the gtdemo program and judges it from outside, by exit status, error text and the files it
 * leaves. A bad command line is expected to end with status 2, a run that cannot go on with status
 * 1. The tests that write frames take a TempFolder each and share no state.
 */
#include "TempFolder.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>

using toolrun::ExpectOneLineError;
using toolrun::Listing;

namespace {

TEST(GtdemoTool, KeepsTheCommandLineContract)
{
    toolrun::ExpectCommandLineContract(VO_GTDEMO, "gtdemo",
                                       {{{"--frames", "abc"}, "\"abc\""},
                                        {{"--frames", "0"}, "\"0\""},
                                        {{"--frames"}, "--frames needs a value"}});
    ExpectOneLineError(toolrun::Run(VO_GTDEMO, {"--driver", "../gtglide"}), 2, {"not a path"});
}

TEST(GtdemoTool, WithoutADisplaySaysSoAndNamesTheHeadlessOption)
{
    toolrun::Options noDisplay;
    noDisplay.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"VO_HEADLESS", ""}};
    ExpectOneLineError(toolrun::Run(VO_GTDEMO, {}, noDisplay), 1, {"no display", "--headless"});
}

TEST(GtdemoTool, WritesItsFramesIntoTheFolderItCreates)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    // Numbering starts at 000, so two frames end at gtdemo001.tga. The driver's name adds a parent
    // folder, so the tool has two levels to create.
    for (const char* driver : {"gtglide", "gthal"}) {
        SCOPED_TRACE(driver);
        const std::string out = dir.File(std::string(driver) + "/frames");
        const auto r = toolrun::Run(VO_GTDEMO, {"--headless", "--driver", driver, "--frames", "2", "--out", out});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Listing(out), (std::set<std::string>{"gtdemo000.tga", "gtdemo001.tga"}));
    }
}

TEST(GtdemoTool, FailedWritesLeaveNoFrames)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    toolrun::Options limited;
    limited.fileLimit = 100000;
    ExpectOneLineError(toolrun::Run(VO_GTDEMO, {"--headless", "--frames", "3", "--out", dir.File("frames")}, limited), 1,
                       {"gtdemo000.tga", "File too large"});
    // The parent is listed, so the frames folder must be gone too.
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{});
}

} // namespace
