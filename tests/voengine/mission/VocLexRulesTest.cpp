/*
 * Checks how the lexical rules of the script language cut text into tokens. Lex runs a Tokenizer
 * over the text with the main rule set and copies out the tokens, the log and the error flag;
 * Codes keeps just the token codes. The table tests compare those results row by row, while the
 * last two tests go past the Tokenizer and walk the rule sets directly. Many sources end in a
 * space because a keyword at the very end of the text is not recognised as one.
 */
#include "voengine/mission/script/VocLexRules.h"
#include "voengine/mission/script/VocToken.h"
#include "voengine/text/PatternMatcher.h"
#include "voengine/text/TextLog.h"
#include "voengine/text/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Tok {
    int code;
    std::string text;
    int line;
    bool operator==(const Tok& o) const { return code == o.code && text == o.text && line == o.line; }
};

// Lets gtest print readable tokens when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Tok& t)
{
    return os << "{" << t.code << " \"" << t.text << "\" " << t.line << "}";
}

struct Lexed {
    std::vector<Tok> tokens;
    std::string log;
    bool error;
};

Lexed Lex(const char* text)
{
    static const VocLexRules rules;
    TextLog log;
    Tokenizer t(text, &log, &rules.Main());
    // The constructor of t has already scanned the whole text, so the log and the flag are final
    // here.
    Lexed out{{}, log.GetText(), log.IsError()};
    // A null text is shown as (null), since a std::string must not be made from a null pointer.
    for (const Token* k = t.GetFirst(); k; k = k->GetNext())
        out.tokens.push_back({k->GetCode(), k->GetText() ? k->GetText() : "(null)", k->GetLine()});
    return out;
}

std::vector<int> Codes(const char* text)
{
    std::vector<int> codes;
    for (const Tok& t : Lex(text).tokens)
        codes.push_back(t.code);
    return codes;
}

constexpr int ID = VOC_IDENTIFIER;

struct VocLexRulesCodeCase {
    const char* text;
    std::vector<int> codes;
};

TEST(VocLexRules, OperatorsKeywordsAndIdentifiers)
{
    // Two-character operators win over their first character, so a<<b<=c<d has <<, <= and <. Case
    // matters in words: "and" and "AND" are operators, but "And" is an identifier, as are "If" and
    // "WHILE". A number has no sign and no leading dot: a-1 gives three tokens, and .5 gives a dot
    // and an integer. & and | are tokens here, though the grammar has no use for them.
    const VocLexRulesCodeCase cases[] = {
        {"a<<b<=c<d ", {ID, VOC_APPEND, ID, VOC_LE, ID, VOC_LT, ID}},
        {"x!=y ", {ID, VOC_NE, ID}},
        {"!x ", {VOC_NOT, ID}},
        {"a==b=c>=d>e ", {ID, VOC_EQ, ID, VOC_ASSIGN, ID, VOC_GE, ID, VOC_GT, ID}},
        {"a&&b||c&d|e ", {ID, VOC_AND, ID, VOC_OR, ID, VOC_AMPERSAND, ID, VOC_BAR, ID}},
        {"a and b AND c or d OR e And f ", {ID, VOC_AND, ID, VOC_AND, ID, VOC_OR, ID, VOC_OR, ID, ID, ID}},
        {"if( ", {VOC_IF, VOC_LPAREN}},
        {"ifx( ", {ID, VOC_LPAREN}},
        {"notify ", {ID}},
        {"not x ", {VOC_NOT, ID}},
        {"int bool float string coord3d trigger ",
         {VOC_TYPE_INT, VOC_TYPE_INT, VOC_TYPE_FLOAT, VOC_TYPE_STRING, VOC_TYPE_COORD3D, VOC_TYPE_TRIGGER}},
        {"while else solitare return break wait sync kill continue inherit ",
         {VOC_WHILE, VOC_ELSE, VOC_SOLITARE, VOC_RETURN, VOC_BREAK, VOC_WAIT, VOC_SYNC, VOC_KILL, VOC_CONTINUE,
          VOC_INHERIT}},
        {"task object event action timer ", {VOC_OBJECT, VOC_OBJECT, VOC_EVENT, VOC_ACTION, VOC_TIMER}},
        {"If WHILE Task iffy _if if_ ", {ID, ID, ID, ID, ID, ID}},
        {"#.,;(){}+-*/ ",
         {VOC_DIRECTIVE, VOC_DOT, VOC_COMMA, VOC_SEMICOLON, VOC_LPAREN, VOC_RPAREN, VOC_LBRACE, VOC_RBRACE, VOC_ADD,
          VOC_SUB, VOC_MUL, VOC_DIV}},
        {"12abc ", {VOC_INTEGER, ID}},
        {"a-1 ", {ID, VOC_SUB, VOC_INTEGER}},
        {".5 ", {VOC_DOT, VOC_INTEGER}},
        {"a\tb\r\nc ", {ID, ID, ID}},
        // A keyword needs a character after it to be one.
        {"x = true", {ID, VOC_ASSIGN, ID}},
        {"x = true;", {ID, VOC_ASSIGN, VOC_TRUE, VOC_SEMICOLON}},
    };
    for (const VocLexRulesCodeCase& c : cases) {
        EXPECT_EQ(Codes(c.text), c.codes) << c.text;
        EXPECT_FALSE(Lex(c.text).error) << c.text;
    }
}

