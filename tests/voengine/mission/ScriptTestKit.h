#pragma once
#include "voengine/mission/script/VoDatabase.h"
#include "voengine/mission/script/VocCompiler.h"
#include "voengine/mission/script/VocToken.h"

#include <string>

namespace scripttest {

// A tree as text: leaves by their text, other nodes as (code children...).
inline std::string Show(const ParseNode* n)
{
    if (!n)
        return "null";
    if (n->GetText())
        return n->GetText();
    std::string s = "(" + std::to_string(n->GetCode());
    for (int i = 0; i < n->GetChildCount(); ++i)
        s += " " + Show(n->GetChild(i));
    return s + ")";
}

// An expression tree in the language's own notation, every operator
// application in parentheses and a parenthesised expression in brackets.
inline std::string Expr(const ParseNode* n)
{
    if (!n)
        return "null";
    if (n->GetText())
        return n->GetText();
    const auto child = [n](int i) { return Expr(n->GetChild(i)); };
    switch (n->GetCode()) {
    case VOC_OR:
        return "(" + child(0) + " || " + child(1) + ")";
    case VOC_AND:
        return "(" + child(0) + " && " + child(1) + ")";
    case VOC_EQ:
        return "(" + child(0) + " == " + child(1) + ")";
    case VOC_NE:
        return "(" + child(0) + " != " + child(1) + ")";
    case VOC_LE:
        return "(" + child(0) + " <= " + child(1) + ")";
    case VOC_GE:
        return "(" + child(0) + " >= " + child(1) + ")";
    case VOC_GT:
        return "(" + child(0) + " > " + child(1) + ")";
    case VOC_LT:
        return "(" + child(0) + " < " + child(1) + ")";
    case VOC_APPEND:
        return "(" + child(0) + " << " + child(1) + ")";
    case VOC_ADD:
        return "(" + child(0) + " + " + child(1) + ")";
    case VOC_SUB:
        return "(" + child(0) + " - " + child(1) + ")";
    case VOC_MUL:
        return "(" + child(0) + " * " + child(1) + ")";
    case VOC_DIV:
        return "(" + child(0) + " / " + child(1) + ")";
    case VOC_NEGATE:
        return "(-" + child(0) + ")";
    case VOC_LOGICAL_NOT:
        return "(!" + child(0) + ")";
    case VOC_SEMICOLON:
        return "[" + child(0) + "]";
    case VOC_STRING:
        return "\"" + std::string(n->GetChild(0)->GetText()) + "\"";
    case VOC_INTEGER:
    case VOC_FLOAT:
    case VOC_NULL:
    case VOC_TRUE:
    case VOC_FALSE:
        return n->GetChild(0)->GetText();
    case VOC_COORD3D:
        return "coord3d(" + child(0) + ", " + child(1) + ", " + child(2) + ")";
    case VOC_IDENTIFIER:
        return n->GetChildCount() == 2 ? child(0) + "." + child(1) : child(0);
    case VOC_CALL: {
        std::string s = child(0) + "(";
        for (int i = 1; i < n->GetChildCount(); ++i)
            s += (i > 1 ? ", " : "") + child(i);
        return s + ")";
    }
    default:
        return n->GetText() ? n->GetText() : Show(n);
    }
}

// Parses scripts named "x.vos" with a database of its own.
class Front {
public:
    Front() : database(nullptr), compiler(*database.GetCompiler()) {}

    ParseTree Parse(const std::string& text) { return compiler.Parse(text.c_str(), "x.vos"); }
    std::string Listing() const { return compiler.GetText(); }

    // The tree of one expression, as the value of an assignment in an event.
    std::string Expression(const std::string& expression)
    {
        ParseTree t = Parse("object O { event E { v = " + expression + "; } }\n");
        if (!t)
            return "error: " + Listing();
        // Program > object > members > event > statements > assignment.
        const ParseNode* n = t->GetChild(0)->GetChild(1)->GetChild(0)->GetChild(1)->GetChild(0);
        return Expr(n->GetChild(1));
    }

    // The tree of the statements of one event.
    std::string Statements(const std::string& statements)
    {
        ParseTree t = Parse("object O { event E { " + statements + " } }\n");
        if (!t)
            return "error: " + Listing();
        return Show(t->GetChild(0)->GetChild(1)->GetChild(0)->GetChild(1));
    }

    VoDatabase database;
    VocCompiler& compiler;
};

} // namespace scripttest
