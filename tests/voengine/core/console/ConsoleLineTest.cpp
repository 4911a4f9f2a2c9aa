// The console's line splitter, as a table of lines and what they split into.
#include "voengine/core/console/NfConsoleLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the table. The word and the arguments are compared only when the result is kCommand,
// so the other rows may leave them null or empty.
struct LineCase {
    const char* line;
    NfConsoleLine::Result result;
    const char* word;
    std::vector<std::string> args;
};

} // namespace

// The word ends at a blank or an equals sign, but an argument keeps its equals sign: "set=a b" has
// two arguments and "set a=b" has one. A tab separates nothing. The number sign makes a comment
// only as the very first character of the line. At most 16 arguments fit, and an empty pair of
// quotes takes no place among them, so sixteen numbers followed by "" still pass.
TEST(VoConsoleLine, LinesSplitIntoAWordAndArguments)
{
    using R = NfConsoleLine;
    // An apostrophe stands for a double quote unless a backslash precedes it, so "it's" arrives
    // with a double quote and "it\'s" keeps its apostrophe. A backslash is special before a quote
    // or another backslash only, which leaves file paths as they are. Quotes hold blanks together
    // even when nothing else is inside, a missing end quote is taken at the end of the line, and
    // text stuck to a closing quote, like the d in "b c"d, is dropped.
    const LineCase cases[] = {
        {"set a b", R::kCommand, "set", {"a", "b"}},
        {"   set   a     b  ", R::kCommand, "set", {"a", "b"}},
        {"set", R::kCommand, "set", {}},
        {"set ", R::kCommand, "set", {}},
        {"set=a b", R::kCommand, "set", {"a", "b"}},
        {"set a=b", R::kCommand, "set", {"a=b"}},
        {"set\ta b", R::kCommand, "set\ta", {"b"}},
        {"", R::kNothing, nullptr, {}},
        {"      ", R::kNothing, nullptr, {}},
        {"# a comment", R::kNothing, nullptr, {}},
        {"#", R::kNothing, nullptr, {}},
        {"  # not a comment", R::kCommand, "#", {"not", "a", "comment"}},
        {"bind 57 \"say hello world\"", R::kCommand, "bind", {"57", "say hello world"}},
        {"set x \"\"", R::kCommand, "set", {"x"}},
        {"set x \"  padded \"", R::kCommand, "set", {"x", "  padded "}},
        {"set x \"   \"", R::kCommand, "set", {"x", "   "}},
        {"set x \" \"y", R::kCommand, "set", {"x", " "}},
        {"bind k \"say 'hi there'\"", R::kCommand, "bind", {"k", "say \"hi there\""}},
        {"say it's", R::kCommand, "say", {"it\"s"}},
        {"a'b c", R::kCommand, "a\"b", {"c"}},
        {"set a \"b c\"d e", R::kCommand, "set", {"a", "b c", "e"}},
        {"echo b\"c d\" e", R::kCommand, "echo", {"b\"c d", "e"}},
        {"echo \"unterminated text", R::kCommand, "echo", {"unterminated text"}},
        {"echo \"\"abc", R::kCommand, "echo", {"abc"}},
        {"exec Graphics\\Fonts\\x.txt", R::kCommand, "exec", {"Graphics\\Fonts\\x.txt"}},
        {"say it\\'s", R::kCommand, "say", {"it's"}},
        {"say \"a \\\"quoted\\\" word\"", R::kCommand, "say", {"a \"quoted\" word"}},
        {"say \"C:\\dir\\\\\"", R::kCommand, "say", {"C:\\dir\\"}},
        {"say \\\\\\'", R::kCommand, "say", {"\\'"}},
        {"w 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", R::kCommand, "w",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}},
        {"w 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", R::kTooManyArguments, "w", {}},
        {"w 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 \"\"", R::kCommand, "w",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}},
    };
    for (const LineCase& c : cases) {
        // A new object for each row, so no arguments of the row before can show up in this one.
        NfConsoleLine line;
        ASSERT_EQ(line.Parse(c.line), c.result) << c.line;
        if (c.result != R::kCommand)
            continue;
        EXPECT_STREQ(line.GetWord(), c.word) << c.line;
        std::vector<std::string> args;
        for (int i = 0; i < line.GetArgc(); ++i)
            args.push_back(line.GetArgv()[i]);
        EXPECT_EQ(args, c.args) << c.line;
    }
}

TEST(VoConsoleLine, QuotedTextsSplitBackUnchanged)
{
    // These are the texts that break without escaping: a value ending in a backslash would swallow
    // the closing quote, and an apostrophe would come back as a double quote. There is no empty
    // value, since empty quotes are not an argument and the count would be 1.
    for (const char* value : {"O'Neil", "say \"hi\"", "dir\\", "a\\\"b", "a\\\\'b", "plain", "two words",
                              "'single' and \"double\"", "\\\\server\\share\\", "100%", "  x", " ", "   ",
                              " \"lead\" "}) {
        // Room for the longest value with each character escaped, the two quotes and the end; a
        // cut text could not split back unchanged.
        char quoted[256];
        NfConsoleLine::Quote(value, quoted, int(sizeof quoted));
        NfConsoleLine line;
        ASSERT_EQ(line.Parse((std::string("sets name ") + quoted).c_str()), NfConsoleLine::kCommand) << value;
        ASSERT_EQ(line.GetArgc(), 2) << value << " as " << quoted;
        EXPECT_STREQ(line.GetArgv()[1], value) << quoted;
    }
}

TEST(VoConsoleLine, OverlongLinesAreCut)
{
    NfConsoleLine line;
    const std::string text = "say " + std::string(2000, 'x');
    ASSERT_EQ(line.Parse(text.c_str()), NfConsoleLine::kCommand);
    // The line is cut to kMaxLine characters and still counts as a command. "say " takes four of
    // them, and the rest are left for the argument.
    EXPECT_EQ(std::string(line.GetArgv()[0]).size(), size_t(NfConsoleLine::kMaxLine - 4));
}

// A quoted text cut by the buffer keeps its end inside the buffer: what is
// written is the longest start that fits, ended by a zero.
TEST(VoConsoleLine, QuoteNeverWritesPastItsBuffer)
{
    // The whole result is seven characters and a zero, so size 8 is the first that holds it. With
    // size 5 the cut falls between the backslash and the apostrophe it belongs to.
    const struct {
        int size;
        const char* out;
    } cases[] = {
        {1, ""}, {2, "\""}, {5, "\"it\\"}, {6, "\"it\\'"}, {7, "\"it\\'s"}, {8, "\"it\\'s\""}, {9, "\"it\\'s\""},
    };
    for (const auto& c : cases) {
        // One character more than Quote is told about; it must still be there afterwards.
        std::vector<char> buffer(size_t(c.size) + 1, '#');
        NfConsoleLine::Quote("it's", buffer.data(), c.size);
        EXPECT_STREQ(buffer.data(), c.out) << c.size;
        EXPECT_EQ(buffer[size_t(c.size)], '#') << "one past the buffer, size " << c.size;
    }
    char untouched = '#';
    // With no room at all, not even the closing zero is written.
    NfConsoleLine::Quote("x", &untouched, 0);
    EXPECT_EQ(untouched, '#');
}