struct TokenCase {
    const char* text;
    std::vector<Tok> tokens;
};

TEST(VocLexRules, LiteralsAndConstantsCarryTheirText)
{
    // A constant's token carries the replacement, not the name: TEAM_AXIS becomes the integer 3.
    // An unknown escape keeps its backslash, and a doubled backslash gives a single one that does
    // not join the following n into a line break. A string over several lines takes the line where
    // it ends, 3 in the three-line row.
    const TokenCase cases[] = {
        {"TEAM_AXIS ", {{VOC_INTEGER, "3", 1}}},
        {"SQUAD_AXISBASE ", {{VOC_INTEGER, "1991", 1}}},
        {"SQUAD_ALLYBASE TEAM_NEUTRAL TEAM_USAF TEAM_RAF TEAM_LW TEAM_ALLIES ",
         {{VOC_INTEGER, "1990", 1},
          {VOC_INTEGER, "0", 1},
          {VOC_INTEGER, "1", 1},
          {VOC_INTEGER, "2", 1},
          {VOC_INTEGER, "3", 1},
          {VOC_INTEGER, "1", 1}}},
        {"PI ", {{VOC_FLOAT, "3.1415927", 1}}},
        {"PIE TEAM_AXIS2 ", {{ID, "PIE", 1}, {ID, "TEAM_AXIS2", 1}}},
        {"\"\" ", {{VOC_NULL, "\"\"", 1}}},
        {"NULL ", {{VOC_NULL, "NULL", 1}}},
        {"true false ", {{VOC_TRUE, "true", 1}, {VOC_FALSE, "false", 1}}},
        {"1.5 1. 007 ", {{VOC_FLOAT, "1.5", 1}, {VOC_FLOAT, "1.", 1}, {VOC_INTEGER, "007", 1}}},
        {"\"a\\qb\"", {{VOC_STRING, "a\\qb", 1}}},
        {"\"\\\\n\"", {{VOC_STRING, "\\n", 1}}},
        {"\"\\n\\r\\t\\\"\\\\\"", {{VOC_STRING, "\n\r\t\"\\", 1}}},
        {"\"one\ntwo\nthree\" x ", {{VOC_STRING, "one\ntwo\nthree", 3}, {ID, "x", 3}}},
        {"\"a // not /* a comment\"", {{VOC_STRING, "a // not /* a comment", 1}}},
        {"\"\xe9t\xe9\"", {{VOC_STRING, "\xe9t\xe9", 1}}},
    };
    for (const TokenCase& c : cases) {
        const Lexed l = Lex(c.text);
        EXPECT_EQ(l.tokens, c.tokens) << c.text;
        EXPECT_FALSE(l.error) << c.text;
    }
}

TEST(VocLexRules, CommentsAndLinesAreCounted)
{
    const TokenCase cases[] = {
        {"a // b c\nd ", {{ID, "a", 1}, {ID, "d", 2}}},
        {"a /* b\n\nc */ d ", {{ID, "a", 1}, {ID, "d", 3}}},
        {"/* /* not nested */ x ", {{ID, "x", 1}}},
        {"a/**/b ", {{ID, "a", 1}, {ID, "b", 1}}},
        {"\n\n\nx\n", {{ID, "x", 4}}},
        {"// only\n/* comments */\n  \t\r\n", {}},
    };
    for (const TokenCase& c : cases) {
        const Lexed l = Lex(c.text);
        EXPECT_EQ(l.tokens, c.tokens) << c.text;
        EXPECT_FALSE(l.error) << c.text;
    }
}

