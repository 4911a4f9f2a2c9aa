#include "voengine/core/console/NfZone.h"

#include "kivpack/KpFile.h"
#include "voengine/core/console/NfCoreHost.h"
#include "voengine/core/console/NfOutput.h"
#include "voengine/core/console/NfText.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

const char kMissing[] = "---------";

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A language file line: optional blanks, a decimal index, one blank or tab,
// anything up to a double quote, the text and its closing double quote.
struct ZoneLine {
    bool comment = false;
    bool indexFollowedByBlank = false;
    unsigned index = 0; // NfZone::kMaxEntries when out of range
    bool complete = false;
    std::string text;   // unescaped
};

ZoneLine ParseLine(const char* line)
{
    ZoneLine out;
    if (!line[0] || line[0] == ';' || line[0] == '#') {
        out.comment = true;
        return out;
    }
    const char* p = line;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    const char* digits = p;
    unsigned long long value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value <= NfZone::kMaxEntries)
            value = value * 10 + unsigned(*p - '0');
        ++p;
    }
    if (p == digits || !IsBlank(*p))
        return out;
    out.indexFollowedByBlank = true;
    out.index = (negative && value) || value >= NfZone::kMaxEntries ? NfZone::kMaxEntries : unsigned(value);
    ++p;
    const char* open = std::strchr(p, '"');
    if (!open)
        return out;
    for (const char* q = open + 1; *q; ++q) {
        if (*q == '"') {
            out.complete = true;
            return out;
        }
        if (*q != '\\') {
            out.text += *q;
            continue;
        }
        // An escape: \n, \r and \t stand for their characters; any other
        // pair is dropped whole (so \" never ends the text).
        const char e = *++q;
        if (!e)
            break;
        if (e == 'n')
            out.text += '\n';
        else if (e == 'r')
            out.text += '\r';
        else if (e == 't')
            out.text += '\t';
    }
    return out;
}

// A line without its line end; one longer than kMaxLine is reported.
bool ReadZoneLine(KpFile& file, std::string* line, bool* tooLong)
{
    if (!nftext::ReadLine(file, line, NfZone::kMaxLine + 1, tooLong))
        return false;
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    if (line->size() > size_t(NfZone::kMaxLine)) {
        *tooLong = true;
        line->clear();
    }
    return true;
}

} // namespace

void NfZone::Clear() { Free(); }

void NfZone::Free()
{
    for (unsigned i = 0; i < m_count; ++i)
        delete[] m_entries[i];
    delete[] m_entries;
    m_entries = nullptr;
    m_count = 0;
}

void NfZone::Alloc(unsigned n)
{
    Free();
    if (n == 0)
        return;
    if (n > kMaxEntries)
        n = kMaxEntries;
    m_entries = new char*[n]();
    m_count = n;
}

bool NfZone::Set(unsigned index, const char* text, unsigned length)
{
    if (index >= m_count || m_entries[index])
        return false;
    m_entries[index] = new char[length + 1];
    std::memcpy(m_entries[index], text, length);
    m_entries[index][length] = 0;
    return true;
}

const char* NfZone::GetText(const NfZone* zone, int n)
{
    if (!zone || unsigned(n) >= zone->m_count || !zone->m_entries[n] || !zone->m_entries[n][0])
        return kMissing;
    return zone->m_entries[n];
}

bool NfZone::Load(const char* path)
{
    Free();
    if (!path)
        return true;
    const NfCoreHost* host = NfCoreHost::Current();
    KpFile file(path, host ? host->GetPackageList() : nullptr);
    if (!file.IsValid()) {
        NfPrint("Zone error: Invalid zone file\n");
        return false;
    }

    // First pass: the largest index sets the table's size. Indexes at or
    // beyond kMaxEntries (and negative ones) are left to the second pass to
    // report, so they can neither size nor empty the table.
    std::string line;
    bool tooLong = false;
    unsigned largest = 0;
    bool any = false;
    while (ReadZoneLine(file, &line, &tooLong)) {
        if (tooLong)
            continue;
        const ZoneLine z = ParseLine(line.c_str());
        if (!z.comment && z.indexFollowedByBlank && z.index < kMaxEntries) {
            if (!any || z.index > largest)
                largest = z.index;
            any = true;
        }
    }
    file.Seek(0, 0);
    Alloc(any ? largest + 1 : 0);

    int number = 0, loaded = 0, failed = 0;
    while (ReadZoneLine(file, &line, &tooLong)) {
        ++number;
        if (tooLong) {
            NfPrint("Zone error(%d): too long line\n", number);
            ++failed;
            continue;
        }
        const ZoneLine z = ParseLine(line.c_str());
        if (z.comment)
            continue;
        if (!z.indexFollowedByBlank || !z.complete) {
            NfPrint("Zone error(%d): too long line\n", number);
            ++failed;
        } else if (z.index >= m_count) {
            NfPrint("Zone error(%d): out of range\n", number);
            ++failed;
        } else if (!Set(z.index, z.text.data(), unsigned(z.text.size()))) {
            NfPrint("Zone error(%d): duplicate string\n", number);
            ++failed;
        } else {
            ++loaded;
        }
    }
    NfPrint("Zone loaded: %s\n", path);
    NfPrint("  alloc : %d\n", int(m_count));
    NfPrint("  loaded: %d\n", loaded);
    NfPrint("  failed: %d\n", failed);
    return true;
}
