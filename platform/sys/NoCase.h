#pragma once

// ASCII-only case folding, the way file names and INI keys compare here
// (bytes above 0x7f are left alone, whatever the locale).
namespace pl {

inline unsigned char AsciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

inline bool EqualNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char ca = AsciiLower(static_cast<unsigned char>(*a));
        unsigned char cb = AsciiLower(static_cast<unsigned char>(*b));
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
}

} // namespace pl