struct ErrorCase {
    const char* text;
    const char* log;
    size_t tokens;
};

TEST(VocLexRules, LexicalErrorsStopWithTheirMessage)
{
    // An unclosed block comment is reported on the last line reached, 3 in its row, not where it
    // was opened. An unclosed string has no line number and leaves no token, so only x and = are
    // counted. A line comment needs its line break: without one at the end of the text it is an
    // error too.
    const ErrorCase cases[] = {
        {"a\nb % c", "[  2] Syntax error: Unknown character.\n", 2},
        {"$", "[  1] Syntax error: Unknown character.\n", 0},
        {"a[", "[  1] Syntax error: Unknown character.\n", 1},
        {"?", "[  1] Syntax error: Unknown character.\n", 0},
        {":", "[  1] Syntax error: Unknown character.\n", 0},
        {"'a'", "[  1] Syntax error: Unknown character.\n", 0},
        {"\x80", "[  1] Syntax error: Unknown character.\n", 0},
        {"x = \"open\n\nstring", "[***] Syntax error: Unexpected end of file.\n", 2},
        {"x /* open\n\ncomment", "[  3] Syntax error: Unknown character.\n", 1},
        {"x\n// last line without newline", "[  2] Syntax error: Unknown character.\n", 1},
    };
    for (const ErrorCase& c : cases) {
        const Lexed l = Lex(c.text);
        EXPECT_TRUE(l.error) << c.text;
        EXPECT_EQ(l.log, c.log) << c.text;
        EXPECT_EQ(l.tokens.size(), c.tokens) << c.text;
    }
}

TEST(VocLexRules, StartSetsNeverHideAMatch)
{
    // A rule is skipped where its pattern cannot start: check that for every
    // rule and every first character that is skipped, the pattern indeed
    // matches nothing there.
    const VocLexRules rules;
    PatternMatcher m;
    // Second characters to try; the empty one leaves the first character alone in the text.
    const char* const tails[] = {"", "a", "Z", "0", " ", "=", "*", "/", "\"", "\n", "<", "&", "|", ".", "_", "!"};
    for (const LexRuleSet* set : {&rules.Main(), &rules.String(), &rules.BlockComment(), &rules.LineComment()}) {
        for (const LexRule* r = set->GetNext(nullptr); r; r = set->GetNext(r)) {
            // Starts at 1 because a zero character would end the text before the tail.
            for (int c = 1; c < 256; ++c) {
                if (r->CanStartWith(static_cast<unsigned char>(c)))
                    continue;
                for (const char* tail : tails) {
                    const std::string text = std::string(1, static_cast<char>(c)) + tail;
                    const unsigned char* start = reinterpret_cast<const unsigned char*>(text.c_str());
                    const unsigned char* end = m.MatchPattern(r->GetPattern(), start);
                    // An empty match consumes nothing and counts as no match.
                    EXPECT_TRUE(!end || end == start) << r->GetPattern() << " on " << text;
                }
            }
        }
    }
}

TEST(VocLexRules, RuleSetsHoldEveryRuleInOrder)
{
    const VocLexRules rules;
    // The counts change with any rule added or removed, so they have to be updated along with the
    // rule sets.
    EXPECT_EQ(rules.Main().GetCount(), 75);
    EXPECT_EQ(rules.String().GetCount(), 8);
    EXPECT_EQ(rules.BlockComment().GetCount(), 3);
    EXPECT_EQ(rules.LineComment().GetCount(), 2);
    const LexRule* r = rules.Main().GetNext(nullptr);
    EXPECT_STREQ(r->GetPattern(), "/\\*");
    EXPECT_EQ(r->GetNextSet(), &rules.BlockComment());
    for (int i = 1; i < 4; ++i)
        r = rules.Main().GetNext(r);
    EXPECT_EQ(r->GetNextSet(), &rules.String());
    r = rules.Main().GetNext(r);
    EXPECT_STREQ(r->GetPattern(), "TEAM_NEUTRAL!$[a-zA-Z0-9_]");
    // The replacement is what becomes the token's text, which is why TEAM_NEUTRAL reads 0 in the
    // table above.
    EXPECT_STREQ(r->GetReplacement(), "0");
}
} // namespace
