#pragma once
#include <string>

// One token of a token list: its code, the line it ended on and its text
// (a copy; null stays null).
class Token {
public:
    Token(int code, int line, const char* text);
    Token(const Token& other);
    Token& operator=(const Token&) = delete;

    int GetCode() const { return m_code; }
    int GetLine() const { return m_line; }
    const char* GetText() const { return m_hasText ? m_text.c_str() : nullptr; }

    Token* GetNext() const { return m_next; }
    Token* GetPrev() const { return m_prev; }

private:
    friend class Tokenizer;
    int m_line;
    int m_code;
    bool m_hasText;
    std::string m_text;
    Token* m_next;
    Token* m_prev;
};
