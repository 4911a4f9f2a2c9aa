#pragma once
#include "voengine/text/Token.h"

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
    ~Tokenizer();
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    // The token list: read from the first along GetNext, or from the last
    // along GetPrev. Null when there are none.
    Token* GetFirst() const { return m_first; }
    Token* GetLast() const { return m_last; }
    int GetCount() const { return m_count; }

private:
    void Append(int code, int line, const char* text);

    Token* m_first;
    Token* m_last;
    int m_count;
};
