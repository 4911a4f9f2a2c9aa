#include "voengine/text/LexRule.h"
#include "voengine/text/PatternMatcher.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
const unsigned char* U(const char* s)
{
    return reinterpret_cast<const unsigned char*>(s);
}

// Characters matched, or -1 when the pattern does not match.
int Matched(PatternMatcher& m, const char* pattern, const char* text)
{
    const unsigned char* end = m.MatchPattern(pattern, U(text));
    return end ? static_cast<int>(end - U(text)) : -1;
}

struct Case {
    const char* pattern;
    const char* text;
    int matched;
};

const Case kCases[] = {
    // Plain characters and escapes.
    {"<<", "<<=", 2},
    {"<<", "<=", -1},
    {"\\*/", "*/x", 2},
    {"/\\*", "/*", 2},
    {"\\!=", "!=", 2},
    {"\\n", "\n", 1},
    {"\\t", "\t", 1},
    {".", "x", -1}, // a point is a point, not any character
    {".", ".", 1},
    {"-", "-", 1},
    // Sets, ranges and repetition.
    {"[0-9][0-9]+.[0-9]+", "12.5", 4},
    {"[0-9][0-9]+.[0-9]+", "12.", 3},
    {"[0-9][0-9]+.[0-9]+", "12;", -1},
    {"[0-9][0-9]+.[0-9]+", "12", -1},
    {"[0-9][0-9]+", "007x", 3},
    {"[a-zA-Z_][a-zA-Z0-9_]+", "a1_b+", 4},
    {"[a-zA-Z_][a-zA-Z0-9_]+", "1a", -1},
    {"[]", "a", -1},
    {"[+-]", "-", 1}, // a minus before the closing bracket is a minus
    {"[\\]]", "]", 1},
    {"a+b", "b", 1}, // a repeating element matches zero characters too
    {"a+b", "aaab", 4},
    // Any character.
    {"?+", "abc", 3},
    {"?", "abc", 1},
    {"?+", "", -1},
    {"?", "", -1},
    // Skipping with "*".
    {"*\n", "ab\ncd\n", 3},
    {"*\n", "abc", -1},
    {"*b", "aaab", 4},
    {"*ab", "xab", 3},
    {"a*bc", "abxbc", 5}, // the star stays in force after a partial match
    // No backtracking: after "aa" the rest fails at "a", starts again at
    // that same "a" and never looks back, so "aab" inside "aaab" is missed.
    {"*aab", "aaab", -1},
    {"*aab", "xaab", 4},
    // Negation and look-ahead.
    {"!a", "b", 1},
    {"!a", "a", -1},
    {"if!$[a-zA-Z0-9_]", "if(", 2},
    {"if!$[a-zA-Z0-9_]", "if ", 2},
    {"if!$[a-zA-Z0-9_]", "iffy", -1},
    {"if!$[a-zA-Z0-9_]", "if", -1}, // the look-ahead needs a character
    {"$a", "a", 0},
    // Byte values above 127 are ordinary characters.
    {"\xe9+", "\xe9\xe9x", 2},
    {"[\x80-\xff]", "\xff", 1},
};

TEST(PatternMatcher, PatternsMatchElementByElement)
{
    PatternMatcher m;
    for (const Case& c : kCases)
        EXPECT_EQ(Matched(m, c.pattern, c.text), c.matched) << "pattern \"" << c.pattern << "\" on \"" << c.text << "\"";
}

TEST(PatternMatcher, LookAheadRepetitionAndStarredLookAheadEnd)
{
    // Neither a repeating look-ahead nor a look-ahead after a star can stall
    // on one character.
    PatternMatcher m;
    EXPECT_EQ(Matched(m, "$a+", "aab"), 0);
    EXPECT_EQ(Matched(m, "*$ab", "ac"), -1);
    EXPECT_EQ(Matched(m, "*$bb", "cab"), 3);
    EXPECT_EQ(Matched(m, "*!$ab", "ab"), 2);
}

