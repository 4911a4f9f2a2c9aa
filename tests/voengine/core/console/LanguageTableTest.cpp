// The language table: ".loc" files, their escapes and their faults.
#include "voengine/core/CoreTestKit.h"
#include "platform/ScratchDir.h"
#include "voengine/core/console/NfZone.h"

#include <gtest/gtest.h>

#include <memory>

using coretest::ConsoleLines;
using coretest::ConsoleShows;
using coretest::TestMain;

namespace {

// Most tests write a small text file to a scratch directory, load it through the zone of a fresh
// TestMain, then check the texts GetText returns and the lines the load printed to the console.
// The last test loads the English table from the content directory instead. Load and Shows both go
// through main, so they work only between SetUp and TearDown.
class VoLanguageTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once and the test body is not run; main is then
        // still null, which TearDown accepts.
        ASSERT_TRUE(dir.Ok());
        main.reset(new TestMain);
    }
    void TearDown() override { main.reset(); }

    // A second call refills the same zone, so a reference from an earlier call sees the new texts.
    // The result of the load is not checked, because some tests pass faulty files on purpose.
    NfZone& Load(const std::string& text)
    {
        // EXPECT is needed because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(ScratchDir::Write("lang.loc", text));
        main->GetZone().Load("lang.loc");
        return main->GetZone();
    }
    bool Shows(const std::string& text) { return ConsoleShows(main->GetConsole(), text); }

    ScratchDir dir;
    std::unique_ptr<TestMain> main;
};

} // namespace

TEST_F(VoLanguageTable, TheLargestIndexSizesTheTable)
{
    NfZone& zone = Load("; the English texts\n"
                        "# another comment\n"
                        "\n"
                        "0 \"Zero\"\n"
                        "  300\t\"Three hundred\" trailing words\n"
                        "\t7 \"Seven\"\n");
    // The highest index is 300 and index 0 takes a slot too, hence 301.
    EXPECT_EQ(zone.GetCount(), 301u);
    EXPECT_STREQ(zone.GetText(0), "Zero");
    EXPECT_STREQ(zone.GetText(300), "Three hundred");
    EXPECT_STREQ(zone.GetText(7), "Seven");
    // Gaps inside the table (1, 6, 299), the index just past its end (301) and a negative index
    // give the same placeholder.
    for (int missing : {1, 6, 299, 301, -1})
        EXPECT_STREQ(zone.GetText(missing), "---------") << missing;
    EXPECT_TRUE(Shows("Zone loaded: lang.loc"));
    // "alloc" counts slots, gaps included, while "loaded" counts the three texts found.
    EXPECT_TRUE(Shows("  alloc : 301"));
    EXPECT_TRUE(Shows("  loaded: 3"));
    EXPECT_TRUE(Shows("  failed: 0"));
}

TEST_F(VoLanguageTable, EscapesAndColourCodes)
{
    // The doubled backslashes put a single one in the file, so the loader does the unescaping. The
    // fourth literal is split after \xa4 because a hex escape would take the following 3 as
    // another digit.
    NfZone& zone = Load("1 \"two\\nlines\\tand\\rreturn\"\n"
                        "2 \"say \\\"hi\\\" now\"\n"
                        "3 \"odd \\q escape \\\\ pair\"\n"
                        "4 \"\x01red\x07 and \xa4" "3grey\"\n"
                        "5 \"100% sure\"\n");
    EXPECT_STREQ(zone.GetText(1), "two\nlines\tand\rreturn");
    EXPECT_STREQ(zone.GetText(2), "say hi now") << "backslash-quote is dropped and does not end the text";
    // An unknown escape loses both its characters, and so does a double backslash; the blanks on
    // either side remain, giving two in a row.
    EXPECT_STREQ(zone.GetText(3), "odd  escape  pair");
    EXPECT_STREQ(zone.GetText(4), "\x01red\x07 and \xa4" "3grey");
    EXPECT_STREQ(zone.GetText(5), "100% sure");
}

