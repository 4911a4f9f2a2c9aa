#pragma once
#include "voengine/text/GrammarRule.h"

class GrammarLog;

// The grammar of the mission script language: ten rules, built once and
// then used for any number of parses, whose mandatory symbols report to
// the given log. A script is parsed with Program.
//
// Tree shapes (codes from VocToken.h; "list" nodes are sequences, see
// ParseNode::IsSequence; an operator's right operand and an if's else branch
// are chains, see ParseNode::IsChain, so that a + b + ... and else-if
// chains of any length parse and compile without nesting per link):
//   Program      59 list of declarations
//   Declaration  35 directive (name [, string]) | 900 object (name, MemberList)
//   MemberList   59 list of members
//   Member       902 action (name, condition, body) | 903 timer (name, time,
//                body) | 901 event (name, [ArgumentList,] body) | 315 inherit
//                (name) | 320..324 variables (VariableList) | 35 directive
//   ArgumentList 59 list of ArgumentDeclaration: 320..324 (VariableList)
//   VariableList 44 list: (name [, initialiser] [, rest])
//   StatementList 59 list of statements
//   Statement    454 kill | 455 continue | 452 wait (seconds) | 453 sync
//                (condition [, timeout]) | 400 while (condition, body) | 401 if
//                (condition, then [, else]) | 403 solitare (body [, else]) |
//                123 block (StatementList) | 800 call (name, arguments...) |
//                61 assignment (name, value) or (name, ".", member, value) |
//                320..324 local variables (VariableList) | 450 return
//   Expression   711 || 710 && 700..705 comparisons 500 << 43 + 45 - 42 * 47 /
//                (left, right) | 730 negate, 731 not (operand) | 59 (e) |
//                301 302 303 310 311 312 literal (leaf) | 304 coord3d (x, y, z)
//                | 801 call (name, arguments...) | 330 variable (name [, member])
class VocGrammar {
public:
    explicit VocGrammar(GrammarLog* sink);
    VocGrammar(const VocGrammar&) = delete;
    VocGrammar& operator=(const VocGrammar&) = delete;

    // The most arguments a call takes.
    static constexpr int kMaxArguments = 11;

    GrammarRule& Program() { return m_program; }
    GrammarRule& Declaration() { return m_declaration; }
    GrammarRule& ArgumentList() { return m_argumentList; }
    GrammarRule& ArgumentDeclaration() { return m_argumentDeclaration; }
    GrammarRule& MemberList() { return m_memberList; }
    GrammarRule& Member() { return m_member; }
    GrammarRule& VariableList() { return m_variableList; }
    GrammarRule& StatementList() { return m_statementList; }
    GrammarRule& Statement() { return m_statement; }
    GrammarRule& Expression() { return m_expression; }

private:
    void BuildDeclarations(GrammarLog* sink);
    void BuildStatements(GrammarLog* sink);
    void BuildExpressions(GrammarLog* sink);
    // "(" Expression, then up to ten more ", Expression", then an error for
    // one more, then ")"!: the arguments of a call.
    void AddCall(GrammarRule& rule, int code, bool statement, GrammarLog* sink);

    GrammarRule m_program;
    GrammarRule m_declaration;
    GrammarRule m_argumentList;
    GrammarRule m_argumentDeclaration;
    GrammarRule m_memberList;
    GrammarRule m_member;
    GrammarRule m_variableList;
    GrammarRule m_statementList;
    GrammarRule m_statement;
    GrammarRule m_expression;
};
