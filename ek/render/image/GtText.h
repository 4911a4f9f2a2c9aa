#pragma once
#include <cstring>

// A heap copy of a text (null for null), freed with delete[].
inline char* GtCopyText(const char* text)
{
    if (!text)
        return nullptr;
    size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}