TEST_F(VoLanguageTable, FaultyLinesAreReportedAndSkipped)
{
    NfZone& zone = Load("1 \"first\"\n"                 // line 1
                        "1 \"second\"\n"                // 2: duplicate
                        "2 \"no closing quote\n"        // 3
                        "3 no quotes at all\n"          // 4
                        "4\"no blank\"\n"              // 5
                        "four \"not a number\"\n"       // 6
                        "4000000000 \"huge index\"\n"   // 7
                        "-1 \"negative\"\n"             // 8
                        "5 \"fine\"\n");                // 9
    // Index 5 is the largest one accepted, so the table has slots 0 to 5.
    EXPECT_EQ(zone.GetCount(), 6u) << "neither the huge nor the negative index sizes the table";
    EXPECT_STREQ(zone.GetText(1), "first") << "the first of two stays";
    EXPECT_STREQ(zone.GetText(5), "fine");
    // The number in brackets is the line in the file, counted from 1.
    EXPECT_TRUE(Shows("Zone error(2): duplicate string"));
    // The same message covers a missing closing quote, no quotes, no blank after the number and a
    // number that cannot be read, not just length.
    EXPECT_TRUE(Shows("Zone error(3): too long line"));
    EXPECT_TRUE(Shows("Zone error(4): too long line"));
    EXPECT_TRUE(Shows("Zone error(5): too long line"));
    EXPECT_TRUE(Shows("Zone error(6): too long line"));
    // 4000000000 does not fit a signed 32-bit integer, whose maximum is 2147483647.
    EXPECT_TRUE(Shows("Zone error(7): out of range"));
    EXPECT_TRUE(Shows("Zone error(8): out of range"));
    EXPECT_TRUE(Shows("  loaded: 2"));
    // Seven failed and two loaded account for all nine lines: a fault costs its own line and
    // loading goes on.
    EXPECT_TRUE(Shows("  failed: 7"));
}

TEST_F(VoLanguageTable, OverlongLinesAndBinaryGarbageFailCleanly)
{
    std::string text = "1 \"" + std::string(5000, 'x') + "\"\n";
    // The explicit length of 13 keeps the zero byte and what follows it. Without it the string
    // would end after two bytes, and the next entry would join the garbage on one line.
    text += std::string("\xff\xfe\x00\x01 garbage\n", 13);
    text += "2 \"after\"\n";
    NfZone& zone = Load(text);
    // An overlong text is dropped whole, not stored cut short.
    EXPECT_STREQ(zone.GetText(1), "---------");
    EXPECT_STREQ(zone.GetText(2), "after");
    EXPECT_TRUE(Shows("Zone error(1): too long line"));
    EXPECT_TRUE(Shows("Zone error(2): too long line"));
}

TEST_F(VoLanguageTable, AMissingFileEmptiesTheTable)
{
    NfZone& zone = Load("3 \"three\"\n");
    ASSERT_EQ(zone.GetCount(), 4u);
    // A failed load does not keep the old table: its four slots are gone.
    EXPECT_FALSE(zone.Load("none.loc"));
    EXPECT_EQ(zone.GetCount(), 0u);
    EXPECT_TRUE(Shows("Zone error: Invalid zone file"));
    Load("3 \"three\"\n");
    // A null path counts as success and just empties the table.
    EXPECT_TRUE(zone.Load(nullptr));
    EXPECT_EQ(zone.GetCount(), 0u);
    // The static form takes the zone as a pointer and answers a null one with the placeholder.
    EXPECT_STREQ(NfZone::GetText(nullptr, 0), "---------");
}

// The leak checker holds this to releasing the loaded texts.
TEST_F(VoLanguageTable, ClearingALoadedTableReleasesItsTexts)
{
    NfZone& zone = Load("1 \"one\"\n2 \"two\"\n");
    ASSERT_EQ(zone.GetCount(), 3u);
    zone.Clear();
    EXPECT_EQ(zone.GetCount(), 0u);
    EXPECT_STREQ(zone.GetText(1), "---------");
    // A cleared zone can be loaded again.
    Load("1 \"again\"\n");
    EXPECT_STREQ(zone.GetText(1), "again");
}

TEST_F(VoLanguageTable, TheEnglishTableHoldsEveryNumberedText)
{
    const std::string path = std::string(VO_CONTENT_DIR) + "/text/english.loc.txt";
    NfZone& zone = main->GetZone();
    ASSERT_TRUE(zone.Load(path.c_str())) << path;
    EXPECT_TRUE(Shows("  failed: 0"));
    // These numbers must have a text in the English table; a gap would show up as the placeholder.
    for (int n : {92, 270, 271, 272, 273, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 291, 292, 293})
        EXPECT_STRNE(zone.GetText(n), "---------") << n;
}
