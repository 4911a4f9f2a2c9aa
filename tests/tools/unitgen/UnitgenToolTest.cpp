/*
 * Runs the unitgen program on a scratch folder and judges it by its exit status, its error line
 * and a listing of the folder afterwards. The tests go from refused command lines through a full
 * run to runs whose writes fail. The listing shows what each case left on disk.
 */
#include "TempFolder.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>

using toolrun::ExpectOneLineError;
using toolrun::Listing;

namespace {

TEST(UnitgenTool, KeepsTheCommandLineContractAndWritesNothingForIt)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    toolrun::ExpectCommandLineContract(VO_UNITGEN, "unitgen", {});
    ExpectOneLineError(toolrun::Run(VO_UNITGEN, {}), 2, {"no output folder"});
    ExpectOneLineError(toolrun::Run(VO_UNITGEN, {dir.File("a"), dir.File("b")}), 2, {"unexpected argument", "/b"});
    // --help wins even after an output folder: status 0, and nothing is written to x, as the empty
    // listing below shows.
    EXPECT_EQ(toolrun::Run(VO_UNITGEN, {dir.File("x"), "--help"}).status, 0);
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{});
}

TEST(UnitgenTool, WritesTheUnitsBesideWhatTheFolderHolds)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    // Put there before the run, so its survival shows that the tool adds to a folder in use.
    ASSERT_TRUE(toolrun::WriteFile(dir.File("keep.txt"), "mine"));
    EXPECT_EQ(toolrun::Run(VO_UNITGEN, {dir.Path()}).status, 0);
    const std::set<std::string> files = Listing(dir.Path());
    EXPECT_EQ(files.count("keep.txt"), 1u);
    for (const char* type : {"GuChurchill", "GuGunEmplacement", "GuM20AA", "GuTiger"}) {
        const std::string folder = std::string("Graphics/Models/") + type + "/";
        EXPECT_EQ(files.count(folder + type + ".ekf"), 1u) << type;
        EXPECT_EQ(files.count(folder + "Textures/" + type + "shadow.gti"), 1u) << type;
        EXPECT_EQ(files.count(folder + "Textures/" + type + "_hull.gti"), 1u) << type;
    }
    EXPECT_EQ(files.count("Graphics/Effects/Objects/Muzzleflames/Muzzleflames.ekf"), 1u);
}

TEST(UnitgenTool, FailedWritesLeaveNothingPartial)
{
    TempFolder dir;
    ASSERT_TRUE(dir.Ok());
    toolrun::Options limited;
    limited.fileLimit = 20000;
    // The error has to name GuTiger's Textures folder, so a change to the limit or to the
    // generated sizes can move the failure elsewhere.
    ExpectOneLineError(toolrun::Run(VO_UNITGEN, {dir.File("stage/demo")}, limited), 1,
                       {"stage/demo/Graphics/Models/GuTiger/Textures", "File too large"});
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{});
    ASSERT_TRUE(toolrun::WriteFile(dir.File("keep.txt"), "mine"));
    // Here the folder already holds a file, so the cleanup must take away only what the run itself
    // wrote.
    ExpectOneLineError(toolrun::Run(VO_UNITGEN, {dir.Path()}, limited), 1, {"File too large"});
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"keep.txt"});
}

} // namespace
