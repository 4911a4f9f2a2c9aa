#pragma once
#include "voengine/text/Token.h"

#include <memory>
#include <vector>

class LexRuleSet;
class TextLog;

// Cuts a text into tokens with the rules of a set of lexer states. The
// whole text is tokenized by the constructor; errors go to the log (and set
// its error flag), and the tokens made before an error stay.
//
// Each step takes the first rule of the current set that matches at least
// one character, collects its replacement or matched text (unless
// LEX_SKIP), counts a line (LEX_NEWLINE), ends the token being collected
// (unless LEX_CONTINUE) and switches to the rule's next set.
class Tokenizer {
public:
    Tokenizer(const unsigned char* text, TextLog* log, const LexRuleSet* initialSet);
    Tokenizer(const char* text, TextLog* log, const LexRuleSet* initialSet)
        : Tokenizer(reinterpret_cast<const unsigned char*>(text), log, initialSet)
    {
    }
    ~Tokenizer() = default;
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    // The token list: read from the first along GetNext, or from the last
    // along GetPrev. Null when there are none.
    Token* GetFirst() const { return m_tokens.empty() ? nullptr : m_tokens.front().get(); }
    Token* GetLast() const { return m_tokens.empty() ? nullptr : m_tokens.back().get(); }
    int GetCount() const { return int(m_tokens.size()); }

private:
    void Append(int code, int line, const char* text);

    // In list order; the tokens' links borrow.
    std::vector<std::unique_ptr<Token>> m_tokens;
};
