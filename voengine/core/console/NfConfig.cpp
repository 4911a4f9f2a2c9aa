/*
 * Holds a text file as a linked list of lines that can be searched by prefix, edited and written
 * back. The file is read on first use, since the public lookups and edits call Load before they
 * touch the list. Edits mark the configuration as changed, and the destructor saves a changed one
 * if that was asked for at construction. Lines belong to their configuration, and a line of
 * another one is never edited or removed here.
 */
#include "voengine/core/console/NfConfig.h"

#include "kivpack/KpFile.h"
#include "platform/sys/Path.h"
#include "voengine/core/console/NfConfigString.h"
#include "voengine/core/console/NfCoreHost.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/console/NfText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
const char kTokenDelimiters[] = " =:;,()\t";
} // namespace

NfConfig::NfConfig(const char* path, bool saveOnClose) : m_saveOnClose(saveOnClose), m_path(nftext::CopyText(path))
{
}

// Saving comes first because it needs both the lines and the path.
NfConfig::~NfConfig()
{
    if (m_saveOnClose && m_changed)
        Save();
    DeleteLines();
    delete[] m_path;
}

void NfConfig::DeleteLines()
{
    while (m_first) {
        NfConfigString* next = m_first->m_next;
        delete m_first;
        m_first = next;
    }
    m_last = nullptr;
    // The placeholder is one of the list's own lines and was deleted with them.
    m_empty = nullptr;
}

bool NfConfig::Load()
{
    if (m_loaded)
        return true;
    // Set before reading, so a missing file is tried once: the first call returns false and later
    // ones return true with an empty list.
    m_loaded = true;
    if (!m_path)
        return false;
    const NfCoreHost* host = NfCoreHost::Current();
    KpFile file(m_path, host ? host->GetPackageList() : nullptr);
    if (!file.IsValid())
        return false;
    DeleteLines();
    std::string line;
    bool tooLong = false;
    int number = 0;
    // The extra character leaves room for a carriage return, which is stripped below. A line of
    // kMaxLine + 1 real characters gets through here and is refused by the second check.
    while (nftext::ReadLine(file, &line, size_t(kMaxLine) + 1, &tooLong)) {
        ++number;
        std::string kept;
        for (char c : line)
            if (c != '\r' && c != '\n')
                kept += c;
        if (tooLong || kept.size() > size_t(kMaxLine)) {
            NfPrintError("%s(%d): line longer than %d characters, skipped", m_path, number, kMaxLine);
            continue;
        }
        AddText(kept.c_str());
    }
    return true;
}

void NfConfig::Append(const char* text)
{
    NfConfigString* line = new NfConfigString(this, text);
    line->m_prev = m_last;
    if (m_last)
        m_last->m_next = line;
    else
        m_first = line;
    m_last = line;
    m_changed = true;
}

// The line given as start is itself tested, and null starts at the first line.
NfConfigString* NfConfig::FindPrefix(const char* prefix, NfConfigString* from)
{
    for (NfConfigString* l = from ? from : m_first; l; l = l->m_next)
        if (nftext::StartsWithNoCase(l->m_text, prefix))
            return l;
    return nullptr;
}

// When saving on close, text is dropped if a line already begins with it: "fov" is not added after
// "fov 90", but "fov 90" is added after "fov". Otherwise duplicates are kept.
void NfConfig::AddText(const char* text)
{
    if (m_saveOnClose && FindPrefix(text, nullptr))
        return;
    Append(text);
}

void NfConfig::AddString(const char* format, ...)
{
    Load();
    // Formatted text is cut at kMaxLine characters, the same limit that Load sets for lines.
    char text[kMaxLine + 1];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    AddText(text);
}

void NfConfig::DelString(const char* format, ...)
{
    Load();
    char text[kMaxLine + 1];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    DelString(FindPrefix(text, nullptr));
}

void NfConfig::DelString(NfConfigString* line)
{
    Load();
    if (!line || line->m_config != this)
        return;
    if (line->m_prev)
        line->m_prev->m_next = line->m_next;
    else
        m_first = line->m_next;
    if (line->m_next)
        line->m_next->m_prev = line->m_prev;
    else
        m_last = line->m_prev;
    // Forgetting the placeholder lets FindStringOrNull make a new one instead of returning a
    // deleted line.
    if (line == m_empty)
        m_empty = nullptr;
    delete line;
    m_changed = true;
}

