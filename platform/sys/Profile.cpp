/*
 * Reads and edits INI files as a list of text lines, loaded afresh for each operation with nothing
 * cached in between. FindSection narrows the list to a range of lines and FindKey searches inside
 * it; a read then copies the result into the caller's buffer, while a write edits the list and
 * gives it to Save. The one mutex covers just the load in a read but the whole load, edit and save
 * in a write, so threads of this process cannot overwrite each other's changes.
 */
#include "platform/sys/Profile.h"

#include "platform/sys/NoCase.h"
#include "platform/sys/Path.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace pl {
namespace {

std::mutex g_mutex;

struct Lines {
    std::vector<std::string> text;
    // A single line ending in CR sets this, and Save then writes CR LF after every line.
    bool crlf = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// A name holding a NUL byte matches nothing; c_str() would stop at the NUL and compare only the
// start.
bool EqualNoCase(const std::string& a, const char* b)
{
    return a.find('\0') == std::string::npos && pl::EqualNoCase(a.c_str(), b);
}

// On failure the list stays empty. Both callers ignore the result, so a file that is not there yet
// reads as an empty one.
bool Load(const std::string& path, Lines* lines)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string all;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        all.append(chunk, n);
    fclose(f);
    size_t pos = 0;
    while (pos < all.size()) {
        size_t nl = all.find('\n', pos);
        size_t end = nl == std::string::npos ? all.size() : nl;
        std::string line = all.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            lines->crlf = true;
        }
        lines->text.push_back(line);
        // Without a final newline, end is all.size() and this ends the loop. A final newline adds
        // no empty line: "a\n" gives one line.
        pos = end + 1;
    }
    return true;
}

// "[name]" -> name; false for any other line.
bool SectionName(const std::string& line, std::string* name)
{
    std::string t = Trim(line);
    if (t.empty() || t[0] != '[')
        return false;
    // Text after ']' is ignored, and a header without ']' still counts: "[abc" names abc.
    size_t close = t.find(']');
    *name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// "key = value" -> key and value; false for comments and lines without '='.
bool KeyValue(const std::string& line, std::string* key, std::string* value)
{
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[')
        return false;
    // The first '=' splits, so "a=b=c" has the value "b=c".
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    *key = Trim(t.substr(0, eq));
    if (value)
        *value = Trim(t.substr(eq + 1));
    return true;
}

// Line range [begin, end) of the first section of that name, header
// included; false when there is none.
bool FindSection(const Lines& lines, const char* section, size_t* begin, size_t* end)
{
    std::string name;
    for (size_t i = 0; i < lines.text.size(); ++i) {
        if (!SectionName(lines.text[i], &name) || !EqualNoCase(name, section))
            continue;
        size_t j = i + 1;
        // The next header of whatever name ends the section. The scan may overwrite name, which
        // has already been matched.
        while (j < lines.text.size() && !SectionName(lines.text[j], &name))
            ++j;
        *begin = i;
        *end = j;
        return true;
    }
    return false;
}

// Expects begin at the header line. When nothing matches, index is untouched but value may hold
// another key's text.
bool FindKey(const Lines& lines, size_t begin, size_t end, const char* key, size_t* index,
             std::string* value)
{
    std::string k;
    for (size_t i = begin + 1; i < end; ++i) {
        if (KeyValue(lines.text[i], &k, value) && EqualNoCase(k, key)) {
            *index = i;
            return true;
        }
    }
    return false;
}

// Needs size of at least 1, or size - 1 would wrap; the caller has turned 0 away.
unsigned CopyText(const std::string& text, char* buffer, unsigned size)
{
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<unsigned>(n);
}

unsigned CopyList(const std::vector<std::string>& names, char* buffer, unsigned size)
{
    if (size < 2) {
        buffer[0] = 0;
        return 0;
    }
    size_t pos = 0;
    for (const std::string& name : names) {
        // The 2 is the name's own NUL plus the one ending the list. With "ab" and "cd" in 6 bytes,
        // "ab" moves pos to 3, then 3 + 2 + 2 exceeds 6; room is 1, so the buffer gets "ab", NUL,
        // "c", NUL, NUL and 4 is returned.
        if (pos + name.size() + 2 > size) {
            // Cut the name that does not fit; the list still ends in two NULs.
            // The names before it may already reach size - 1: then none of it
            // fits.
            const size_t room = pos + 2 < size ? size - 2 - pos : 0;
            memcpy(buffer + pos, name.data(), room);
            buffer[size - 2] = 0;
            buffer[size - 1] = 0;
            return size - 2;
        }
        memcpy(buffer + pos, name.c_str(), name.size() + 1);
        pos += name.size() + 1;
    }
    buffer[pos] = 0;
    return static_cast<unsigned>(pos);
}

bool Save(const std::string& path, const Lines& lines)
{
    // The temporary file sits beside the target because rename cannot cross file systems. The
    // process id keeps two processes from sharing it; the mutex does so for threads.
    std::string tmp = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f)
        return false;
    const char* eol = lines.crlf ? "\r\n" : "\n";
    bool ok = true;
    // Lines are written whole: a NUL byte inside one is kept, not taken for
    // its end.
    const size_t eolSize = strlen(eol);
    for (const std::string& line : lines.text)
        ok = ok && fwrite(line.data(), 1, line.size(), f) == line.size() && fwrite(eol, 1, eolSize, f) == eolSize;
    // Each call stands before "&& ok" so that it runs even after a failure, and the file is always
    // closed. Syncing before the rename puts the data on disk before the name points to it.
    ok = fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = fclose(f) == 0 && ok;
    if (ok && rename(tmp.c_str(), path.c_str()) == 0)
        return true;
    unlink(tmp.c_str());
    return false;
}

} // namespace