TEST(PatternMatcher, RangeErrorsAreReported)
{
    PatternMatcher m;
    EXPECT_EQ(Matched(m, "[z-a]", "a"), -1);
    ASSERT_NE(m.GetMessage(), nullptr);
    EXPECT_STREQ(m.GetMessage(), "PV002: Invalid character range specified");

    PatternMatcher end;
    EXPECT_EQ(Matched(end, "[a-", "a"), -1);
    ASSERT_NE(end.GetMessage(), nullptr);
    EXPECT_STREQ(end.GetMessage(), "PV001: Unexpected end of pattern");

    for (const char* pattern : {"[abc", "x\\", "[a\\"}) {
        PatternMatcher p;
        Matched(p, pattern, "xbc");
        ASSERT_NE(p.GetMessage(), nullptr) << pattern;
        EXPECT_STREQ(p.GetMessage(), "PV001: Unexpected end of pattern") << pattern;
    }

    // A bad range adds nothing but the set goes on.
    PatternMatcher goesOn;
    EXPECT_EQ(Matched(goesOn, "[z-ab]", "b"), 1);
}

TEST(PatternMatcher, OneElementServesAsCharacterClass)
{
    PatternMatcher m;
    m.ClearClass();
    const char* rest = m.ParseClass("[A-Za-z0-9_.,/\\\\ \\+\\-]");
    EXPECT_EQ(*rest, '\0');
    for (unsigned char c : {'A', 'z', '5', ' ', '+', '-', '\\', '_', '.', ',', '/'})
        EXPECT_TRUE(m.TestChar(c)) << c;
    for (int c : {int('#'), int('*'), int('\t'), 0, 200})
        EXPECT_FALSE(m.TestChar(static_cast<unsigned char>(c))) << c;

    m.ClearClass();
    m.ParseClass("[0-9]");
    EXPECT_TRUE(m.TestChar('0'));
    EXPECT_FALSE(m.TestChar('a'));

    // A negated class accepts the end of the text too.
    m.ClearClass();
    m.ParseClass("!a");
    EXPECT_TRUE(m.TestChar('\0'));
    EXPECT_FALSE(m.TestChar('a'));
}

TEST(PatternMatcher, RuleSetMatchTakesFirstRuleOfAtLeastOneCharacter)
{
    LexRuleSet set;
    set.AddRule(1, "[0-9]+", nullptr, 0, nullptr); // zero characters on a letter: no match
    set.AddRule(2, "<", nullptr, 0, nullptr);
    set.AddRule(3, "<<", nullptr, 0, nullptr);
    set.AddRule(4, "[a-z][a-z]+", nullptr, 0, nullptr);

    PatternMatcher m(&set);
    const LexRule* rule = nullptr;
    const unsigned char* text = U("<<x");
    const unsigned char* end = m.Match(text, &set, &rule);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(rule->GetCode(), 2); // order decides, not length
    EXPECT_EQ(end, text + 1);

    const unsigned char* word = U("abc1");
    end = m.Match(word, &set, &rule);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(rule->GetCode(), 4);
    EXPECT_EQ(end, word + 3);

    EXPECT_EQ(m.Match(U("%"), &set, &rule), nullptr);
    EXPECT_EQ(m.GetMessage(), nullptr);

    // A faulty rule leaves its message for the caller.
    LexRuleSet faulty;
    faulty.AddRule(1, "[b-a]", nullptr, 0, nullptr);
    EXPECT_EQ(m.Match(U("a"), &faulty, &rule), nullptr);
    EXPECT_STREQ(m.GetMessage(), "PV002: Invalid character range specified");
    // The next match, or a new set, clears it.
    m.SetRuleSet(&set);
    EXPECT_EQ(m.GetMessage(), nullptr);
}

TEST(PatternMatcher, RulesAreWalkedInOrder)
{
    LexRuleSet set;
    EXPECT_EQ(set.GetNext(nullptr), nullptr);
    set.AddRule(7, "a", "x", LEX_SKIP, nullptr);
    set.AddRule(8, "b", nullptr, LEX_CONTINUE | LEX_NEWLINE, &set);
    const LexRule* first = set.GetNext(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCode(), 7);
    EXPECT_STREQ(first->GetReplacement(), "x");
    EXPECT_EQ(first->GetFlags(), LEX_SKIP);
    const LexRule* second = set.GetNext(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetReplacement(), nullptr);
    EXPECT_EQ(second->GetNextSet(), &set);
    EXPECT_EQ(set.GetNext(second), nullptr);
    EXPECT_EQ(set.GetCount(), 2);
}
} // namespace
