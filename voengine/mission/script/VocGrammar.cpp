/*
 * Builds the script grammar as data: a production is a precedence, a node code and a row of
 * symbols made by small factory functions. The constructor fills declarations, statements and
 * expressions in turn; rules refer to one another by address, so one can be used before it has
 * productions. Where one form extends another, the longer stands first, and the symbol that tells
 * them apart has no sink, so that its absence leads on to the shorter form without an error.
 */
#include "voengine/mission/script/VocGrammar.h"

#include "voengine/mission/script/VocToken.h"
#include "voengine/text/ErrorSymbol.h"
#include "voengine/text/OptionalSymbol.h"
#include "voengine/text/RuleSymbol.h"
#include "voengine/text/TerminalSymbol.h"

#include <memory>
#include <vector>

namespace {
using SymbolPtr = std::unique_ptr<GrammarSymbol>;

// A dropped terminal; mandatory with a sink.
SymbolPtr T(int code, GrammarLog* sink = nullptr)
{
    return Sym<TerminalSymbol>(code, sink);
}

// A kept terminal; mandatory with a sink.
SymbolPtr K(int code, GrammarLog* sink = nullptr)
{
    return Sym<KeptTerminalSymbol>(code, sink);
}

SymbolPtr R(GrammarRule& rule, GrammarLog* sink = nullptr)
{
    return Sym<RuleSymbol>(&rule, sink);
}

// The rest of a list: the rule itself, continued in a loop.
SymbolPtr Rest(GrammarRule& rule)
{
    return Sym<RuleSymbol>(&rule, nullptr, ParseLink::Sequence);
}

// The rest of a chain (a right operand, an else branch): the rule itself,
// continued in the same loop, so a chain of any length nests once.
SymbolPtr Chain(GrammarRule& rule, GrammarLog* sink = nullptr)
{
    return Sym<RuleSymbol>(&rule, sink, ParseLink::Chain);
}

SymbolPtr Opt(SymbolPtr lead, SymbolPtr follow)
{
    return Sym<OptionalSymbol>(std::move(lead), std::move(follow), nullptr);
}

// Each type gets a production of its own with the keyword as node code. The keyword token itself
// is dropped, so that code is the one place where the tree keeps the declared type. "bool" needs
// no entry, as the lexer already turns it into VOC_TYPE_INT.
const int kTypeKeywords[] = {VOC_TYPE_STRING, VOC_TYPE_INT, VOC_TYPE_FLOAT, VOC_TYPE_COORD3D, VOC_TYPE_TRIGGER};
} // namespace

// The symbols hold the addresses of this object's rules, which is why the class can't be copied: a
// copy's symbols would still point into the first object.
VocGrammar::VocGrammar(GrammarLog* sink)
{
    BuildDeclarations(sink);
    BuildStatements(sink);
    BuildExpressions(sink);
}

