/*
 * Fills four sets of lexer rules: one for ordinary code and one each for the inside of a string, a
 * block comment and a line comment. A rule has a token code, a pattern, an optional text that
 * replaces the matched one, flags, and the set to go on with. An opening quote or comment sign
 * switches to its set, and the closing rule there switches back. Within a set, the order of the
 * rules decides between patterns that match at the same place.
 */
#include "voengine/mission/script/VocLexRules.h"

#include "voengine/mission/script/VocToken.h"

#include <string>

namespace {
// A word ends where no letter, digit or underscore follows, so "iffy" and
// "TEAM_AXIS2" stay identifiers.
const char kWordEnd[] = "!$[a-zA-Z0-9_]";

struct Constant {
    const char* name;
    int code;
    const char* text;
};

// A constant becomes a literal token at once: TEAM_RAF reaches the parser as the integer 2.
// TEAM_USAF and TEAM_ALLIES both give 1, TEAM_LW and TEAM_AXIS both 3, so comparisons can't tell
// them apart.
const Constant kConstants[] = {
    {"TEAM_NEUTRAL", VOC_INTEGER, "0"},      {"TEAM_USAF", VOC_INTEGER, "1"},
    {"TEAM_RAF", VOC_INTEGER, "2"},          {"TEAM_LW", VOC_INTEGER, "3"},
    {"TEAM_ALLIES", VOC_INTEGER, "1"},       {"TEAM_AXIS", VOC_INTEGER, "3"},
    {"SQUAD_ALLYBASE", VOC_INTEGER, "1990"}, {"SQUAD_AXISBASE", VOC_INTEGER, "1991"},
    {"PI", VOC_FLOAT, "3.1415927"},
};

struct Keyword {
    const char* word;
    int code;
};

// Two words may share a code: "bool" is an int and "task" an object from here on.
const Keyword kKeywords[] = {
    {"if", VOC_IF},
    {"else", VOC_ELSE},
    {"while", VOC_WHILE},
    {"solitare", VOC_SOLITARE},
    {"inherit", VOC_INHERIT},
    {"string", VOC_TYPE_STRING},
    {"int", VOC_TYPE_INT},
    {"bool", VOC_TYPE_INT},
    {"float", VOC_TYPE_FLOAT},
    {"coord3d", VOC_TYPE_COORD3D},
    {"trigger", VOC_TYPE_TRIGGER},
    {"return", VOC_RETURN},
    {"break", VOC_BREAK},
    {"wait", VOC_WAIT},
    {"sync", VOC_SYNC},
    {"kill", VOC_KILL},
    {"continue", VOC_CONTINUE},
    {"task", VOC_OBJECT},
    {"object", VOC_OBJECT},
    {"event", VOC_EVENT},
    {"action", VOC_ACTION},
    {"timer", VOC_TIMER},
};

std::string Word(const char* word)
{
    return std::string(word) + kWordEnd;
}
} // namespace

