#pragma once
#include "platform/sys/NoCase.h"

#include <cstring>
#include <string>

class KpFile;

// Text helpers shared by the console, the configuration files, the
// language table and the GUI: ASCII comparisons without regard to case,
// owned copies of C strings, and bounded line reading.
namespace nftext {

// strcmp order of the ASCII-lower-cased texts.
inline int CompareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int ca = pl::AsciiLower(static_cast<unsigned char>(*a));
        const int cb = pl::AsciiLower(static_cast<unsigned char>(*b));
        if (ca != cb || !ca)
            return ca - cb;
    }
}

inline bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (pl::AsciiLower(static_cast<unsigned char>(*text)) != pl::AsciiLower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

// A copy the caller frees with delete[]; null for null.
inline char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

// Reads the next line of a file without its line feed (a carriage return
// before it stays). A line longer than maxLength characters is consumed
// whole and comes back empty with *tooLong set. False at the end of the
// file.
bool ReadLine(KpFile& file, std::string* line, size_t maxLength, bool* tooLong);

} // namespace nftext