unsigned GetPrivateProfileString(const char* section, const char* key, const char* def,
                                 char* buffer, unsigned size, const char* file)
{
    if (!buffer || size == 0)
        return 0;
    Lines lines;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (file)
            Load(ResolvePath(file), &lines);
    }
    // Tested before key, so a null section lists the sections whatever key is.
    if (!section) {
        std::vector<std::string> names;
        std::string name;
        for (const std::string& line : lines.text)
            if (SectionName(line, &name))
                names.push_back(name);
        return CopyList(names, buffer, size);
    }
    size_t begin = 0, end = 0;
    bool haveSection = FindSection(lines, section, &begin, &end);
    if (!key) {
        std::vector<std::string> names;
        std::string k;
        for (size_t i = begin + 1; haveSection && i < end; ++i)
            if (KeyValue(lines.text[i], &k, nullptr))
                names.push_back(k);
        return CopyList(names, buffer, size);
    }
    size_t index;
    std::string value;
    if (haveSection && FindKey(lines, begin, end, key, &index, &value)) {
        // The size test keeps a lone quote as it is. Blanks inside the quotes survive, since
        // trimming came earlier.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') &&
            value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        return CopyText(value, buffer, size);
    }
    std::string fallback = def ? def : "";
    while (!fallback.empty() && IsBlank(fallback.back()))
        fallback.pop_back();
    return CopyText(fallback, buffer, size);
}

int GetPrivateProfileInt(const char* section, const char* key, int def, const char* file)
{
    char text[64];
    // An empty value also copies 0 bytes, so it gives def just as a missing key does.
    if (GetPrivateProfileString(section, key, "", text, sizeof text, file) == 0)
        return def;
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    // Unsigned, so that overflow wraps instead of being undefined: "4294967295" comes out as -1.
    uint32_t value = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        for (p += 2;; ++p) {
            int digit;
            if (*p >= '0' && *p <= '9')
                digit = *p - '0';
            else if (*p >= 'a' && *p <= 'f')
                digit = *p - 'a' + 10;
            else if (*p >= 'A' && *p <= 'F')
                digit = *p - 'A' + 10;
            else
                break;
            value = value * 16 + static_cast<uint32_t>(digit);
        }
    } else {
        for (; *p >= '0' && *p <= '9'; ++p)
            value = value * 10 + static_cast<uint32_t>(*p - '0');
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file)
{
    if (!section || !file)
        return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    const std::string path = ResolvePath(file);
    Lines lines;
    Load(path, &lines);

    size_t begin = 0, end = 0;
    bool haveSection = FindSection(lines, section, &begin, &end);
    if (!key) {
        // Deleting what is not there succeeds without writing the file.
        if (!haveSection)
            return true;
        lines.text.erase(lines.text.begin() + static_cast<long>(begin),
                         lines.text.begin() + static_cast<long>(end));
        return Save(path, lines);
    }
    size_t index;
    std::string old;
    bool haveKey = haveSection && FindKey(lines, begin, end, key, &index, &old);
    if (!value) {
        if (!haveKey)
            return true;
        lines.text.erase(lines.text.begin() + static_cast<long>(index));
        return Save(path, lines);
    }
    if (haveKey) {
        // Keep the key as it is spelled in the file, and its indentation.
        const std::string& line = lines.text[index];
        size_t eq = line.find('=');
        std::string left = line.substr(0, eq);
        while (!left.empty() && IsBlank(left.back()))
            left.pop_back();
        // For example, "  Key = 1" set to 2 becomes "  Key=2".
        lines.text[index] = left + "=" + value;
    } else if (haveSection) {
        // After the section's last non-blank line, so blank separators stay
        // in front of the next section.
        size_t at = end;
        // With the header at 0, a key at 1, a blank at 2 and the next header at 3, at goes from 3
        // to 2. It stops at begin + 1, so the key never lands above its header.
        while (at > begin + 1 && Trim(lines.text[at - 1]).empty())
            --at;
        lines.text.insert(lines.text.begin() + static_cast<long>(at),
                          std::string(key) + "=" + value);
    } else {
        lines.text.push_back(std::string("[") + section + "]");
        lines.text.push_back(std::string(key) + "=" + value);
    }
    return Save(path, lines);
}

} // namespace pl
