/*
 * Lists the files and directories that match a path with wildcards, one match at a time, first
 * from the disk, then files from the package chain, then directories from the chain. FindFirst
 * splits the path into m_directory and m_pattern and starts the disk search; FindNext goes on from
 * wherever the last match left off. In the package phases m_cursor and m_resume hold that place,
 * and m_subDir says which of the two is running. A package file is passed over when the disk or an
 * earlier package has the same path.
 */
#include "kivpack/KpFileInfo.h"

#include "kivpack/KpPackage.h"
#include "platform/sys/NoCase.h"
#include "platform/sys/Path.h"

#include <cstring>
#include <string>

namespace {

// Copies text into a fixed field; false when it does not fit.
template <size_t N> bool CopyField(char (&field)[N], const std::string& text)
{
    // N counts the NUL as well, so a field of 4 takes at most 3 characters.
    if (text.size() >= N)
        return false;
    memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

// directory + "\" + name; at the root just the name, so that a root file is
// looked for in the data root and not at the top of the file system.
std::string Join(const char* directory, const char* name)
{
    if (!*directory)
        return name;
    return std::string(directory) + "\\" + name;
}

} // namespace

KpFileInfo::KpFileInfo(KpPackage* chain)
    : m_head(KpPackage::Attach(chain)), m_valid(false), m_subDir(false), m_cursor(nullptr), m_resume(-1),
      m_findResult(false)
{
    m_name[0] = m_pattern[0] = m_directory[0] = 0;
}

KpFileInfo::~KpFileInfo()
{
    KpPackage::Detach(m_cursor);
    KpPackage::Detach(m_head);
}

// Names too long are cut here, but that concerns disk matches alone: both package phases skip such
// entries before they call this.
void KpFileInfo::SetName(const char* name)
{
    size_t n = strlen(name);
    if (n > static_cast<size_t>(kMaxName))
        n = kMaxName;
    memcpy(m_name, name, n);
    m_name[n] = 0;
}

// Goes back to the head of the chain. With m_resume at -1 the scan begins at index 0, and m_subDir
// chooses directories or files.
void KpFileInfo::StartPackages(bool subDirectories)
{
    m_name[0] = 0;
    KpPackage::Detach(m_cursor);
    m_cursor = KpPackage::Attach(m_head);
    m_resume = -1;
    m_subDir = subDirectories;
}

// Makes the platform search's match current; without one the disk phase is
// over and the package files come next.
bool KpFileInfo::TakeDiskMatch()
{
    if (!m_findResult) {
        StartPackages(false);
        return false;
    }
    m_valid = true;
    m_subDir = m_find.IsDirectory();
    SetName(m_find.Name());
    return true;
}

void KpFileInfo::FindFirst(const char* path)
{
    m_find.Close();
    m_findResult = false;
    m_valid = false;
    m_name[0] = m_pattern[0] = m_directory[0] = 0;
    KpPackage::Detach(m_cursor);
    // With no cursor and m_subDir set below, a FindNext after an early return goes straight to the
    // directory phase, finds no package and stays invalid.
    m_cursor = nullptr;
    m_resume = -1;
    // Listing over until a usable path arrives.
    m_subDir = true;

    if (!path || strlen(path) > static_cast<size_t>(kMaxPath))
        return;
    std::string dir, fname, ext;
    pl::SplitPath(path, nullptr, &dir, &fname, &ext);
    // Join and IsSubDir supply the separator themselves, so "art\*.tga" has to become the
    // directory "art" and the pattern "*.tga".
    while (!dir.empty() && dir.back() == '\\')
        dir.pop_back();
    if (!CopyField(m_directory, dir) || !CopyField(m_pattern, fname + ext))
        return;

    m_findResult = m_find.FindFirst(path);
    if (TakeDiskMatch())
        return;
    // TakeDiskMatch has just called StartPackages(false), so this goes on with the package files.
    FindNext();
}

void KpFileInfo::FindNext()
{
    // The package phases advance from call to call only while m_find is closed; a failed search
    // that stayed open would start them over each time.
    if (m_find.IsOpen()) {
        m_findResult = m_find.FindNext();
        if (TakeDiskMatch())
            return;
    }
    // Without a current disk match m_subDir is the phase: false while files are listed. When they
    // run out, the chain is walked a second time for directories.
    if (!m_subDir) {
        NextPackageFile();
        if (m_valid)
            return;
        StartPackages(true);
    }
    NextPackageDirectory();
}

void KpFileInfo::NextPackageFile()
{
    m_valid = false;
    while (m_cursor) {
        KpHashEntry* dir = m_cursor->GetDirectory(m_directory);
        if (dir && dir->size > 0) {
            const int count = static_cast<int>(dir->size);
            for (int index = m_resume + 1; index < count; ++index) {
                const KpHashEntry& entry = dir->first[index];
                if (strlen(entry.name) > static_cast<size_t>(kMaxName))
                    continue; // cannot be named by this listing
                if (!WildCompare(entry.name, m_pattern))
                    continue;
                std::string full = Join(m_directory, entry.name);
                // KpFile would open the disk file or the earlier package's entry under this path,
                // so this one is hidden.
                if (OnDisk(full.c_str()) || InEarlierPackage(full.c_str()))
                    continue;
                SetName(entry.name);
                m_resume = index;
                m_valid = true;
                m_subDir = false;
                return;
            }
        }
        m_name[0] = 0;
        // The index belongs to one package's table, so the next package starts from its first
        // entry.
        m_resume = -1;
        m_cursor = m_cursor->GetNext();
    }
}

void KpFileInfo::NextPackageDirectory()
{
    m_valid = false;
    while (m_cursor) {
        const unsigned count = m_cursor->GetNoDirs();
        if (count > 0) {
            KpHashEntry* dirs = m_cursor->GetDirectory(nullptr);
            // Skips the directory and its backslash: for "rooms" the prefix is 6, and
            // "rooms\attic" is listed as "attic".
            const size_t prefix = strlen(m_directory) + 1;
            for (unsigned index = unsigned(m_resume + 1); index < count; ++index) {
                const KpHashEntry& entry = dirs[index];
                if (!IsSubDir(m_directory, entry.name, m_pattern))
                    continue;
                // IsSubDir has shown the path to be at least prefix long, so the subtraction
                // cannot wrap. Keep this test after it.
                if (strlen(entry.name) - prefix > static_cast<size_t>(kMaxName))
                    continue;
                if (OnDisk(entry.name))
                    continue;
                SetName(entry.name + prefix);
                m_resume = int(index);
                m_valid = true;
                return;
            }
        }
        m_name[0] = 0;
        m_resume = -1;
        m_cursor = m_cursor->GetNext();
    }
}

bool KpFileInfo::OnDisk(const char* path)
{
    // A search of its own, because using m_find would lose the place of the listing.
    pl::FindFile probe;
    return probe.FindFirst(path);
}

bool KpFileInfo::InEarlierPackage(const char* path)
{
    KpPackage* package = KpPackage::Attach(m_head);
    while (package && package != m_cursor) {
        unsigned start, end;
        if (package->Open(path, &start, &end)) {
            package->Detach();
            return true;
        }
        package = package->GetNext();
    }
    // The walk ends on m_cursor or on null; the reference taken for the walk is given back, not
    // the one m_cursor holds.
    KpPackage::Detach(package);
    return false;
}

// Points into this object's buffer, which the next FindFirst or FindNext overwrites; empty once
// the listing is over.
char* KpFileInfo::GetFilename() { return m_name; }

// Describes the match only while IsValid holds, as the same flag also marks the phase.
bool KpFileInfo::IsSubDir() { return m_subDir; }

bool KpFileInfo::IsValid() { return m_valid; }

bool KpFileInfo::WildCompare(const char* name, const char* pattern)
{
    if (!name || !pattern)
        return false;
    // A name or pattern without a dot is read as if it ended in one.
    const bool nameDot = strchr(name, '.') != nullptr;
    // The implied dot makes "*" mean "*.", which matches "README" but not "a.tga": the star stops
    // at the dot, the pattern is used up and "tga" remains.
    const bool patternDot = strchr(pattern, '.') != nullptr;
    const size_t nameLength = strlen(name) + (nameDot ? 0 : 1);
    const size_t patternLength = strlen(pattern) + (patternDot ? 0 : 1);
    auto nameAt = [&](size_t i) -> unsigned char {
        return i < nameLength ? (name[i] ? static_cast<unsigned char>(name[i]) : '.') : 0;
    };
    auto patternAt = [&](size_t i) -> unsigned char {
        return i < patternLength ? (pattern[i] ? static_cast<unsigned char>(pattern[i]) : '.')
                                 : 0;
    };

    size_t n = 0, p = 0;
    while (n < nameLength && p < patternLength) {
        unsigned char pc = patternAt(p);
        if (pc == '*') {
            if (p + 1 >= patternLength)
                return true;
            // No backtracking: the star ends at the first match of the next
            // pattern character.
            unsigned char c = pl::AsciiLower(patternAt(p + 1));
            // For "*.tga" and "a.b.tga" the star ends at the first dot, then 't' meets 'b' and the
            // match fails.
            while (n < nameLength && pl::AsciiLower(nameAt(n)) != c)
                ++n;
            if (n >= nameLength)
                return false;
            ++n;
            p += 2;
        } else if (pc == '?') {
            ++n;
            ++p;
        } else {
            if (pl::AsciiLower(pc) != pl::AsciiLower(nameAt(n)))
                return false;
            ++n;
            ++p;
        }
    }
    // A last star may stand for nothing. "README" against "*.*" uses up its implied dot on the
    // pattern's dot, which leaves just this star.
    if (p < patternLength && patternAt(p) == '*')
        ++p;
    return n == nameLength && p == patternLength;
}

bool KpFileInfo::IsSubDir(const char* directory, const char* path, const char* pattern)
{
    if (!directory || !path)
        return false;
    const size_t length = strlen(directory);
    if (strlen(path) < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (pl::AsciiLower(static_cast<unsigned char>(path[i])) !=
            pl::AsciiLower(static_cast<unsigned char>(directory[i])))
            return false;
    // Refuses "rooms2" as well as "rooms" itself for the directory "rooms". The length test above
    // keeps this index within the string or on its NUL.
    if (path[length] != '\\')
        return false;
    const char* rest = path + length + 1;
    // Only direct children count, so "rooms\attic\box" is not listed under "rooms".
    if (strchr(rest, '\\'))
        return false;
    return WildCompare(rest, pattern);
}
