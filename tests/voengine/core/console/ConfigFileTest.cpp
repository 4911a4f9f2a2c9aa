// Configuration files: line lists, sections, tokens and assignments.
#include "voengine/core/CoreTestKit.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "voengine/core/console/NfConfig.h"
#include "voengine/core/console/NfConfigString.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Binary mode leaves line ends as they are on disk, so the tests can tell "\r\n" from "\n".
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held. Binary mode again, so a "\r\n" in a test's text reaches the parser
// unchanged.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

} // namespace

TEST(VoConfig, TokensAreRunsBetweenDelimiters)
{
    TempFolder folder;
    const std::string path = folder.File("game.ini");
    WriteText(path, "health = 100\nsolo\nmass:(2.5, 3)\n\tgrade=7 ;comment\n");
    NfConfig config(path.c_str(), false);
    // A token past the last one is "", never null. The tab before "grade" is a delimiter and makes
    // no empty token 0, and the semicolon only separates: "comment" is simply token 2.
    const struct {
        const char* prefix;
        unsigned n;
        const char* token;
    } cases[] = {
        {"health", 0, "health"}, {"health", 1, "100"}, {"health", 2, ""}, {"solo", 1, ""},
        {"mass", 1, "2.5"},      {"mass", 2, "3"},     {"\tgrade", 1, "7"}, {"\tgrade", 2, "comment"},
    };
    for (const auto& c : cases) {
        // FindString takes a printf format, so the prefix goes in as an argument and not as the
        // format itself.
        NfConfigString* line = config.FindString("%s", c.prefix);
        ASSERT_NE(line, nullptr) << c.prefix;
        EXPECT_STREQ(line->GetToken(c.n), c.token) << c.prefix << " " << c.n;
    }
    // Two bars in a row count as one gap: the tokens are "a", "b" and "c", so number 2 is "c" and
    // not an empty text.
    EXPECT_STREQ(NfConfigString::GetToken("a|b||c", 2, "|"), "c");
    // Null text is allowed and reads as having no tokens.
    EXPECT_STREQ(NfConfigString::GetToken(nullptr, 0, "|"), "");
}

TEST(VoConfig, AssignmentsGroupBracketsAndBraces)
{
    TempFolder folder;
    const std::string path = folder.File("a.txt");
    WriteText(path, "size = (1 2) word\nx y = {a (b c)} z = last\nnone here\nleft=right\n");
    NfConfig config(path.c_str(), false);
    NfConfigString* size = config.FindString("size");
    ASSERT_NE(size, nullptr);
    // The flag picks the side: false gives the value, true the name. The value keeps its brackets
    // and ends with them, so "word" belongs to no assignment.
    EXPECT_STREQ(size->GetAssign(0, false), "(1 2)");
    EXPECT_STREQ(size->GetAssign(0, true), "size");
    // An assignment that does not exist is nullptr, where a missing token is "".
    EXPECT_EQ(size->GetAssign(1, false), nullptr);
    NfConfigString* two = config.FindString("x y");
    // The name is the single word just before the equals sign, so "x" is passed over.
    EXPECT_STREQ(two->GetAssign(0, true), "y");
    // The inner brackets are part of the group, which runs to its own closing brace. The next
    // assignment starts behind it, which is why "z" is number 1.
    EXPECT_STREQ(two->GetAssign(0, false), "{a (b c)}");
    EXPECT_STREQ(two->GetAssign(1, true), "z");
    EXPECT_STREQ(two->GetAssign(1, false), "last");
    EXPECT_EQ(config.FindString("none")->GetAssign(0, false), nullptr);
    NfConfigString* tight = config.FindString("left");
    EXPECT_STREQ(tight->GetAssign(0, true), "left");
    EXPECT_STREQ(tight->GetAssign(0, false), "right");
}

TEST(VoConfig, KeysAreReadOnlyFromTheSectionAskedFor)
{
    TempFolder folder;
    const std::string path = folder.File("game.ini");
    WriteText(path, "AcSpitfire:\nhealth = 100\nmass = 40\n\nAcStuka:\nhealth 80\ngrade = 3\n");
    NfConfig config(path.c_str(), false);
    // The section name is put together from its parts and matched without regard to case:
    // "acspitfire:" finds "AcSpitfire:".
    NfConfigString* spitfire = config.FindString("%s:", "acspitfire");
    ASSERT_NE(spitfire, nullptr);
    EXPECT_STREQ(config.FindStringOrNull("health", spitfire)->GetToken(1), "100");
    EXPECT_STREQ(config.FindStringOrNull("mass", spitfire)->GetToken(1), "40");
    // Only the Stuka has a grade: the Spitfire does not take it.
    NfConfigString* missing = config.FindStringOrNull("grade", spitfire);
    // A key that is not found gives an empty line instead of null, so a caller can ask for a token
    // without a check in between.
    EXPECT_STREQ(missing->GetString(), "");
    EXPECT_STREQ(missing->GetToken(1), "");
    NfConfigString* stuka = config.FindString("AcStuka:");
    // This section writes "health 80" without an equals sign; the token is the same, as both
    // characters are delimiters.
    EXPECT_STREQ(config.FindStringOrNull("health", stuka)->GetToken(1), "80");
    EXPECT_STREQ(config.FindStringOrNull("grade", stuka)->GetToken(1), "3");
    // Without a section the whole file is searched.
    EXPECT_STREQ(config.FindStringOrNull("grade", nullptr)->GetToken(1), "3");
    EXPECT_EQ(config.FindStringOrNull("nothing"), missing) << "one shared empty line";
    // Blanks around the line do not matter, but the colon has to be the last character and needs a
    // name before it.
    EXPECT_TRUE(NfConfig::IsSectionLine("  GuAxisBase:  "));
    EXPECT_FALSE(NfConfig::IsSectionLine("health: 100"));
    EXPECT_FALSE(NfConfig::IsSectionLine(":"));
}

