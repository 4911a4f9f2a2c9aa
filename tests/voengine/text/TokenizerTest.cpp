/*
 * Runs the tokenizer over short texts with hand-made rule sets and compares codes, line numbers,
 * collected text and log messages. A rule may switch to another set, so most tests share a small
 * language of three sets that lead into each other. The tokenizer does its work while it is
 * constructed, so each test reads the token list and the log straight afterwards.
 */
#include "voengine/text/LexRule.h"
#include "voengine/text/TextLog.h"
#include "voengine/text/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Tok {
    int code;
    int line;
    std::string text;
    bool operator==(const Tok& o) const { return code == o.code && line == o.line && text == o.text; }
};

// GoogleTest prints a failed comparison through this operator, so a mismatch shows the tokens
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Tok& t)
{
    return os << "{" << t.code << ", " << t.line << ", \"" << t.text << "\"}";
}

std::vector<Tok> Tokens(const Tokenizer& t)
{
    std::vector<Tok> out;
    // A token without text is shown as "(null)", because a std::string must not be built from a
    // null pointer.
    for (const Token* k = t.GetFirst(); k; k = k->GetNext())
        out.push_back({k->GetCode(), k->GetLine(), k->GetText() ? k->GetText() : "(null)"});
    return out;
}

// Words, numbers, quoted strings with one escape, and comments from "#" to
// the end of the line: enough states to show every flag at work.
class SmallLanguage {
public:
    // The sets refer to each other by address, which works because all three members exist before
    // the constructor body runs. A copy of the object would still lead into the sets of the first
    // one.
    SmallLanguage()
    {
        main.AddRule(1000, "#", nullptr, LEX_SKIP, &comment);
        main.AddRule(1000, "\"", nullptr, LEX_SKIP, &quoted);
        // Must stand before the word rule, since the first match wins. In "pi pix" the look-ahead
        // accepts the space after "pi" without consuming it, but refuses the "x", so "pix" falls
        // through to the word rule.
        main.AddRule(3, "pi!$[a-z]", "3.14", 0, nullptr);
        main.AddRule(1, "[a-z][a-z]+", nullptr, 0, nullptr);
        main.AddRule(2, "[0-9][0-9]+", nullptr, 0, nullptr);
        main.AddRule(1000, " ", nullptr, LEX_SKIP, nullptr);
        main.AddRule(1000, "\n", nullptr, LEX_SKIP | LEX_NEWLINE, nullptr);
        // The pattern is an escaped backslash and an "n", two characters of text that become one
        // newline in the token. It must come before "?", which would take the backslash alone, and
        // it counts no line because the text holds no real newline.
        quoted.AddRule(4, "\\\\n", "\n", LEX_CONTINUE, nullptr);
        // The quote is left out of the text but ends the token, as this rule has no LEX_CONTINUE.
        quoted.AddRule(4, "\"", nullptr, LEX_SKIP, &main);
        quoted.AddRule(4, "\n", nullptr, LEX_CONTINUE | LEX_NEWLINE, nullptr);
        quoted.AddRule(4, "?", nullptr, LEX_CONTINUE, nullptr);
        comment.AddRule(5, "\n", nullptr, LEX_SKIP | LEX_NEWLINE, &main);
        comment.AddRule(5, "?", nullptr, LEX_CONTINUE | LEX_SKIP, nullptr);
    }
    LexRuleSet main, quoted, comment;
};

TEST(Tokenizer, CutsTextByRuleOrderAndCountsLines)
{
    SmallLanguage lang;
    TextLog log;
    Tokenizer t("abc 12\n\"x\\ny\" # note\nq", &log, &lang.main);
    EXPECT_FALSE(log.IsError()) << log.GetText();
    const std::vector<Tok> expected{{1, 1, "abc"}, {2, 1, "12"}, {4, 2, "x\ny"}, {1, 3, "q"}};
    EXPECT_EQ(Tokens(t), expected);
    EXPECT_EQ(t.GetCount(), 4);
    EXPECT_EQ(t.GetLast()->GetText(), std::string("q"));
    EXPECT_EQ(t.GetLast()->GetPrev()->GetCode(), 4);
}

TEST(Tokenizer, ReplacementIsCollectedWhateverItsLength)
{
    SmallLanguage lang;
    TextLog log;
    Tokenizer t("pi pix", &log, &lang.main);
    const std::vector<Tok> expected{{3, 1, "3.14"}, {1, 1, "pix"}};
    EXPECT_EQ(Tokens(t), expected);
}

