#pragma once
#include "voengine/text/TextToolkit.h"

#include <memory>
#include <string>

namespace grammartest {

// Token codes of the little languages below: punctuation by character,
// words 330.
constexpr int kWord = 330;

// Words, ( ) , ; + - * / { } and blanks; newlines count lines.
class Lexer {
public:
    Lexer()
    {
        for (const char* p : {"(", ")", ",", ";", "\\+", "-", "\\*", "/", "{", "}", "="})
            set.AddRule(p[0] == '\\' ? p[1] : p[0], p, nullptr, 0, nullptr);
        set.AddRule(kWord, "[a-z][a-z0-9]+", nullptr, 0, nullptr);
        set.AddRule(0, " ", nullptr, LEX_SKIP, nullptr);
        set.AddRule(0, "\n", nullptr, LEX_SKIP | LEX_NEWLINE, nullptr);
    }
    LexRuleSet set;
};

// A tokenized text, its parse state and a log named "x".
struct Input {
    explicit Input(const std::string& text, int maxDepth = GrammarParse::kDefaultMaxDepth)
        : tokens(text.c_str(), &log, &lexer.set), parse(tokens.GetFirst(), &log, maxDepth), cursor(parse.Begin())
    {
        log.SetSourceName("x");
    }
    Lexer lexer;
    GrammarLog log;
    Tokenizer tokens;
    GrammarParse parse;
    GrammarCursor cursor;
};

// A tree as text: leaves by their text, inner nodes as (code children...).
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

} // namespace grammartest