TEST(VoConfig, SaveOnCloseDropsDuplicatesBlanksAndTheEmptyLine)
{
    TempFolder folder;
    const std::string path = folder.File("user.ini");
    WriteText(path, "bind 57 \"+jump\"\r\nbind 57 \"+jump\"\n   \n  indented\nsets a \"1\"\n");
    {
        // The second argument asks for the file to be written when the config goes. The inner
        // scope makes that happen before the file is read back.
        NfConfig config(path.c_str(), true);
        // A miss brings the shared empty line into being, and that line must not turn up in the
        // saved file.
        config.FindStringOrNull("nothing");
        config.AddString("sets b \"2\"");
        config.AddString("sets a"); // an existing line begins with it
    }
    // One of the two equal binds is gone, as are the blank line, the indent and the "\r". The line
    // "sets a" was not added because "sets a \"1\"" already begins with it.
    EXPECT_EQ(ReadText(path), "bind 57 \"+jump\"\nindented\nsets a \"1\"\nsets b \"2\"\n");

    const std::string copy = folder.File("copy.ini");
    NfConfig again(path.c_str(), false);
    again.AddString("   ");
    again.FindStringOrNull("nothing");
    // SaveAs writes the list as it stands. Here the blank line and the empty line both go out,
    // which gives the "   \n\n" at the end.
    ASSERT_TRUE(again.SaveAs(copy.c_str()));
    EXPECT_EQ(ReadText(copy), "bind 57 \"+jump\"\nindented\nsets a \"1\"\nsets b \"2\"\n   \n\n");
}

TEST(VoConfig, LinesAreFoundReplacedAndDeletedByPrefix)
{
    TempFolder folder;
    const std::string path = folder.File("user.ini");
    WriteText(path, "sets alpha \"1\"\nbind 1 a\nsets beta \"2\"\n");
    NfConfig config(path.c_str(), false);
    // The prefix is matched without case and the new text takes the old line's place, so the order
    // of the list is kept.
    config.ReplaceString("SETS BETA", "sets beta \"%d\"", 3);
    // No line begins with "sets gamma", so the new one goes to the end.
    config.ReplaceString("sets gamma", "sets gamma \"%s\"", "new");
    config.DelString("sets alpha");
    config.ReplaceString(config.FindString("bind"), "bind 2 b");
    // A null line means there is nothing to replace, and the text is appended. The cast is needed
    // to choose between the overloads for a line and for a prefix.
    config.ReplaceString(static_cast<NfConfigString*>(nullptr), "tail");
    std::vector<std::string> lines;
    for (NfConfigString* l = config.GetFirstString(); l; l = l->GetNext())
        lines.push_back(l->GetString());
    EXPECT_EQ(lines, (std::vector<std::string>{"bind 2 b", "sets beta \"3\"", "sets gamma \"new\"", "tail"}));
    // Text from a file is used verbatim, never as a format.
    WriteText(path, "name %s%n%d\n");
    NfConfig raw(path.c_str(), false);
    EXPECT_STREQ(raw.FindString("%s", "name")->GetString(), "name %s%n%d");
}

TEST(VoConfig, TokenResultsOutliveTheLinesAroundThem)
{
    TempFolder folder;
    const std::string path = folder.File("t.ini");
    WriteText(path, "a = 1\nb = 2\n");
    auto config = std::make_unique<NfConfig>(path.c_str(), false);
    // This result belongs to no line, while the one taken from the line "a" below lives only as
    // long as its config. That is why fromLine is checked before the reset and fromStatic after
    // it.
    const char* fromStatic = NfConfigString::GetToken("key = value", 1, " =");
    NfConfigString* a = config->FindString("a");
    const char* fromLine = a->GetToken(1);
    config->DelString("b");
    EXPECT_STREQ(fromLine, "1");
    config.reset();
    EXPECT_STREQ(fromStatic, "value") << "no line frees the static result";
}

TEST(VoConfig, AMissingFileReadsAsEmpty)
{
    TempFolder folder;
    NfConfig config(folder.File("none.ini").c_str(), false);
    EXPECT_EQ(config.FindString("x"), nullptr);
    NfConfigString* empty = config.FindStringOrNull("x");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty->GetToken(1), "");
    // Making a config on a path whose folder does not exist goes through quietly; the false from
    // Save is how the caller learns of it.
    NfConfig unwritable("/nonexistent/folder/x.ini", true);
    EXPECT_FALSE(unwritable.Save());
}

TEST(VoConfig, OverlongLinesAreSkippedWithOneLine)
{
    TempFolder folder;
    const std::string path = folder.File("long.ini");
    WriteText(path, "before 1\n" + std::string(3000, 'x') + "\nafter 2\n");
    // The capture has to be in place first, because the file is read while the config is being
    // constructed.
    LogCapture log;
    NfConfig config(path.c_str(), false);
    EXPECT_STREQ(config.FindStringOrNull("after")->GetToken(1), "2");
    // The long line is dropped whole. Had it been cut to length instead, a line beginning with "x"
    // would be found here.
    EXPECT_EQ(config.FindString("x"), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
}
