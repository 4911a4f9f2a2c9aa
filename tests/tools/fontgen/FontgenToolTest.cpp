#include "TempFolder.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>

using toolrun::ExpectOneLineError;
using toolrun::Listing;

namespace {

class FontgenTool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.Ok()); }
    std::string In(const std::string& name) const { return dir.File(name); }
    toolrun::Result Fontgen(const std::vector<std::string>& args, const toolrun::Options& o = {})
    {
        return toolrun::Run(VO_FONTGEN, args, o);
    }
    TempFolder dir;
};

TEST_F(FontgenTool, KeepsTheCommandLineContract)
{
    // Its one "number" is a font's size, small or large.
    toolrun::ExpectCommandLineContract(VO_FONTGEN, "fontgen",
                                       {{{"out", "Big", "medium"}, "not \"medium\""},
                                        {{"out", "Big", "12"}, "not \"12\""},
                                        {{"out", "Big"}, "Big has no size"}});
    ExpectOneLineError(Fontgen({}), 2, {"no output folder"});
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{});
}

// Names become file names in the output folder and nowhere else.
TEST_F(FontgenTool, RefusesNamesThatAreNotPlainFileNames)
{
    for (const char* name : {"../escape", "sub/font", ".hidden", "a\\b", ""}) {
        SCOPED_TRACE(name);
        ExpectOneLineError(Fontgen({In("out"), name, "small"}), 2, {"not a plain font name"});
    }
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{});
}

TEST_F(FontgenTool, CreatesTheFolderItIsGiven)
{
    const auto r = Fontgen({In("a/b/fonts"), "Tiny", "small", "Huge", "large"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Listing(In("a/b/fonts")),
              (std::set<std::string>{"Tiny.fnt", "Tiny_page.gti", "Huge.fnt", "Huge_page.gti"}));
    EXPECT_NE(toolrun::ReadAll(In("a/b/fonts/Tiny.fnt")).find("[Font]"), std::string::npos);
}

// A failing write leaves neither half the fonts nor the folders it made,
// and an earlier font of the same name as it was.
TEST_F(FontgenTool, FailedWritesLeaveNothingPartial)
{
    toolrun::Options limited;
    limited.fileLimit = 40000; // a small font page fits, a large one does not
    ExpectOneLineError(Fontgen({In("new/fonts")}, limited), 1, {"cannot be written", "File too large"});
    EXPECT_FALSE(toolrun::Exists(In("new")));

    ASSERT_EQ(Fontgen({In("fonts"), "Tiny", "small"}).status, 0);
    const std::string before = toolrun::ReadAll(In("fonts/Tiny.fnt"));
    ASSERT_TRUE(toolrun::WriteFile(In("fonts/other.txt"), "not a font"));
    ExpectOneLineError(Fontgen({In("fonts"), "Tiny", "small", "Huge", "large"}, limited), 1, {"File too large"});
    EXPECT_EQ(Listing(In("fonts")), (std::set<std::string>{"Tiny.fnt", "Tiny_page.gti", "other.txt"}));
    EXPECT_EQ(toolrun::ReadAll(In("fonts/Tiny.fnt")), before);
}

} // namespace
