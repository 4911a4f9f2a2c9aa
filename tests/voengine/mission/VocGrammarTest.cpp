/*
 * Runs the script lexer and parser over short sources and pins down the exact tree or the exact
 * listing they give. Front does the driving: Expression and Statements return the tree of a
 * fragment as text, while Parse takes a whole script and returns its tree, or null when there is
 * none. Tests of bad input compare the full listing, so a changed word or line number fails them.
 * Names are not looked up at this stage, so x and a need no declaration. The listing and the error
 * flag belong to the latest Parse call and must be read before the next one.
 */
#include "ScriptTestKit.h"

#include <gtest/gtest.h>

#include <string>

using scripttest::Front;
using scripttest::Show;

namespace {
struct ExprCase {
    const char* source;
    // Expression trees show an operator with its operands in round brackets and a parenthesised
    // source group in square ones, so (((a))) reads [[[a]]].
    const char* tree;
};

// Minus binds tighter than plus and division tighter than multiplication, and a repeated operator
// groups to the right. So 10 - 3 - 2 is 10 - (3 - 2), which is 9, and a script must write (10 - 3)
// - 2 to get 5.
TEST(VocGrammar, OperatorsBindAndAssociateAsTheLanguageSays)
{
    // The comparisons share one level and group to the right whatever their mix: both a == b < c
    // and a < b == c put the second operator inside.
    const ExprCase cases[] = {
        {"10 - 3 - 2", "(10 - (3 - 2))"},
        {"2 * 3 / 4", "(2 * (3 / 4))"},
        {"(10 - 3) - 2", "([(10 - 3)] - 2)"},
        {"a + b * c", "(a + (b * c))"},
        {"-x + y", "((-x) + y)"},
        {"a - b + c", "((a - b) + c)"},
        {"a + b - c", "(a + (b - c))"},
        {"2 / 3 * 4", "((2 / 3) * 4)"},
        {"a / b / c", "(a / (b / c))"},
        {"a == b == c", "(a == (b == c))"},
        {"a == b < c", "(a == (b < c))"},
        {"a < b == c", "(a < (b == c))"},
        {"a != b >= c <= d > e", "(a != (b >= (c <= (d > e))))"},
        {"!a && b", "((!a) && b)"},
        {"a - -b", "(a - (-b))"},
        {"-a * b", "((-a) * b)"},
        {"not a and b or c", "(((!a) && b) || c)"},
        {"a || b && c", "(a || (b && c))"},
        {"a && b || c && d", "((a && b) || (c && d))"},
        {"\"n=\" << n + 1 << \"!\"", "(\"n=\" << ((n + 1) << \"!\"))"},
        {"a < b + c", "(a < (b + c))"},
        {"- - a", "(-(-a))"},
        {"!(a || b)", "(![(a || b)])"},
        {"(((a)))", "[[[a]]]"},
    };
    Front f;
    for (const ExprCase& c : cases)
        EXPECT_EQ(f.Expression(c.source), c.tree) << c.source;
}

TEST(VocGrammar, OperandsOfEveryKind)
{
    // Named constants are already numbers in the tree, because the lexer swaps in their text:
    // TEAM_AXIS shows as 3. Eleven arguments are the most a call can hold; the error table below
    // has the twelfth refused.
    const ExprCase cases[] = {
        {"\"text\"", "\"text\""},
        {"\"\"", "\"\""},
        {"NULL", "NULL"},
        {"true", "true"},
        {"false", "false"},
        {"42", "42"},
        {"2.5", "2.5"},
        {"TEAM_AXIS", "3"},
        {"PI", "3.1415927"},
        {"coord3d(1, 2.0, x)", "coord3d(1, 2.0, x)"},
        {"coord3d(a + 1, -b, f(c))", "coord3d((a + 1), (-b), f(c))"},
        {"p.x", "p.x"},
        {"p.x * 2", "(p.x * 2)"},
        {"f()", "f()"},
        {"f(1)", "f(1)"},
        {"f(a, g(b, c), h())", "f(a, g(b, c), h())"},
        {"f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)", "f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)"},
        {"f(x) + g(y) * 2", "(f(x) + (g(y) * 2))"},
    };
    Front f;
    for (const ExprCase& c : cases)
        EXPECT_EQ(f.Expression(c.source), c.tree) << c.source;
}

// A list nests to the right: a 59 holds one statement and then the rest, and the last one holds
// only its statement. An else goes to the nearest if, so in "if (a) if (b) s = 1; else s = 2;" the
// inner 401 has three parts and the outer one two. bool shares code 321 with int.
TEST(VocGrammar, StatementTrees)
{
    // Codes: 59 list, 61 assignment, 400 while, 401 if, 403 solitare, 123
    // block, 800 call, 452 wait, 453 sync, 454 kill, 455 continue, 450
    // return, 321/323 declarations, 44 variable list; literals and
    // variables are (code leaf).
    const ExprCase cases[] = {
        {"kill;", "(59 (454))"},
        {"continue; return;", "(59 (455) (59 (450)))"},
        {"wait(1.5);", "(59 (452 (303 1.5)))"},
        {"sync(a);", "(59 (453 (330 a)))"},
        {"sync(a, 10);", "(59 (453 (330 a) (302 10)))"},
        {"while (a) b = 1;", "(59 (400 (330 a) (61 b (302 1))))"},
        {"if (a) if (b) s = 1; else s = 2;", "(59 (401 (330 a) (401 (330 b) (61 s (302 1)) (61 s (302 2)))))"},
        {"if (a) { x = 1; } else y = 2;", "(59 (401 (330 a) (123 (59 (61 x (302 1)))) (61 y (302 2))))"},
        {"solitare x = 1;", "(59 (403 (61 x (302 1))))"},
        {"solitare { f(); } else g();", "(59 (403 (123 (59 (800 f))) (800 g)))"},
        {"f(1, a);", "(59 (800 f (302 1) (330 a)))"},
        {"p.y = 2;", "(59 (61 p . y (302 2)))"},
        {"int a, b = 2; coord3d c;", "(59 (321 (44 a (44 b (302 2)))) (59 (323 (44 c))))"},
        {"bool x = true;", "(59 (321 (44 x (311 true))))"},
    };
    Front f;
    for (const ExprCase& c : cases)
        EXPECT_EQ(f.Statements(c.source), c.tree) << c.source;
}

// Directives come out as plain 35 nodes and are not carried out while parsing: the listing stays
// at its name line despite #print, and more.vos is not asked for.
TEST(VocGrammar, DeclarationTrees)
{
    Front f;
    ParseTree t = f.Parse("#print \"hello\"\n"
                          "#dump\n"
                          "task Base { int count; }\n"
                          "object Main {\n"
                          "  inherit Base;\n"
                          "  float speed, height;\n"
                          "  #include \"more.vos\"\n"
                          "  event Spawned { count = count + 1; }\n"
                          "  event Hit(int damage; coord3d at, dir;) { kill; }\n"
                          "  action Ready(count > 2) { return; }\n"
                          "  timer Later(5) { continue; }\n"
                          "}\n");
    ASSERT_NE(t, nullptr) << f.Listing();
    EXPECT_EQ(f.Listing(), "x.vos\n");
    const char* expected =
        "(59 (35 print hello) (59 (35 dump) (59 (900 Base (59 (321 (44 count)))) (59 (900 Main "
        "(59 (315 Base) (59 (322 (44 speed (44 height))) (59 (35 include more.vos) "
        "(59 (901 Spawned (59 (61 count (43 (330 count) (302 1))))) "
        "(59 (901 Hit (59 (321 (44 damage)) (59 (323 (44 at (44 dir))))) (59 (454))) "
        "(59 (902 Ready (704 (330 count) (302 2)) (59 (450))) "
        "(59 (903 Later (302 5) (59 (455)))))))))))))))";
    EXPECT_EQ(Show(t.get()), expected);
    // Lists are sequences; other nodes are not.
    EXPECT_TRUE(t->IsSequence());
    EXPECT_FALSE(t->GetChild(0)->IsSequence());
    // Lines: a node takes the line of its first kept token.
    const ParseNode* main = t->GetChild(1)->GetChild(1)->GetChild(1)->GetChild(0);
    EXPECT_EQ(main->GetCode(), VOC_OBJECT);
    EXPECT_EQ(main->GetLine(), 4);
    const ParseNode* members = main->GetChild(1);
    EXPECT_EQ(members->GetChild(0)->GetLine(), 5); // inherit Base: the name
}

// The keyword kill is dropped from the tree, so the node has no token to take a line from, and
// neither has the list above it. This shows in later messages: VocListingTest expects a misplaced
// continue at x.vos(0).
TEST(VocGrammar, StatementsWithoutTokensHaveLineZero)
{
    Front f;
    ParseTree t = f.Parse("object O {\n event E {\n kill;\n } }\n");
    ASSERT_NE(t, nullptr);
    const ParseNode* statements = t->GetChild(0)->GetChild(1)->GetChild(0)->GetChild(1);
    EXPECT_EQ(statements->GetChild(0)->GetCode(), VOC_KILL);
    EXPECT_EQ(statements->GetChild(0)->GetLine(), 0);
    EXPECT_EQ(statements->GetLine(), 0);
}

struct ListingCase {
    const char* source;
    const char* listing;
};

TEST(VocGrammar, EveryParseErrorIsReportedWithItsLine)
{
    const ListingCase cases[] = {
        // A mandatory terminal below 300 is absent.
        {"object A {\n int a\n}", "x.vos\nx.vos(3) : Parse error: ';' expected.\nx.vos : Aborting...\n"},
        {"object A { event E { f(a b); } }",
         "x.vos\nx.vos(1) : Parse error: ')' expected.\nx.vos : Aborting...\n"},
        {"object A { event E { wait 1; } }",
         "x.vos\nx.vos(1) : Parse error: '(' expected.\nx.vos : Aborting...\n"},
        // A mandatory terminal of 300 or more: a missing name, a top-level
        // item that is neither a directive nor an object.
        {"object {\n}", "x.vos\nx.vos(1) : Parse error 330.\nx.vos : Aborting...\n"},
        {"\n\nfoo = 1;", "x.vos\nx.vos(3) : Parse error 900.\nx.vos : Aborting...\n"},
        {"object A { inherit ; }", "x.vos\nx.vos(1) : Parse error 330.\nx.vos : Aborting...\n"},
        {"# 5", "x.vos\nx.vos(1) : Parse error 330.\nx.vos : Aborting...\n"},
        // A mandatory symbol meets the end of the tokens.
        {"object A", "x.vos\nx.vos : Parse error: Unexpected end of script.\nx.vos : Aborting...\n"},
        {"object A { int a, b", "x.vos\nx.vos : Parse error: Unexpected end of script.\nx.vos : Aborting...\n"},
        // A mandatory rule reference matches nothing.
        {"object A {\n\n int ; }", "x.vos\nx.vos(3) : Parse error.\nx.vos : Aborting...\n"},
        {"object A { event E { x = ; } }", "x.vos\nx.vos(1) : Parse error.\nx.vos : Aborting...\n"},
        // A twelfth argument.
        {"object A { event E { f(1,2,3,4,5,6,7,8,9,10,11,\n12); } }",
         "x.vos\nx.vos(2) Parse error: Way too many arguments.\nx.vos : Aborting...\n"},
        {"object A { event E { x = f(1,2,3,4,5,6,7,8,9,10,11,12); } }",
         "x.vos\nx.vos(1) Parse error: Way too many arguments.\nx.vos : Aborting...\n"},
        // Tokens left after the script.
        {"object A { int a; }\n\nobject B { }",
         "x.vos\nx.vos(3) : Syntax error: End of file expected.\nx.vos : Aborting...\n"},
        // The start rule matches nothing silently.
        {"object A { }", "x.vos\nx.vos : Parse error: ???\nx.vos : Aborting...\n"},
        // An event with an empty body after other members.
        {"object A {\n int a;\n event E { }\n}", "x.vos\nx.vos(3) : Parse error: '}' expected.\nx.vos : Aborting...\n"},
        // No empty statement, no "break", no call without parentheses, no
        // "&" or "|".
        {"object A {\n int a;\n event E { ; }\n}", "x.vos\nx.vos(3) : Parse error: '}' expected.\nx.vos : Aborting...\n"},
        {"object A {\n int a;\n event E { break; }\n}",
         "x.vos\nx.vos(3) : Parse error: '}' expected.\nx.vos : Aborting...\n"},
        {"object A {\n int a;\n event E { f; }\n}", "x.vos\nx.vos(3) : Parse error: '}' expected.\nx.vos : Aborting...\n"},
        {"object A { event E { x = a & b; } }", "x.vos\nx.vos(1) : Parse error: ';' expected.\nx.vos : Aborting...\n"},
        // Lexical errors stop before parsing.
        {"object A { int a; }\n%", "x.vos\n[  2] Syntax error: Unknown character.\nx.vos : Aborting...\n"},
        {"#print \"open", "x.vos\n[***] Syntax error: Unexpected end of file.\nx.vos : Aborting...\n"},
        {"object A { } /* open", "x.vos\n[  1] Syntax error: Unknown character.\nx.vos : Aborting...\n"},
    };
    for (const ListingCase& c : cases) {
        Front f;
        EXPECT_EQ(f.Parse(c.source), nullptr) << c.source;
        EXPECT_TRUE(f.compiler.IsError()) << c.source;
        EXPECT_EQ(f.Listing(), c.listing) << c.source;
    }
}

// A script without tokens yields no tree and yet no error, so a caller must ask IsError to tell it
// from a failed parse.
TEST(VocGrammar, NothingToDoIsNotAnError)
{
    for (const char* source : {"", "// comment\n", "/* a */  \n\t\r\n"}) {
        Front f;
        EXPECT_EQ(f.Parse(source), nullptr) << source;
        EXPECT_FALSE(f.compiler.IsError()) << source;
        EXPECT_EQ(f.Listing(), "x.vos\nx.vos : Nothing to do.\n") << source;
    }
}

TEST(VocGrammar, EachParseStartsAFreshListing)
{
    Front f;
    EXPECT_EQ(f.Parse("object A {"), nullptr);
    EXPECT_TRUE(f.compiler.IsError());
    EXPECT_NE(f.Parse("object A { int a; }"), nullptr);
    EXPECT_FALSE(f.compiler.IsError());
    EXPECT_EQ(f.Listing(), "x.vos\n");
    EXPECT_EQ(f.compiler.Parse("#print \"x\"", nullptr) != nullptr, true);
    // With a null name the name line is still written, only empty. The text of #print is absent
    // because parsing does not run the directive.
    EXPECT_STREQ(f.compiler.GetText(), "\n");
}

// Excessive depth has to end in a message, whichever construct causes it. Each kind repeats its
// opening text 5000 times, far beyond the limit.
TEST(VocGrammar, HostileNestingStopsWithAMessage)
{
    // The body is prefix, open repeated, inner, close repeated, suffix: with two repeats the first
    // kind would read x = ((1));
    struct Deep {
        const char* prefix;
        const char* open;
        const char* inner;
        const char* close;
        const char* suffix;
    };
    const Deep kinds[] = {
        {"x = ", "(", "1", ")", ";"},           // parentheses
        {"x = ", "-(", "1", ")", ";"},          // negation and parentheses: twice the work per level unremembered
        {"x = ", "f(", "1", ")", ";"},          // calls
        {"", "if (a) {", "y = 1;", "}", ""},    // blocks
        {"", "while (a) ", "y = 1;", "", ""},   // loops
        {"x = ", "a * (b + ", "1", ")", ";"},   // chains inside parentheses
    };
    for (const Deep& d : kinds) {
        std::string body = d.prefix;
        for (int i = 0; i < 5000; ++i)
            body += d.open;
        body += d.inner;
        for (int i = 0; i < 5000; ++i)
            body += d.close;
        body += d.suffix;
        Front f;
        EXPECT_EQ(f.Parse("object O { event E { " + body + " } }"), nullptr) << d.open;
        EXPECT_EQ(f.Listing(), "x.vos\nx.vos(1) : Parse error: Nesting too deep.\nx.vos : Aborting...\n") << d.open;
    }
}

// Operator chains and else-if chains continue one construct: however long,
// they nest once, and their trees are as high as one link.
TEST(VocGrammar, ChainsOfAnyLengthParseWithoutNesting)
{
    const char* const links[] = {"a + ", "a - b * ", "a || b && ", "a << "};
    for (const char* link : links) {
        std::string e;
        for (int i = 0; i < 5000; ++i)
            e += link;
        Front f;
        ParseTree t = f.Parse("object O { event E { x = " + e + "1; } }");
        ASSERT_NE(t, nullptr) << link << f.Listing();
        EXPECT_LE(ParseNode::Height(t.get()), 12) << link;
    }
    std::string arms;
    // Each arm ends in else and the next one starts with if, so the 5000 arms form one chain,
    // closed by b = 2 as its last else.
    for (int i = 0; i < 5000; ++i)
        arms += "if (a == " + std::to_string(i) + ") b = 1; else ";
    Front f;
    ParseTree t = f.Parse("object O { event E { " + arms + "b = 2; } }");
    ASSERT_NE(t, nullptr) << f.Listing();
    EXPECT_LE(ParseNode::Height(t.get()), 12);
}

// Together with the refusal above this brackets the nesting limit: these depths must pass and 5000
// must not.
TEST(VocGrammar, ReasonableNestingParses)
{
    std::string e = "1";
    // Each round wraps the last text in a sum, a parenthesis and a minus: 1, then -(1 + a), then
    // -(-(1 + a) + a).
    for (int i = 0; i < 60; ++i)
        e = "-(" + e + " + a)";
    std::string blocks;
    // The blocks are a statement of their own after the assignment to x, so their depth does not
    // add to that of the expression.
    for (int i = 0; i < 40; ++i)
        blocks += "if (a) { b = 1; ";
    for (int i = 0; i < 40; ++i)
        blocks += "} ";
    Front f;
    EXPECT_NE(f.Parse("object O { event E { x = " + e + "; " + blocks + " } }"), nullptr) << f.Listing();
}

TEST(VocGrammar, LongScriptsParse)
{
    // A generated level script: thousands of members and statements.
    std::string s = "object LevelData {\n";
    for (int i = 0; i < 1000; ++i)
        s += "  int m_uid" + std::to_string(i) + ";\n";
    s += "  event SetupLevelData {\n";
    for (int i = 0; i < 1000; ++i)
        s += "    m_uid" + std::to_string(i) + " = CreateActor(\"GuTank\", \"n\", \"room\", coord3d(1.0, 2.0, 3.0), "
             "coord3d(0.0, PI+0.5, 0.0));\n    SetTeam(m_uid" + std::to_string(i) + ", 2);\n";
    s += "  }\n}\n";
    Front f;
    ParseTree t = f.Parse(s);
    ASSERT_NE(t, nullptr) << f.Listing();
    int statements = 0;
    const ParseNode* list = t->GetChild(0)->GetChild(1);
    // Follows child 1 past the integer members while the node is a sequence. The node it stops at
    // must not be null, because its child 0 is taken as the event.
    for (; list && list->IsSequence(); list = list->GetChild(1))
        ;
    const ParseNode* event = list->GetChild(0);
    ASSERT_EQ(event->GetCode(), VOC_EVENT);
    // Each pass counts one statement and moves to the rest of the list. A node that is not a
    // sequence is counted and then ends the walk.
    for (const ParseNode* n = event->GetChild(1); n; n = n->IsSequence() ? n->GetChild(1) : nullptr)
        ++statements;
    // A round of the generating loop adds an assignment and a SetTeam call, so 1000 rounds make
    // 2000.
    EXPECT_EQ(statements, 2000);
}
} // namespace
