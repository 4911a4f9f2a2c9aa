#include "TempFolder.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>

using toolrun::ExpectOneLineError;
using toolrun::Listing;

namespace {

// housegen takes no numbers; its checks are help, options, arguments and a
// failing write. (A whole run is what the build does to make the demo data.)
TEST(HousegenTool, KeepsTheCommandLineContractAndWritesNothingForIt)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    toolrun::ExpectCommandLineContract(VO_HOUSEGEN, "housegen", {});
    ExpectOneLineError(toolrun::Run(VO_HOUSEGEN, {}), 2, {"no output folder"});
    ExpectOneLineError(toolrun::Run(VO_HOUSEGEN, {dir.File("a"), dir.File("b")}), 2, {"unexpected argument", "/b"});
    // Help is only help: no folder named after it, nor any other.
    EXPECT_EQ(toolrun::Run(VO_HOUSEGEN, {dir.File("x"), "--help"}).status, 0);
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{});
}

TEST(HousegenTool, FailedWritesLeaveNothingPartial)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    toolrun::Options limited;
    limited.fileLimit = 20000;
    ExpectOneLineError(toolrun::Run(VO_HOUSEGEN, {dir.File("stage/demo")}, limited), 1,
                       {"stage/demo/Game/Worlds/Dogfights/Textures", "File too large"});
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{});

    // Into a folder that holds other files: they stay, nothing is added.
    ASSERT_TRUE(toolrun::WriteFile(dir.File("keep.txt"), "mine"));
    ExpectOneLineError(toolrun::Run(VO_HOUSEGEN, {dir.Path()}, limited), 1, {"File too large"});
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"keep.txt"});
}

} // namespace
