/*
 * Compares the look-ahead queries of GrammarParse with simple token walks on generated texts, then
 * checks how cursors move and what happens at the end of the tokens. The walks define the expected
 * answers, so a change to the scanning rules has to be made in them too.
 */
#include "GrammarTestKit.h"

#include <gtest/gtest.h>

#include <string>

using grammartest::Input;
using grammartest::kWord;

namespace {
// The look-ahead scans as a plain walk over the tokens.
bool ReferenceScan(const Token* t, int code, bool argument)
{
    // Depth is relative to the starting token, which is itself examined. A ';' ends the scan at
    // any depth, a ')' only when it closes more than was opened. From the first token of "( a + a
    // ) - a", '+' is not found because it lies at depth 1, but '-' is. Parentheses are handled
    // before the comparison, so looking for one gives false.
    int depth = 0;
    for (; t; t = t->GetNext()) {
        const int c = t->GetCode();
        if (c == ';')
            return false;
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth < 0)
                return false;
        } else if (depth == 0) {
            if (argument && c == ',')
                return false;
            if (c == code)
                return true;
        }
    }
    return false;
}

bool ReferenceOccurs(const Token* t, int code)
{
    // Unlike the scans, this looks inside parentheses and beyond a ';'.
    for (; t; t = t->GetNext())
        if (t->GetCode() == code)
            return true;
    return false;
}

TEST(GrammarParse, LookAheadTablesAgreeWithAWalk)
{
    const char pieces[] = {'(', ')', ',', ';', 'a', '+', '-'};
    // A fixed seed gives the same texts on each run, and unsigned overflow simply wraps. The index
    // comes from the upper bits, as the low bits of such a generator repeat quickly.
    unsigned seed = 12345;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int length = 1 + round % 40;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % sizeof(pieces)];
            // The blank keeps neighbouring letters from merging into one word.
            text += ' ';
        }
        Input in(text);
        int position = 0;
        for (const Token* t = in.tokens.GetFirst(); t; t = t->GetNext(), ++position) {
            EXPECT_EQ(in.parse.TokenAt(position), t);
            // 999 is a code no token has, so it must never be found.
            for (int code : {int('('), int(')'), int(','), int(';'), int('+'), int('-'), kWord, 999}) {
                EXPECT_EQ(in.parse.ScanArgument(position, code), ReferenceScan(t, code, true)) << text << " @" << position;
                EXPECT_EQ(in.parse.ScanStatement(position, code), ReferenceScan(t, code, false)) << text << " @" << position;
                EXPECT_EQ(in.parse.Occurs(position, code), ReferenceOccurs(t, code)) << text << " @" << position;
            }
        }
        EXPECT_EQ(position, in.parse.GetCount());
        // Here position equals the count, one past the last token: queries must answer no rather
        // than fail.
        EXPECT_FALSE(in.parse.ScanArgument(position, '+'));
        EXPECT_FALSE(in.parse.Occurs(position, '+'));
        EXPECT_EQ(in.parse.TokenAt(position), nullptr);
    }
}

TEST(GrammarParse, CursorWalksTheTokens)
{
    Input in("a ( b");
    GrammarCursor c = in.parse.Begin();
    EXPECT_EQ(c.Current()->GetCode(), kWord);
    c.Advance();
    EXPECT_EQ(c.Current()->GetCode(), '(');
    // A copy moves on its own and leaves the first cursor where it was.
    GrammarCursor copy = c;
    copy.Advance();
    copy.Advance();
    EXPECT_TRUE(copy.AtEnd());
    EXPECT_FALSE(c.AtEnd());
    EXPECT_EQ(c.GetParse(), &in.parse);

    GrammarCursor none;
    EXPECT_TRUE(none.AtEnd());
    // A cursor of no parse is at the end of nothing.
    GrammarRule r;
    r.AddProduction(0, 1, Sym<TerminalSymbol>(kWord, nullptr), Sym<ScanKeptTerminalSymbol>(kWord));
    EXPECT_EQ(r.Parse(none, nullptr, 0), nullptr);
    EXPECT_FALSE(r.IsError());
}

TEST(GrammarParse, EmptyTokenListParsesNothing)
{
    Input in("");
    GrammarRule r;
    // The symbol is mandatory, so it reports an error even as the first of its rule; without a
    // token there is no line to name.
    r.AddProduction(0, 1, Sym<KeptTerminalSymbol>(kWord, &in.log));
    EXPECT_EQ(in.parse.GetCount(), 0);
    EXPECT_EQ(r.Parse(in.cursor, nullptr, 0), nullptr);
    EXPECT_TRUE(in.log.IsError());
    EXPECT_STREQ(in.log.GetText(), "x : Parse error: Unexpected end of script.\n");
}
} // namespace
