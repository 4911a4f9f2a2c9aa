/*
 * Manages a heap buffer whose capacity counts the terminator. Format and Append cut what does not
 * fit, while assignment alone grows the buffer. A null buffer always goes with capacity 0, and any
 * other buffer holds at least one byte. The static versions work on plain texts and check for null
 * before calling the C library.
 */
#include "voengine/core/console/VoString.h"

#include "platform/sys/NoCase.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>

void VoString::Create(unsigned n)
{
    // Releases the old buffer even for n = 0, so pointers from GetString or GetBuffer are invalid
    // afterwards.
    Destroy();
    if (n == 0)
        return;
    m_text = new char[n];
    m_text[0] = '\0';
    m_capacity = n;
}

void VoString::Destroy()
{
    delete[] m_text;
    m_text = nullptr;
    m_capacity = 0;
}

void VoString::Format(const char* format, ...)
{
    if (!m_text || !format)
        return;
    va_list args;
    va_start(args, format);
    // No argument may point into this buffer, because vsnprintf does not allow its source and
    // target to overlap.
    vsnprintf(m_text, m_capacity, format, args);
    va_end(args);
    m_text[m_capacity - 1] = '\0';
}

char* VoString::Append(const char* text)
{
    if (!m_text || !text)
        return m_text;
    const size_t have = std::strlen(m_text);
    // With capacity 8 and "abcde" held, 8 - 1 - 5 leaves room for 2: appending "xyz" gives
    // "abcdexy".
    const size_t room = m_capacity - 1 - have;
    const size_t add = std::min(room, std::strlen(text));
    std::memcpy(m_text + have, text, add);
    m_text[have + add] = '\0';
    return m_text;
}

void VoString::Empty()
{
    if (m_text)
        m_text[0] = '\0';
}

bool VoString::operator==(const char* text) const
{
    // A missing buffer, a null text and "" all count as equal here.
    if (!m_text || !text)
        return (!m_text || !*m_text) && (!text || !*text);
    return std::strcmp(m_text, text) == 0;
}

VoString& VoString::operator=(const char* text)
{
    if (!text) {
        Destroy();
        return *this;
    }
    if (text == m_text)
        return *this;
    const size_t n = std::strlen(text);
    if (n + 1 > m_capacity) {
        char* grown = new char[n + 1];
        std::memcpy(grown, text, n + 1);
        delete[] m_text;
        m_text = grown;
        m_capacity = unsigned(n + 1);
    } else {
        // memmove, because the text may be a tail of this very buffer. The capacity is never
        // reduced.
        std::memmove(m_text, text, n + 1);
    }
    return *this;
}

unsigned VoString::Length(const char* text) { return text ? unsigned(std::strlen(text)) : 0; }

const char* VoString::Find(const char* text, char c) { return text ? std::strchr(text, c) : nullptr; }

const char* VoString::Find(const char* text, const char* part)
{
    return text && part ? std::strstr(text, part) : nullptr;
}

// True for equality, not an order as strcmp gives; two nulls are not equal, unlike in operator==.
bool VoString::CompareNoCase(const char* a, const char* b) { return a && b && pl::EqualNoCase(a, b); }

bool VoString::Compare(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

int VoString::ConvertToInt(const char* text) { return text ? std::atoi(text) : 0; }

float VoString::ConvertToFloat(const char* text) { return text ? float(std::atof(text)) : 0.0f; }

// Cuts in place: "key=value" cut at '=' leaves "key". A zero character finds the terminator,
// giving true with nothing changed.
bool VoString::TruncateBy(char* text, char c)
{
    char* at = text ? std::strchr(text, c) : nullptr;
    if (!at)
        return false;
    *at = '\0';
    return true;
}

// An empty part matches at the start and so empties the text.
bool VoString::TruncateBy(char* text, const char* part)
{
    char* at = text && part ? std::strstr(text, part) : nullptr;
    if (!at)
        return false;
    *at = '\0';
    return true;
}