// The order of the main rules is what makes "<<" win over "<", "==" over
// "=", "//" over "/", a keyword over an identifier and a float over an
// integer.
VocLexRules::VocLexRules()
{
    LexRuleSet& m = m_main;
    m.AddRule(VOC_DROPPED, "/\\*", nullptr, LEX_SKIP, &m_blockComment);
    m.AddRule(VOC_DROPPED, "//", nullptr, LEX_SKIP, &m_lineComment);
    // Has to precede the quote rule below. An empty pair of quotes is thus the same token as the
    // word NULL, not a string without characters.
    m.AddRule(VOC_NULL, "\"\"", nullptr, 0, nullptr);
    m.AddRule(VOC_DROPPED, "\"", nullptr, LEX_SKIP, &m_string);
    for (const Constant& c : kConstants)
        m.AddRule(c.code, Word(c.name).c_str(), c.text, 0, nullptr);
    m.AddRule(VOC_NULL, Word("NULL").c_str(), nullptr, 0, nullptr);
    m.AddRule(VOC_TRUE, Word("true").c_str(), nullptr, 0, nullptr);
    m.AddRule(VOC_FALSE, Word("false").c_str(), nullptr, 0, nullptr);
    m.AddRule(VOC_APPEND, "<<", nullptr, 0, nullptr);
    m.AddRule(VOC_ADD, "\\+", nullptr, 0, nullptr);
    m.AddRule(VOC_SUB, "-", nullptr, 0, nullptr);
    m.AddRule(VOC_MUL, "\\*", nullptr, 0, nullptr);
    m.AddRule(VOC_DIV, "/", nullptr, 0, nullptr);
    m.AddRule(VOC_EQ, "==", nullptr, 0, nullptr);
    m.AddRule(VOC_NE, "\\!=", nullptr, 0, nullptr);
    m.AddRule(VOC_LE, "<=", nullptr, 0, nullptr);
    m.AddRule(VOC_GE, ">=", nullptr, 0, nullptr);
    m.AddRule(VOC_LT, "<", nullptr, 0, nullptr);
    m.AddRule(VOC_GT, ">", nullptr, 0, nullptr);
    // Doubled signs come before the single & and |, as "!=" and "<=" come before "!" and "<";
    // otherwise the shorter one would take the first character. The words match all in lower or
    // all in upper case, so "And" is an identifier.
    m.AddRule(VOC_AND, "&&", nullptr, 0, nullptr);
    m.AddRule(VOC_AND, Word("and").c_str(), nullptr, 0, nullptr);
    m.AddRule(VOC_AND, Word("AND").c_str(), nullptr, 0, nullptr);
    m.AddRule(VOC_OR, "||", nullptr, 0, nullptr);
    m.AddRule(VOC_OR, Word("or").c_str(), nullptr, 0, nullptr);
    m.AddRule(VOC_OR, Word("OR").c_str(), nullptr, 0, nullptr);
    m.AddRule(VOC_AMPERSAND, "&", nullptr, 0, nullptr);
    m.AddRule(VOC_BAR, "|", nullptr, 0, nullptr);
    m.AddRule(VOC_NOT, "\\!", nullptr, 0, nullptr);
    m.AddRule(VOC_NOT, Word("not").c_str(), nullptr, 0, nullptr);
    m.AddRule(VOC_ASSIGN, "=", nullptr, 0, nullptr);
    m.AddRule(VOC_DOT, ".", nullptr, 0, nullptr);
    m.AddRule(VOC_COMMA, ",", nullptr, 0, nullptr);
    m.AddRule(VOC_SEMICOLON, ";", nullptr, 0, nullptr);
    m.AddRule(VOC_LPAREN, "(", nullptr, 0, nullptr);
    m.AddRule(VOC_RPAREN, ")", nullptr, 0, nullptr);
    m.AddRule(VOC_LBRACE, "{", nullptr, 0, nullptr);
    m.AddRule(VOC_RBRACE, "}", nullptr, 0, nullptr);
    m.AddRule(VOC_DIRECTIVE, "#", nullptr, 0, nullptr);
    for (const Keyword& k : kKeywords)
        m.AddRule(k.code, Word(k.word).c_str(), nullptr, 0, nullptr);
    m.AddRule(VOC_FLOAT, "[0-9][0-9]+.[0-9]+", nullptr, 0, nullptr);
    m.AddRule(VOC_INTEGER, "[0-9][0-9]+", nullptr, 0, nullptr);
    m.AddRule(VOC_IDENTIFIER, "[a-zA-Z_][a-zA-Z0-9_]+", nullptr, 0, nullptr);
    m.AddRule(VOC_DROPPED, " ", nullptr, LEX_SKIP, nullptr);
    m.AddRule(VOC_DROPPED, "\n", nullptr, LEX_SKIP | LEX_NEWLINE, nullptr);
    m.AddRule(VOC_DROPPED, "\r", nullptr, LEX_SKIP, nullptr);
    m.AddRule(VOC_DROPPED, "\t", nullptr, LEX_SKIP, nullptr);

    LexRuleSet& s = m_string;
    // The escapes must come before the catch-all "?", which would take the backslash alone and let
    // \" end the string. An unlisted escape such as \q does fall to it and keeps its backslash.
    s.AddRule(VOC_STRING, "\\\\\\\\", "\\", LEX_CONTINUE, nullptr);
    s.AddRule(VOC_STRING, "\\\\n", "\n", LEX_CONTINUE, nullptr);
    s.AddRule(VOC_STRING, "\\\\r", "\r", LEX_CONTINUE, nullptr);
    s.AddRule(VOC_STRING, "\\\\t", "\t", LEX_CONTINUE, nullptr);
    s.AddRule(VOC_STRING, "\\\\\"", "\"", LEX_CONTINUE, nullptr);
    // Without LEX_CONTINUE the token is complete here, and LEX_SKIP keeps the quote out of its
    // text.
    s.AddRule(VOC_STRING, "\"", nullptr, LEX_SKIP, &m_main);
    // A string may span lines: the line feed stays in the text and is counted as well.
    s.AddRule(VOC_STRING, "\n", nullptr, LEX_CONTINUE | LEX_NEWLINE, nullptr);
    s.AddRule(VOC_STRING, "?", nullptr, LEX_CONTINUE, nullptr);

    m_blockComment.AddRule(VOC_STRING, "\\*/", nullptr, LEX_SKIP, &m_main);
    m_blockComment.AddRule(VOC_STRING, "\n", nullptr, LEX_CONTINUE | LEX_SKIP | LEX_NEWLINE, nullptr);
    m_blockComment.AddRule(VOC_STRING, "?", nullptr, LEX_CONTINUE | LEX_SKIP, nullptr);

    // Takes the line feed that ends the comment, so it has to count the line itself; the main set
    // doesn't see that character.
    m_lineComment.AddRule(VOC_STRING, "\n", nullptr, LEX_SKIP | LEX_NEWLINE, &m_main);
    m_lineComment.AddRule(VOC_STRING, "?", nullptr, LEX_CONTINUE | LEX_SKIP, nullptr);
}