void VocGrammar::BuildDeclarations(GrammarLog* sink)
{
    // Lists are right-recursive: an element and the rest, or a last element alone. They need at
    // least one element, so an empty script, object body or block matches no production.
    m_program.AddProduction(0, VOC_SEMICOLON, R(m_declaration), Rest(m_program));
    m_program.AddProduction(0, VOC_SEMICOLON, R(m_declaration));

    m_declaration.AddProduction(0, VOC_DIRECTIVE, T(VOC_DIRECTIVE), K(VOC_IDENTIFIER), K(VOC_STRING));
    m_declaration.AddProduction(0, VOC_DIRECTIVE, T(VOC_DIRECTIVE), K(VOC_IDENTIFIER, sink));
    m_declaration.AddProduction(0, VOC_OBJECT, T(VOC_OBJECT, sink), K(VOC_IDENTIFIER, sink), T(VOC_LBRACE, sink),
                                R(m_memberList), T(VOC_RBRACE, sink));

    m_memberList.AddProduction(0, VOC_SEMICOLON, R(m_member), Rest(m_memberList));
    m_memberList.AddProduction(0, VOC_SEMICOLON, R(m_member));

    m_member.AddProduction(0, VOC_ACTION, T(VOC_ACTION), K(VOC_IDENTIFIER), T(VOC_LPAREN), R(m_expression),
                           T(VOC_RPAREN), T(VOC_LBRACE), R(m_statementList), T(VOC_RBRACE, sink));
    m_member.AddProduction(0, VOC_TIMER, T(VOC_TIMER), K(VOC_IDENTIFIER), T(VOC_LPAREN), R(m_expression),
                           T(VOC_RPAREN), T(VOC_LBRACE), R(m_statementList), T(VOC_RBRACE, sink));
    // An event with arguments has them in parentheses; one without is written with no parentheses
    // at all, since an argument list can't be empty.
    m_member.AddProduction(0, VOC_EVENT, T(VOC_EVENT), K(VOC_IDENTIFIER), T(VOC_LPAREN), R(m_argumentList),
                           T(VOC_RPAREN), T(VOC_LBRACE), R(m_statementList), T(VOC_RBRACE, sink));
    m_member.AddProduction(0, VOC_EVENT, T(VOC_EVENT), K(VOC_IDENTIFIER), T(VOC_LBRACE), R(m_statementList),
                           T(VOC_RBRACE, sink));
    m_member.AddProduction(0, VOC_INHERIT, T(VOC_INHERIT), K(VOC_IDENTIFIER, sink), T(VOC_SEMICOLON, sink));
    for (int type : kTypeKeywords)
        m_member.AddProduction(0, type, T(type), R(m_variableList, sink), T(VOC_SEMICOLON, sink));
    m_member.AddProduction(0, VOC_DIRECTIVE, T(VOC_DIRECTIVE), K(VOC_IDENTIFIER), K(VOC_STRING));
    m_member.AddProduction(0, VOC_DIRECTIVE, T(VOC_DIRECTIVE), K(VOC_IDENTIFIER, sink));

    m_argumentList.AddProduction(0, VOC_SEMICOLON, R(m_argumentDeclaration), Rest(m_argumentList));
    m_argumentList.AddProduction(0, VOC_SEMICOLON, R(m_argumentDeclaration));
    // Each declaration ends in a semicolon, the last one too, and commas separate names of one
    // type: (int a, b; float c;).
    for (int type : kTypeKeywords)
        m_argumentDeclaration.AddProduction(0, type, T(type), R(m_variableList, sink), T(VOC_SEMICOLON, sink));

    m_variableList.AddProduction(0, VOC_COMMA, K(VOC_IDENTIFIER), Opt(T(VOC_ASSIGN), R(m_expression)),
                                 T(VOC_COMMA), Rest(m_variableList));
    m_variableList.AddProduction(0, VOC_COMMA, K(VOC_IDENTIFIER), Opt(T(VOC_ASSIGN), R(m_expression)));
}

// Takes one expression and then, for i = 1 to 10, an optional further one: 11 in all. A comma
// after the eleventh reaches the ErrorSymbol. The first expression is required, so "f()" does not
// match here and both callers add a production for it next.
void VocGrammar::AddCall(GrammarRule& rule, int code, bool statement, GrammarLog* sink)
{
    std::vector<SymbolPtr> symbols;
    symbols.push_back(statement ? K(VOC_IDENTIFIER) : Sym<ScanKeptTerminalSymbol>(VOC_IDENTIFIER));
    symbols.push_back(T(VOC_LPAREN));
    symbols.push_back(R(m_expression));
    for (int i = 1; i < kMaxArguments; ++i)
        symbols.push_back(Opt(T(VOC_COMMA), R(m_expression)));
    symbols.push_back(Opt(T(VOC_COMMA), Sym<ErrorSymbol>("Way too many arguments.", sink)));
    symbols.push_back(T(VOC_RPAREN, sink));
    if (statement)
        symbols.push_back(T(VOC_SEMICOLON, sink));
    rule.Add(0, code, std::move(symbols));
}

