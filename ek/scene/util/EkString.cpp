/*
 * Owns a heap copy of a text together with its length and a hash that is computed on first use.
 * Assignments copy the new text before Clear frees the old one and drops the hash. A null text
 * means no string at all and differs from "", which has a buffer holding just the terminator.
 */
#include "ek/scene/util/EkString.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

EkString::EkString() : hashValid(false), hash(0), length(0), text(nullptr) {}

// The default constructor runs first because the assignment ends in Clear, which needs text to be
// null or a buffer of its own.
EkString::EkString(const char* s) : EkString()
{
    *this = s;
}

EkString::EkString(const EkString& s) : EkString()
{
    *this = s;
}

EkString::~EkString()
{
    Clear();
}

void EkString::Clear()
{
    delete[] text;
    text = nullptr;
    length = 0;
    hash = 0;
    hashValid = false;
}

void EkString::Assign(const char* s, int n)
{
    // Copy first: s may point into the text being replaced.
    char* copy = nullptr;
    if (s) {
        copy = new char[size_t(n) + 1];
        memcpy(copy, s, size_t(n));
        copy[n] = 0;
    }
    Clear();
    text = copy;
    length = copy ? n : 0;
}

EkString& EkString::operator=(const char* s)
{
    Assign(s, s ? int(strlen(s)) : 0);
    return *this;
}

EkString& EkString::operator=(const EkString& s)
{
    Assign(s.text, s.length);
    return *this;
}

EkString EkString::operator+(const char* s) const
{
    size_t extra = s ? strlen(s) : 0;
    // Only null plus null stays null; null plus "" gives an empty string with a buffer.
    if (!text && !s)
        return EkString();
    char* joined = new char[size_t(length) + extra + 1];
    if (text)
        memcpy(joined, text, size_t(length));
    if (s)
        memcpy(joined + length, s, extra);
    joined[size_t(length) + extra] = 0;
    EkString r;
    r.text = joined;
    r.length = int(size_t(length) + extra);
    return r;
}

EkString EkString::operator+(const EkString& s) const
{
    return operator+(s.text);
}

bool EkString::operator==(const char* s) const
{
    if (text == s)
        return true;
    if (!text || !s)
        return false;
    return strcmp(text, s) == 0;
}

bool EkString::operator==(const EkString& s) const
{
    return *this == s.text;
}

// Equal hashes do not prove equal texts: "af" and "da" both give 791 (97*5 + 102*3 and 100*5 +
// 97*3).
bool EkString::operator==(int h) const
{
    return GetHashValue() == h;
}

EkString::operator int() const
{
    return GetHashValue();
}

void EkString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    char small[1024];
    int n = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        Clear();
        return;
    }
    // The terminator needs a byte too, so 1023 characters are the most that fit.
    if (size_t(n) < sizeof small) {
        va_end(again);
        Assign(small, n);
        return;
    }
    // Filled before Clear, since an argument may point into the current text.
    char* big = new char[size_t(n) + 1];
    vsnprintf(big, size_t(n) + 1, format, again);
    va_end(again);
    Clear();
    text = big;
    length = n;
}

int EkString::GetHashValue() const
{
    if (hashValid)
        return hash;
    // Weights run from the last character backwards, so texts that share their last 16 characters
    // hash alike.
    static const int weights[16] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59};
    uint32_t sum = 0;
    int count = length < 16 ? length : 16;
    for (int i = 0; i < count; ++i) {
        // The signed cast gives bytes above 127 the same value whether or not plain char is
        // signed.
        int c = static_cast<signed char>(text[length - 1 - i]);
        sum += uint32_t(c) * uint32_t(weights[i]);
    }
    hash = int32_t(sum);
    hashValid = true;
    return hash;
}
