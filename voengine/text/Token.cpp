#include "voengine/text/Token.h"

Token::Token(int code, int line, const char* text)
    : m_line(line), m_code(code), m_hasText(text != nullptr), m_text(text ? text : ""), m_next(nullptr),
      m_prev(nullptr)
{
}

// A copy stands alone: it belongs to no list.
Token::Token(const Token& other)
    : m_line(other.m_line), m_code(other.m_code), m_hasText(other.m_hasText), m_text(other.m_text),
      m_next(nullptr), m_prev(nullptr)
{
}