NfConfigString* NfConfig::FindString(const char* format, ...)
{
    Load();
    char text[kMaxLine + 1];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return FindPrefix(text, nullptr);
}

// A section line is one word, a colon and then only blanks: "video:" and "  video: " qualify,
// "video: 1" and "my video:" do not.
bool NfConfig::IsSectionLine(const char* text)
{
    if (!text)
        return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    const size_t word = std::strcspn(p, kTokenDelimiters);
    if (word == 0 || p[word] != ':')
        return false;
    for (p += word + 1; *p; ++p)
        if (*p != ' ' && *p != '\t')
            return false;
    return true;
}

// Despite the name the result is not null: without a match the caller gets a shared empty line.
// Starting from a section line limits the search to that section, up to the next section line.
NfConfigString* NfConfig::FindStringOrNull(const char* prefix, NfConfigString* from)
{
    Load();
    if (from && from->m_config != this)
        from = nullptr;
    const bool inSection = from && IsSectionLine(from->m_text);
    for (NfConfigString* l = from ? from : m_first; l; l = l->m_next) {
        if (inSection && l != from && IsSectionLine(l->m_text))
            break;
        if (l != m_empty && nftext::StartsWithNoCase(l->m_text, prefix ? prefix : ""))
            return l;
    }
    if (!m_empty) {
        // Adding the placeholder is not an edit, so the flag is restored and a mere lookup does
        // not cause a save.
        const bool changed = m_changed;
        Append("");
        m_empty = m_last;
        m_changed = changed;
    }
    return m_empty;
}

// The whole line is replaced, so the new text must contain the prefix again if it is to be found
// later. Without a match the text is appended.
void NfConfig::ReplaceString(const char* prefix, const char* format, ...)
{
    Load();
    char text[kMaxLine + 1];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (NfConfigString* line = FindPrefix(prefix ? prefix : "", nullptr)) {
        line->SetText(text);
        m_changed = true;
    } else {
        Append(text);
    }
}

void NfConfig::ReplaceString(NfConfigString* line, const char* format, ...)
{
    Load();
    char text[kMaxLine + 1];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (line && line->m_config == this) {
        line->SetText(text);
        m_changed = true;
    } else {
        Append(text);
    }
}

NfConfigString* NfConfig::GetFirstString()
{
    Load();
    return m_first;
}

bool NfConfig::Save()
{
    // Without this, saving a configuration not yet read would overwrite its file with an empty
    // one.
    Load();
    if (!m_path)
        return false;
    FILE* f = pl::FOpen(m_path, "w");
    if (!f)
        return false;
    bool ok = true;
    for (NfConfigString* l = m_first; l; l = l->m_next) {
        std::string text = l->m_text;
        // Line ends and leading spaces are trimmed, and lines left empty are not written, which
        // also keeps an empty placeholder out of the file.
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
            text.pop_back();
        size_t start = 0;
        while (start < text.size() && text[start] == ' ')
            ++start;
        if (start == text.size())
            continue;
        // With ok tested last, the remaining lines are still written after a failure, and the
        // failure is remembered.
        ok = fputs(text.c_str() + start, f) >= 0 && fputc('\n', f) != EOF && ok;
    }
    // Buffered text may only reach the disk on closing, so a failed close counts as a failed save
    // and leaves the changed flag set.
    ok = fclose(f) == 0 && ok;
    if (ok)
        m_changed = false;
    return ok;
}

// Writes the lines untrimmed, blank ones included, and leaves the changed flag alone because the
// configuration's own file has not been updated.
bool NfConfig::SaveAs(const char* path)
{
    Load();
    FILE* f = path ? pl::FOpen(path, "w") : nullptr;
    if (!f)
        return false;
    bool ok = true;
    for (NfConfigString* l = m_first; l; l = l->m_next)
        ok = fputs(l->m_text, f) >= 0 && fputc('\n', f) != EOF && ok;
    return fclose(f) == 0 && ok;
}
