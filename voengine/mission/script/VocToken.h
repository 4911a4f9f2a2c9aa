#pragma once

// Token codes of the mission script language, and the codes the grammar
// gives to parse-tree nodes. Punctuation codes are the characters' own.
enum VOCTOKEN : int {
    VOC_NOT = 33,       // "!", "not"
    VOC_DIRECTIVE = 35, // "#"; also the node of a directive
    VOC_LPAREN = 40,
    VOC_RPAREN = 41,
    VOC_MUL = 42,
    VOC_ADD = 43,
    VOC_COMMA = 44, // also the node of a variable list
    VOC_SUB = 45,   // subtract and negate
    VOC_DOT = 46,
    VOC_DIV = 47,
    VOC_SEMICOLON = 59, // also the node of lists and of parenthesised expressions
    VOC_ASSIGN = 61,    // also the node of an assignment
    VOC_LBRACE = 123,   // also the node of a block
    VOC_RBRACE = 125,

    VOC_STRING = 301,
    VOC_INTEGER = 302, // decimal digits and the integer constants
    VOC_FLOAT = 303,   // digits, a point, digits; and "PI"
    VOC_COORD3D = 304, // node of coord3d(x, y, z)
    VOC_NULL = 310,    // "NULL" and the empty string literal
    VOC_TRUE = 311,
    VOC_FALSE = 312,
    VOC_INHERIT = 315,
    VOC_TYPE_STRING = 320,
    VOC_TYPE_INT = 321, // "int" and "bool"
    VOC_TYPE_FLOAT = 322,
    VOC_TYPE_COORD3D = 323,
    VOC_TYPE_TRIGGER = 324,
    VOC_IDENTIFIER = 330, // also the node of a variable read

    VOC_WHILE = 400,
    VOC_IF = 401,
    VOC_ELSE = 402,
    VOC_SOLITARE = 403,
    VOC_RETURN = 450,
    VOC_BREAK = 451, // a token that no rule accepts
    VOC_WAIT = 452,
    VOC_SYNC = 453,
    VOC_KILL = 454,
    VOC_CONTINUE = 455,

    VOC_APPEND = 500, // "<<"
    VOC_EQ = 700,
    VOC_NE = 701,
    VOC_LE = 702,
    VOC_GE = 703,
    VOC_GT = 704,
    VOC_LT = 705,
    VOC_AND = 710,       // "&&", "and", "AND"
    VOC_OR = 711,        // "||", "or", "OR"
    VOC_AMPERSAND = 720, // "&": no rule accepts it
    VOC_BAR = 721,       // "|": no rule accepts it
    VOC_NEGATE = 730,    // node of unary minus
    VOC_LOGICAL_NOT = 731, // node of "!"

    VOC_CALL_STATEMENT = 800, // node of a call used as a statement
    VOC_CALL = 801,           // node of a call inside an expression

    VOC_OBJECT = 900, // "task", "object"; also the node of an object
    VOC_EVENT = 901,
    VOC_ACTION = 902,
    VOC_TIMER = 903,

    VOC_DROPPED = 1000, // white space and the openings of comments and strings; never a token
};

// The codes of the nodes of binary operators: (left, right), the right a
// chain (see VocGrammar).
inline bool VocIsBinaryOperator(int code)
{
    switch (code) {
    case VOC_OR:
    case VOC_AND:
    case VOC_EQ:
    case VOC_NE:
    case VOC_LE:
    case VOC_GE:
    case VOC_GT:
    case VOC_LT:
    case VOC_APPEND:
    case VOC_ADD:
    case VOC_SUB:
    case VOC_MUL:
    case VOC_DIV:
        return true;
    default:
        return false;
    }
}
