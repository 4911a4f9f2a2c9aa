/*
 * Lists the entries of a folder whose names match a wildcard pattern. FindFirst reads the whole
 * folder into m_entries and sorts it, and FindNext merely moves m_index, so later changes in the
 * folder do not alter a listing under way. While m_open is true, m_index points at a valid entry;
 * otherwise Name gives an empty string and IsDirectory false.
 */
#include "platform/sys/FindFile.h"

#include "platform/sys/NoCase.h"
#include "platform/sys/Path.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace pl {
namespace {

// Plain glob: '*' any run, '?' any one character, the rest ignoring case.
bool Glob(const char* name, const char* pattern, size_t patternLength)
{
    const char* n = name;
    size_t p = 0;
    // Where to resume after a mismatch: the name position and the pattern position just behind the
    // latest '*'.
    const char* starName = nullptr;
    size_t starPattern = 0;
    while (*n) {
        if (p < patternLength && pattern[p] == '*') {
            starPattern = ++p;
            starName = n;
        } else if (p < patternLength &&
                   (pattern[p] == '?' || AsciiLower(static_cast<unsigned char>(pattern[p])) ==
                                             AsciiLower(static_cast<unsigned char>(*n)))) {
            ++p;
            ++n;
        } else if (starName) {
            // The latest '*' takes one more character and matching restarts behind it. For "aab"
            // and "*ab", the 'b' fails on the second 'a', so the star takes the first 'a' and "ab"
            // then fits.
            p = starPattern;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up; stars left over match nothing, anything else left is a mismatch.
    while (p < patternLength && pattern[p] == '*')
        ++p;
    return p == patternLength;
}

int CompareNames(const std::string& a, const std::string& b)
{
    auto rank = [](const std::string& s) { return s == "." ? 0 : s == ".." ? 1 : 2; };
    if (rank(a) != rank(b))
        return rank(a) - rank(b);
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int d = AsciiLower(static_cast<unsigned char>(a[i])) -
                AsciiLower(static_cast<unsigned char>(b[i]));
        if (d)
            return d;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Names that differ only in case still get a fixed order.
    return a.compare(b);
}

} // namespace

bool FindFile::Match(const char* name, const char* pattern)
{
    if (!name || !pattern)
        return false;
    size_t length = strlen(pattern);
    if (Glob(name, pattern, length))
        return true;
    // A trailing ".*" or "." may also match the end of a name without a dot,
    // so "*.*" lists every name and "*." the ones without an extension.
    if (strchr(name, '.'))
        return false;
    // For "makefile" and "*.*" the last two characters are dropped, and the "*" left matches.
    if (length >= 2 && pattern[length - 2] == '.' && pattern[length - 1] == '*')
        return Glob(name, pattern, length - 2);
    if (length >= 1 && pattern[length - 1] == '.')
        return Glob(name, pattern, length - 1);
    return false;
}

bool FindFile::FindFirst(const char* pattern)
{
    Close();
    if (!pattern)
        return false;
    const char* last = nullptr;
    for (const char* p = pattern; *p; ++p)
        if (*p == '\\' || *p == '/')
            last = p;
    std::string folder = last ? std::string(pattern, static_cast<size_t>(last + 1 - pattern)) : "";
    const char* spec = last ? last + 1 : pattern;
    if (!*spec)
        return false;
    std::string resolved = ResolvePath(folder.empty() ? "." : folder.c_str());

    DIR* dir = opendir(resolved.c_str());
    if (!dir)
        return false;
    if (resolved.back() != '/')
        resolved += '/';
    while (dirent* entry = readdir(dir)) {
        if (!Match(entry->d_name, spec))
            continue;
        bool isDir = entry->d_type == DT_DIR;
        // The entry type may be unknown, or a link whose target matters. stat follows links, so a
        // link to a folder counts as a folder and a broken one does not.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st;
            isDir = stat((resolved + entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        m_entries.push_back(Entry{entry->d_name, isDir});
    }
    closedir(dir);
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b) { return CompareNames(a.name, b.name) < 0; });
    m_index = 0;
    m_open = !m_entries.empty();
    return m_open;
}

bool FindFile::FindNext()
{
    if (!m_open)
        return false;
    // Moving past the last entry closes the search, so a further call returns false as well.
    if (++m_index >= m_entries.size()) {
        Close();
        return false;
    }
    return true;
}

void FindFile::Close()
{
    m_entries.clear();
    m_index = 0;
    m_open = false;
}

// The pointer is into m_entries, so it is good only until the listing is closed or a new one
// begins.
const char* FindFile::Name() const { return m_open ? m_entries[m_index].name.c_str() : ""; }

bool FindFile::IsDirectory() const { return m_open && m_entries[m_index].directory; }

} // namespace pl
