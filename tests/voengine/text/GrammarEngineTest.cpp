/*
 * Checks the grammar engine by building small rules, parsing short texts through an Input and
 * comparing the tree, the cursor and the log. A symbol built with a log is mandatory: when it
 * fails, it writes a message there and the rule stops with an error. One built with nullptr fails
 * softly, and the rule goes on to its next production. The log has to belong to the Input being
 * parsed, so rules with mandatory symbols are built after their Input.
 */
#include "GrammarTestKit.h"

#include <gtest/gtest.h>

#include <string>

using grammartest::Input;
using grammartest::kWord;
using grammartest::Show;

namespace {
TEST(GrammarEngine, MandatorySymbolReportsBeforeLaterProductionsAreTried)
{
    // The second production would match all of "a (", so the null result shows that the failed ';'
    // ended the search. The word already taken is given back: the cursor stands at 0, not 1.
    Input in("a (");
    GrammarRule r;
    r.AddProduction(0, 1, Sym<TerminalSymbol>(kWord, nullptr), Sym<TerminalSymbol>(';', &in.log));
    r.AddProduction(0, 2, Sym<TerminalSymbol>(kWord, nullptr), Sym<TerminalSymbol>('(', nullptr));
    EXPECT_EQ(r.Parse(in.cursor, nullptr, 0), nullptr);
    EXPECT_TRUE(r.IsError());
    EXPECT_TRUE(r.GetFirst()->IsError());
    EXPECT_TRUE(in.log.IsError());
    EXPECT_STREQ(in.log.GetText(), "x(1) : Parse error: ';' expected.\n");
    EXPECT_EQ(in.cursor.GetPosition(), 0);
}

TEST(GrammarEngine, SoftFailureLeavesTheCursorWhereItWas)
{
    // The first production takes a and b, then fails softly at the '('. The second has to start
    // again from a, so the cursor ends at 1 with b still unread.
    Input in("a b (");
    GrammarRule r;
    r.AddProduction(0, 1, Sym<TerminalSymbol>(kWord, nullptr), Sym<TerminalSymbol>(kWord, nullptr),
                    Sym<TerminalSymbol>(';', nullptr));
    r.AddProduction(0, 2, Sym<KeptTerminalSymbol>(kWord, nullptr));
    ParseTree t = r.Parse(in.cursor, nullptr, 0);
    EXPECT_EQ(Show(t.get()), "(2 a)");
    EXPECT_EQ(in.cursor.GetPosition(), 1);
    EXPECT_FALSE(r.IsError());
    EXPECT_STREQ(in.log.GetText(), "");
}

TEST(GrammarEngine, OptionalGroupAtTheEndMatchesNothingEvenWithMandatoryLead)
{
    // Both symbols of the group have a log, yet finding the end of the text in place of ',' is no
    // error: the lead only decides whether the group is there. The null third argument means there
    // is no alternative, so the group may be absent.
    Input in("a");
    GrammarRule r;
    r.AddProduction(0, 7, Sym<KeptTerminalSymbol>(kWord, nullptr),
                    Sym<OptionalSymbol>(Sym<TerminalSymbol>(',', &in.log), Sym<KeptTerminalSymbol>(kWord, &in.log),
                                        nullptr));
    EXPECT_EQ(Show(r.Parse(in.cursor, nullptr, 0).get()), "(7 a)");
    EXPECT_FALSE(in.log.IsError());
    EXPECT_TRUE(in.cursor.AtEnd());
}

TEST(GrammarEngine, OptionalGroupTakesFollowOrAlternative)
{
    // No symbol here is tied to the log of one Input, so a single rule can serve all the texts.
    GrammarRule r;
    GrammarLog* none = nullptr;
    r.AddProduction(0, 7, Sym<KeptTerminalSymbol>(kWord, none),
                    Sym<OptionalSymbol>(Sym<TerminalSymbol>('=', none), Sym<KeptTerminalSymbol>(kWord, none),
                                        Sym<KeptTerminalSymbol>(';', none)),
                    Sym<TerminalSymbol>('/', none));
    // With an alternative given, the group can no longer be left out: "a /" has neither '=' nor
    // ';' and fails. "a = /" fails as well, since a '=' without its word does not count as an
    // absent group.
    for (const auto& c : {std::make_pair("a = b /", "(7 a b)"), std::make_pair("a ; /", "(7 a ;)"),
                          std::make_pair("a /", "null"), std::make_pair("a = /", "null")}) {
        Input in(c.first);
        EXPECT_EQ(Show(r.Parse(in.cursor, nullptr, 0).get()), c.second) << c.first;
        EXPECT_FALSE(in.log.IsError()) << c.first;
    }
}

TEST(GrammarEngine, DroppedTerminalsLeaveOneChildWithItsLine)
{
    Input in("(\nword\n)");
    GrammarRule r;
    r.AddProduction(0, 59, Sym<TerminalSymbol>('(', nullptr), Sym<KeptTerminalSymbol>(kWord, nullptr),
                    Sym<TerminalSymbol>(')', nullptr));
    ParseTree t = r.Parse(in.cursor, nullptr, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetChildCount(), 1);
    EXPECT_EQ(t->GetLine(), 2);
    EXPECT_EQ(t->GetCode(), 59);
    // Inner nodes have no text of their own; Show relies on this to tell them from leaves.
    EXPECT_EQ(t->GetText(), nullptr);
    EXPECT_STREQ(t->GetChild(0)->GetText(), "word");
    EXPECT_EQ(t->GetChildToken(0)->GetCode(), kWord);
    // An index past either end gives null, so callers can probe for a child without checking the
    // count first.
    EXPECT_EQ(t->GetChild(1), nullptr);
    EXPECT_EQ(t->GetChildToken(-1), nullptr);
    EXPECT_FALSE(t->IsSequence());
}

struct MessageCase {
    const char* text;
    const char* message;
};

// The message depends on what was missing: a punctuation code is shown as its character, the word
// code as the number 330, and a failed rule is not named. The line is that of the token found
// instead, so the '+' after two newlines gives 3. At the end of the text there is no such token,
// and the line is left out.
TEST(GrammarEngine, MandatorySymbolsWriteTheirMessages)
{
    // Item: word ";"!  |  "(" word! ")"!  |  "/" list!
    const MessageCase cases[] = {
        {"a\n\n+", "x(3) : Parse error: ';' expected.\n"},
        {"a", "x : Parse error: Unexpected end of script.\n"},
        {"( ;", "x(1) : Parse error 330.\n"},
        {"/ ;", "x(1) : Parse error.\n"},
        {"/", "x : Parse error: Unexpected end of script.\n"},
    };
    // The symbols keep the address of this pass's log, so both rules are built anew for each case.
    for (const MessageCase& c : cases) {
        Input in(c.text);
        GrammarRule item, list;
        item.AddProduction(0, 1, Sym<KeptTerminalSymbol>(kWord, nullptr), Sym<TerminalSymbol>(';', &in.log));
        item.AddProduction(0, 2, Sym<TerminalSymbol>('(', nullptr), Sym<KeptTerminalSymbol>(kWord, &in.log),
                           Sym<TerminalSymbol>(')', &in.log));
        // The rule takes only the address of list, which may therefore get its production
        // afterwards, as long as that happens before Parse.
        item.AddProduction(0, 3, Sym<TerminalSymbol>('/', nullptr), Sym<RuleSymbol>(&list, &in.log));
        list.AddProduction(0, 4, Sym<KeptTerminalSymbol>(kWord, nullptr));
        EXPECT_EQ(item.Parse(in.cursor, nullptr, 0), nullptr) << c.text;
        EXPECT_TRUE(item.IsError()) << c.text;
        EXPECT_STREQ(in.log.GetText(), c.message) << c.text;
    }
}

TEST(GrammarEngine, OneRepetitionTooManyIsRefused)
{
    // word [, word] [, error]: at most two words.
    auto build = [](GrammarRule& r, GrammarLog* sink) {
        // The error symbol is reached only after a second ',' has matched, so a text that stops at
        // two words passes by the last group without a message.
        r.AddProduction(0, 1, Sym<KeptTerminalSymbol>(kWord, nullptr),
                        Sym<OptionalSymbol>(Sym<TerminalSymbol>(',', nullptr), Sym<KeptTerminalSymbol>(kWord, nullptr),
                                            nullptr),
                        Sym<OptionalSymbol>(Sym<TerminalSymbol>(',', nullptr), Sym<ErrorSymbol>("Too many.", sink),
                                            nullptr));
    };
    Input two("a , b");
    GrammarRule r2;
    build(r2, &two.log);
    EXPECT_EQ(Show(r2.Parse(two.cursor, nullptr, 0).get()), "(1 a b)");

    Input three("a , b ,\nc");
    GrammarRule r3;
    build(r3, &three.log);
    EXPECT_EQ(r3.Parse(three.cursor, nullptr, 0), nullptr);
    EXPECT_STREQ(three.log.GetText(), "x(2) Parse error: Too many.\n");
}

// E: E + E (1) | E - E (2) | E * E (3) | - E (4) | ( E ) | word
class Expressions {
public:
    // The first argument is the precedence: a higher number binds tighter, and 0 marks the
    // productions that are not operators. The rule symbols are given the address of e, so an
    // Expressions object must stay where it was built; symbols copied from it would still refer to
    // the old rule.
    Expressions()
    {
        e.AddProduction(1, '+', Sym<RuleSymbol>(&e, nullptr), Sym<ScanTerminalSymbol>('+'), Sym<RuleSymbol>(&e, nullptr));
        e.AddProduction(2, '-', Sym<RuleSymbol>(&e, nullptr), Sym<ScanTerminalSymbol>('-'), Sym<RuleSymbol>(&e, nullptr));
        e.AddProduction(3, '*', Sym<RuleSymbol>(&e, nullptr), Sym<ScanTerminalSymbol>('*'), Sym<RuleSymbol>(&e, nullptr));
        e.AddProduction(4, 'n', Sym<ScanTerminalSymbol>('-'), Sym<RuleSymbol>(&e, nullptr));
        e.AddProduction(0, 'p', Sym<TerminalSymbol>('(', nullptr), Sym<RuleSymbol>(&e, nullptr),
                        Sym<TerminalSymbol>(')', nullptr));
        e.AddProduction(0, 'w', Sym<ScanKeptTerminalSymbol>(kWord));
    }
    std::string Parse(const char* text)
    {
        Input in(text);
        ParseTree t = e.Parse(in.cursor, nullptr, 0);
        // A parse may succeed on just the beginning of a text, so unread tokens are reported even
        // when there is a tree.
        if (!in.cursor.AtEnd())
            return "left over";
        return Show(t.get());
    }
    GrammarRule e;
};

TEST(GrammarEngine, OperatorsClimbByPrecedenceAndAssociateRight)
{
    Expressions x;
    // Codes: 43 +, 45 -, 42 *, 110 unary minus, 112 parentheses, 119 word.
    EXPECT_EQ(x.Parse("a"), "(119 a)");
    // Equal operators group to the right: a - (b - c).
    EXPECT_EQ(x.Parse("a - b - c"), "(45 (119 a) (45 (119 b) (119 c)))");
    // Since '-' (2) binds tighter than '+' (1), the '+' becomes the root whichever of the two
    // comes first.
    EXPECT_EQ(x.Parse("a - b + c"), "(43 (45 (119 a) (119 b)) (119 c))");
    EXPECT_EQ(x.Parse("a + b - c"), "(43 (119 a) (45 (119 b) (119 c)))");
    EXPECT_EQ(x.Parse("a + b * c"), "(43 (119 a) (42 (119 b) (119 c)))");
    // Unary minus (4) takes only a, before '*' (3) can join a with b.
    EXPECT_EQ(x.Parse("- a * b"), "(42 (110 (119 a)) (119 b))");
    EXPECT_EQ(x.Parse("a - - b"), "(45 (119 a) (110 (119 b)))");
    EXPECT_EQ(x.Parse("( a - b ) - c"), "(45 (112 (45 (119 a) (119 b))) (119 c))");
}

// Counts how often it is parsed: the work of the engine.
class CountingWord : public KeptTerminalSymbol {
public:
    explicit CountingWord(int* count) : KeptTerminalSymbol(kWord, nullptr), m_count(count) {}
    ParseTree Parse(GrammarCursor& cursor) override
    {
        // Counted before the token is looked at, so a failed attempt would add to the count too.
        ++*m_count;
        return KeptTerminalSymbol::Parse(cursor);
    }

private:
    int* m_count;
};

TEST(GrammarEngine, BacktrackingNeverParsesTheSameTokensTwice)
{
    // Block: { List }  |  word ;      List: Block List  |  Block
    // Without memory the last block of each list is parsed twice (once
    // before the list fails to go on, once by the shorter production), so
    // forty nested blocks would take 2^40 steps.
    int count = 0;
    GrammarRule block, list;
    block.AddProduction(0, '{', Sym<TerminalSymbol>('{', nullptr), Sym<RuleSymbol>(&list, nullptr),
                        Sym<TerminalSymbol>('}', nullptr));
    block.AddProduction(0, ';', Sym<CountingWord>(&count), Sym<TerminalSymbol>(';', nullptr));
    list.AddProduction(0, 59, Sym<RuleSymbol>(&block, nullptr), Sym<RuleSymbol>(&list, nullptr, ParseLink::Sequence));
    list.AddProduction(0, 59, Sym<RuleSymbol>(&block, nullptr));

    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "{ a ; ";
    text += "b ;";
    for (int i = 0; i < 40; ++i)
        text += " }";
    Input in(text);
    ParseTree t = block.Parse(in.cursor, nullptr, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(in.cursor.AtEnd());
    // Forty times a and one b: each word is parsed once, and no attempt is made at a brace.
    EXPECT_EQ(count, 41);
}

TEST(GrammarEngine, ListsOfAnyLengthLoopInsteadOfNesting)
{
    GrammarRule list;
    list.AddProduction(0, 59, Sym<KeptTerminalSymbol>(kWord, nullptr), Sym<TerminalSymbol>(';', nullptr),
                       Sym<RuleSymbol>(&list, nullptr, ParseLink::Sequence));
    list.AddProduction(0, 59, Sym<KeptTerminalSymbol>(kWord, nullptr), Sym<TerminalSymbol>(';', nullptr));
    const int items = 50000;
    std::string text;
    text.reserve(items * 4);
    for (int i = 0; i < items; ++i)
        text += "a;\n";
    // A depth limit of 8 against 50000 items: any nesting per item would go over it at once.
    Input in(text, 8);
    ParseTree t = list.Parse(in.cursor, nullptr, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(in.cursor.AtEnd());
    EXPECT_FALSE(in.parse.IsTooDeep());
    int walked = 0;
    // In a sequence node the last child is the rest of the list; the final item is not a sequence
    // and ends the walk. With one item on each line, the nth node has line n.
    for (const ParseNode* n = t.get(); n; n = n->IsSequence() ? n->GetChild(n->GetChildCount() - 1) : nullptr) {
        ++walked;
        EXPECT_EQ(n->GetLine(), walked);
    }
    EXPECT_EQ(walked, items);
    // Sequence links add no height: what counts is a list node and the word below it.
    EXPECT_EQ(ParseNode::Height(t.get()), 2);
    EXPECT_TRUE(in.parse.CheckHeight(t.get()));
}

TEST(GrammarEngine, NestingIsBoundedWithOneMessage)
{
    Expressions x;
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += "( ";
    deep += "\na";
    for (int i = 0; i < 40; ++i)
        deep += " )";
    Input in(deep, 30);
    EXPECT_EQ(x.e.Parse(in.cursor, nullptr, 0), nullptr);
    EXPECT_TRUE(x.e.IsError());
    EXPECT_TRUE(in.parse.IsTooDeep());
    EXPECT_STREQ(in.log.GetText(), "x(1) : Parse error: Nesting too deep.\n");
    // Each level entered has been left again, even on the way out of a failure.
    EXPECT_EQ(in.parse.GetDepth(), 0);

    // The same rule, in error a moment ago, has to parse normally with a new Input.
    Input fits(deep, 100);
    ParseTree t = x.e.Parse(fits.cursor, nullptr, 0);
    ASSERT_NE(t, nullptr);
    // 40 parenthesis nodes, the node of the word production and the word itself.
    EXPECT_EQ(ParseNode::Height(t.get()), 42);
    EXPECT_TRUE(fits.parse.CheckHeight(t.get()));
    EXPECT_STREQ(fits.log.GetText(), "");
}

TEST(GrammarEngine, DeepTreeFromElsewhereFailsTheHeightCheck)
{
    Expressions x;
    std::string deep;
    for (int i = 0; i < 12; ++i)
        deep += "( ";
    deep += "a";
    for (int i = 0; i < 12; ++i)
        deep += " )";
    // The tree is 12 + 2 = 14 high, which is fine for the limit of 50 it is built under but not
    // for the 5 of the parse that checks it below.
    Input wide(deep, 50);
    ParseTree t = x.e.Parse(wide.cursor, nullptr, 0);
    ASSERT_NE(t, nullptr);
    Input narrow("a", 5);
    EXPECT_FALSE(narrow.parse.CheckHeight(t.get()));
    EXPECT_STREQ(narrow.log.GetText(), "x(1) : Parse error: Nesting too deep.\n");
}
} // namespace