void VocGrammar::BuildStatements(GrammarLog* sink)
{
    m_statementList.AddProduction(0, VOC_SEMICOLON, R(m_statement), Rest(m_statementList));
    m_statementList.AddProduction(0, VOC_SEMICOLON, R(m_statement));

    GrammarRule& s = m_statement;
    s.AddProduction(0, VOC_KILL, T(VOC_KILL), T(VOC_SEMICOLON, sink));
    s.AddProduction(0, VOC_CONTINUE, T(VOC_CONTINUE), T(VOC_SEMICOLON, sink));
    s.AddProduction(0, VOC_WAIT, T(VOC_WAIT), T(VOC_LPAREN, sink), R(m_expression, sink), T(VOC_RPAREN, sink),
                    T(VOC_SEMICOLON, sink));
    s.AddProduction(0, VOC_SYNC, T(VOC_SYNC), T(VOC_LPAREN, sink), R(m_expression, sink), T(VOC_COMMA),
                    R(m_expression, sink), T(VOC_RPAREN, sink), T(VOC_SEMICOLON, sink));
    s.AddProduction(0, VOC_SYNC, T(VOC_SYNC), T(VOC_LPAREN, sink), R(m_expression, sink), T(VOC_RPAREN, sink),
                    T(VOC_SEMICOLON, sink));
    s.AddProduction(0, VOC_WHILE, T(VOC_WHILE), T(VOC_LPAREN, sink), R(m_expression, sink), T(VOC_RPAREN, sink),
                    R(m_statement));
    // An else joins the nearest if: in "if (a) if (b) x; else y;" the inner statement tries this
    // form first and takes the else. GenerateIf follows the chain link through else-if arms
    // without recursion.
    s.AddProduction(0, VOC_IF, T(VOC_IF), T(VOC_LPAREN, sink), R(m_expression, sink), T(VOC_RPAREN, sink),
                    R(m_statement), T(VOC_ELSE), Chain(m_statement));
    s.AddProduction(0, VOC_IF, T(VOC_IF), T(VOC_LPAREN, sink), R(m_expression, sink), T(VOC_RPAREN, sink),
                    R(m_statement));
    s.AddProduction(0, VOC_SOLITARE, T(VOC_SOLITARE), R(m_statement), Opt(T(VOC_ELSE), R(m_statement)));
    s.AddProduction(0, VOC_LBRACE, T(VOC_LBRACE), R(m_statementList), T(VOC_RBRACE, sink));
    AddCall(s, VOC_CALL_STATEMENT, true, sink);
    s.AddProduction(0, VOC_CALL_STATEMENT, K(VOC_IDENTIFIER), T(VOC_LPAREN), T(VOC_RPAREN, sink),
                    T(VOC_SEMICOLON, sink));
    s.AddProduction(0, VOC_ASSIGN, K(VOC_IDENTIFIER), T(VOC_ASSIGN), R(m_expression, sink), T(VOC_SEMICOLON, sink));
    // The dot is kept here, unlike in expressions, so this form has four children against two for
    // a plain assignment; GenerateAssignment tells them apart by that count.
    s.AddProduction(0, VOC_ASSIGN, K(VOC_IDENTIFIER), K(VOC_DOT), K(VOC_IDENTIFIER, sink), T(VOC_ASSIGN),
                    R(m_expression, sink), T(VOC_SEMICOLON, sink));
    for (int type : kTypeKeywords)
        s.AddProduction(0, type, T(type), R(m_variableList), T(VOC_SEMICOLON, sink));
    s.AddProduction(0, VOC_RETURN, T(VOC_RETURN), T(VOC_SEMICOLON, sink));
}

void VocGrammar::BuildExpressions(GrammarLog* sink)
{
    GrammarRule& e = m_expression;
    struct Operator {
        int precedence;
        int code;
    };
    // Higher numbers bind tighter. The comparisons share one level, and '<<' lies between them and
    // '+', so s << a + b appends the sum. '-' stands above '+', so a + b - c groups as a + (b -
    // c).
    const Operator operators[] = {
        {1, VOC_OR}, {2, VOC_AND}, {3, VOC_EQ},  {3, VOC_NE},  {3, VOC_GE},  {3, VOC_LE},  {3, VOC_GT},
        {3, VOC_LT}, {4, VOC_APPEND}, {5, VOC_ADD}, {6, VOC_SUB}, {7, VOC_MUL}, {8, VOC_DIV},
    };
    for (const Operator& o : operators)
        e.AddProduction(o.precedence, o.code, R(e), Sym<ScanTerminalSymbol>(o.code), Chain(e));
    // Level 9 is above the binary operators, so -a * b negates a alone. The lexer's numbers have
    // no sign; -5 is this node over the literal 5.
    e.AddProduction(9, VOC_NEGATE, Sym<ScanTerminalSymbol>(VOC_SUB), R(e));
    e.AddProduction(9, VOC_LOGICAL_NOT, Sym<ScanTerminalSymbol>(VOC_NOT), R(e));
    e.AddProduction(0, VOC_SEMICOLON, T(VOC_LPAREN), R(e), T(VOC_RPAREN));
    for (int literal : {VOC_STRING, VOC_NULL, VOC_TRUE, VOC_FALSE, VOC_INTEGER, VOC_FLOAT})
        e.AddProduction(0, literal, Sym<ScanKeptTerminalSymbol>(literal));
    e.AddProduction(0, VOC_COORD3D, Sym<ScanTerminalSymbol>(VOC_TYPE_COORD3D), T(VOC_LPAREN), R(e), T(VOC_COMMA),
                    R(e), T(VOC_COMMA), R(e), T(VOC_RPAREN));
    AddCall(e, VOC_CALL, false, sink);
    e.AddProduction(0, VOC_CALL, Sym<ScanKeptTerminalSymbol>(VOC_IDENTIFIER), T(VOC_LPAREN), T(VOC_RPAREN, sink));
    // A name also begins a call, so the call forms come first, then name.member, then the plain
    // name.
    e.AddProduction(0, VOC_IDENTIFIER, Sym<ScanKeptTerminalSymbol>(VOC_IDENTIFIER), Sym<ScanTerminalSymbol>(VOC_DOT),
                    Sym<ScanKeptTerminalSymbol>(VOC_IDENTIFIER));
    e.AddProduction(0, VOC_IDENTIFIER, Sym<ScanKeptTerminalSymbol>(VOC_IDENTIFIER));
}