TEST(Tokenizer, TokenEndedByNewlineRuleCarriesNextLine)
{
    // A string that spans lines ends on the line of its closing quote; a
    // token whose ending rule counts a line carries the line after it.
    LexRuleSet lines;
    lines.AddRule(9, "*\n", nullptr, LEX_NEWLINE, nullptr);
    TextLog log;
    Tokenizer t("one\ntwo\n", &log, &lines);
    const std::vector<Tok> expected{{9, 2, "one\n"}, {9, 3, "two\n"}};
    EXPECT_EQ(Tokens(t), expected);
    EXPECT_FALSE(log.IsError());

    SmallLanguage lang;
    Tokenizer s("\"a\nb\nc\"", &log, &lang.main);
    const std::vector<Tok> string{{4, 3, "a\nb\nc"}};
    EXPECT_EQ(Tokens(s), string);
}

TEST(Tokenizer, LineSplittingNeedsTheFinalNewline)
{
    LexRuleSet lines;
    lines.AddRule(0, "*\n", nullptr, LEX_NEWLINE, nullptr);
    TextLog log;
    Tokenizer t("first\nsecond\nrest", &log, &lines);
    EXPECT_EQ(t.GetCount(), 2);
    EXPECT_TRUE(log.IsError());
    EXPECT_STREQ(log.GetText(), "[  3] Syntax error: Unknown character.\n");
}

struct ErrorCase {
    const char* text;
    const char* message; // "" for none
    int tokens;
};

TEST(Tokenizer, ErrorsAreReportedWithTheirLine)
{
    const ErrorCase cases[] = {
        {"", "", 0},
        {"   \n  \n", "", 0},                 // skipped characters only
        {"# a comment\n", "", 0},             // back in the main set
        {"ab\n\"open", "[***] Syntax error: Unexpected end of file.\n", 1},
        {"ab\n# unterminated", "[  2] Syntax error: Unknown character.\n", 1},
        {"ab \"", "[  1] Syntax error: Unknown character.\n", 1}, // ends in another set, nothing collected
        {"ab\ncd %x", "[  2] Syntax error: Unknown character.\n", 2},
        {"\n\n\n\n\n\n\n\n\n\n\n\n1234\n!", "[ 14] Syntax error: Unknown character.\n", 1},
    };
    SmallLanguage lang;
    for (const ErrorCase& c : cases) {
        TextLog log;
        Tokenizer t(c.text, &log, &lang.main);
        EXPECT_STREQ(log.GetText(), c.message) << c.text;
        EXPECT_EQ(log.IsError(), *c.message != '\0') << c.text;
        EXPECT_EQ(t.GetCount(), c.tokens) << c.text;
    }
}

TEST(Tokenizer, PatternErrorIsReportedOnlyWhenNothingMatched)
{
    LexRuleSet set;
    set.AddRule(1, "a", nullptr, 0, nullptr);
    set.AddRule(2, "[q-b]", nullptr, 0, nullptr);
    TextLog log;
    // Rule 1 takes every "a", so the bad range in rule 2 is not reached. In "ab" below, the "b"
    // gets that far, and the matcher's message replaces the usual syntax error.
    Tokenizer ok("aaa", &log, &set);
    EXPECT_FALSE(log.IsError());
    EXPECT_EQ(ok.GetCount(), 3);

    Tokenizer bad("ab", &log, &set);
    EXPECT_TRUE(log.IsError());
    EXPECT_STREQ(log.GetText(), "[  1] Pattern error: PV002: Invalid character range specified\n");
    EXPECT_EQ(bad.GetCount(), 1);
}

TEST(Tokenizer, NullTextOrSetMakesNothing)
{
    SmallLanguage lang;
    TextLog log;
    Tokenizer a(static_cast<const char*>(nullptr), &log, &lang.main);
    Tokenizer b("abc", &log, nullptr);
    EXPECT_EQ(a.GetFirst(), nullptr);
    EXPECT_EQ(b.GetFirst(), nullptr);
    EXPECT_FALSE(log.IsError());
    // Without a log the tokens still come.
    Tokenizer c("abc %", nullptr, &lang.main);
    EXPECT_EQ(c.GetCount(), 1);
}
} // namespace
