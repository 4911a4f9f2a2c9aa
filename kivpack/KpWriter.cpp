/*
 * Collects files and directories in memory and writes them out as one package archive. Each added
 * path is checked, split into directory and name, and compared with earlier paths by its
 * lower-case form. The file's bytes are encoded as soon as it is added, so writing only has to
 * sort, lay out and copy. The disk-based calls end in the same in-memory adding step. Everything
 * must be added before the archive is written, and a refused call returns false and leaves its
 * reason in the shared error string.
 */
#include "kivpack/KpWriter.h"

#include "kivpack/KpHash.h"
#include "kivpack/KpHashEntry.h"
#include "kivpack/KpRunLength.h"
#include "platform/sys/ByteOrder.h"
#include "platform/sys/FindFile.h"
#include "platform/sys/NoCase.h"
#include "platform/sys/Path.h"
#include "platform/sys/PlainPath.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Goes through unsigned char because plain char may be signed, and a byte above 127 would then
// arrive as a negative number.
std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(pl::AsciiLower(static_cast<unsigned char>(c)));
    return s;
}

// Appends v low byte first whatever the host's byte order: 0x101 becomes 01 01 00 00.
void Put32(std::vector<uint8_t>* out, uint32_t v)
{
    uint8_t b[4];
    pl::StoreLe32(b, v);
    out->insert(out->end(), b, b + 4);
}

} // namespace

// Returns false so that a caller can record the reason and leave in one statement. A later success
// does not clear the text, so it means something only after a false result.
bool KpWriter::Fail(const std::string& error)
{
    m_error = error;
    return false;
}

// Accepts both separators but joins the directory with '\' alone, so "a/b\c.txt" gives "a\b" and
// "c.txt", and either spelling of a path leads to the same key. A path without a separator gives
// an empty directory, the root.
bool KpWriter::Split(const char* path, std::string* directory, std::string* name)
{
    if (!path || !*path)
        return Fail("empty name");
    // The reader refuses whatever is not a plain relative path; a package
    // must not hold entries that it cannot open again.
    if (!pl::IsPlainRelativePath(path))
        return Fail(std::string(path) + ": not a plain relative name (absolute, drive, empty, \".\" or \"..\" "
                                        "component, or a control character)");
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = path;; ++p) {
        // The terminating null also ends a component, so parts holds at least one entry when its
        // last is taken as the name.
        if (*p == '\\' || *p == '/' || !*p) {
            parts.push_back(part);
            part.clear();
            if (!*p)
                break;
        } else {
            part += *p;
        }
    }
    *name = parts.back();
    parts.pop_back();
    directory->clear();
    for (const std::string& p : parts) {
        if (!directory->empty())
            *directory += '\\';
        *directory += p;
    }
    return true;
}

// Records a directory and its parents; returns its spelling as first seen.
std::string KpWriter::NoteDirectory(const std::string& directory)
{
    m_directories.emplace("", "");
    std::string spelled;
    size_t pos = 0;
    while (pos < directory.size()) {
        size_t slash = directory.find('\\', pos);
        size_t end = slash == std::string::npos ? directory.size() : slash;
        std::string prefix = directory.substr(0, end);
        // emplace leaves an existing entry alone, so the first spelling wins. For "a\b\c" the loop
        // notes "a", "a\b" and "a\b\c", and the last one is returned.
        auto it = m_directories.emplace(Lower(prefix), prefix).first;
        spelled = it->second;
        pos = end + 1;
    }
    return spelled;
}

bool KpWriter::AddDirectory(const char* path)
{
    std::string directory, name;
    if (!Split(path, &directory, &name))
        return false;
    NoteDirectory(directory.empty() ? name : directory + "\\" + name);
    return true;
}

bool KpWriter::AddFile(const char* path, const void* data, size_t size, KpEncoding encoding)
{
    File file;
    if (!Split(path, &file.directory, &file.name))
        return false;
    if (size > UINT32_MAX)
        return Fail(std::string(path) + ": larger than 4 GiB");
    if (size && !data)
        return Fail(std::string(path) + ": no data");
    // The first spelling replaces the caller's: after "data\x", a file added as "DATA\y" is kept
    // under "data".
    file.directory = NoteDirectory(file.directory);
    std::string key = Lower(file.directory.empty() ? file.name
                                                   : file.directory + "\\" + file.name);
    if (m_paths.count(key))
        return Fail(std::string(path) + ": already added (names ignore case)");

    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    file.unpackedSize = static_cast<uint32_t>(size);
    file.compressed = false;
    if (encoding != KpEncoding::Store) {
        std::vector<uint8_t> packed = KpEncodeRunLength(bytes, size);
        // RunLength is kept even when it came out larger; Auto needs a real gain, so a tie is
        // stored as plain bytes.
        if (encoding == KpEncoding::RunLength || packed.size() < size) {
            if (packed.size() > UINT32_MAX)
                return Fail(std::string(path) + ": encoded data larger than 4 GiB");
            file.compressed = true;
            file.stored.swap(packed);
        }
    }
    if (!file.compressed)
        file.stored.assign(bytes, bytes + size);
    m_paths.insert(key);
    m_files.push_back(std::move(file));
    return true;
}

bool KpWriter::AddDiskFile(const char* path, const char* diskPath, KpEncoding encoding)
{
    FILE* f = pl::FOpen(diskPath, "rb");
    if (!f)
        return Fail(std::string(diskPath ? diskPath : "(null)") + ": cannot be opened");
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before fclose.
    bool failed = ferror(f) != 0;
    fclose(f);
    if (failed)
        return Fail(std::string(diskPath) + ": read error");
    return AddFile(path, data.data(), data.size(), encoding);
}

bool KpWriter::AddFolder(const char* diskFolder, KpEncoding encoding, const char* prefix)
{
    if (!diskFolder || !pl::IsDirectory(diskFolder))
        return Fail(std::string(diskFolder ? diskFolder : "(null)") + ": not a folder");
    std::string base = prefix ? prefix : "";
    std::vector<std::pair<std::string, bool>> entries;
    pl::FindFile find;
    for (bool ok = find.FindFirst((std::string(diskFolder) + "/*").c_str()); ok;
         ok = find.FindNext()) {
        if (strcmp(find.Name(), ".") && strcmp(find.Name(), ".."))
            entries.emplace_back(find.Name(), find.IsDirectory());
    }
    // An empty subfolder has no file to imply it, so it gets its own directory entry. An empty top
    // folder without a prefix adds nothing and still succeeds.
    if (!base.empty() && entries.empty())
        return AddDirectory(base.c_str());
    for (const auto& entry : entries) {
        std::string disk = std::string(diskFolder) + "/" + entry.first;
        std::string inside = base.empty() ? entry.first : base + "\\" + entry.first;
        // Recursion carries the path inside the package along as the prefix. The first failure
        // stops the walk, and what was added before it stays.
        bool ok = entry.second ? AddFolder(disk.c_str(), encoding, inside.c_str())
                               : AddDiskFile(inside.c_str(), disk.c_str(), encoding);
        if (!ok)
            return false;
    }
    return true;
}

bool KpWriter::Write(const char* archivePath)
{
    // A directory with its files while the tables are built. The pointers lead into m_files, which
    // must not change during the write.
    struct Dir {
        std::string path;
        uint32_t hash;
        std::vector<const File*> files;
    };
    m_directories.emplace("", "");
    std::map<std::string, size_t> index; // lower-case path -> position in dirs
    std::vector<Dir> dirs;
    for (const auto& d : m_directories) {
        index[d.first] = dirs.size();
        dirs.push_back(Dir{d.second, KpHash(d.second.c_str()), {}});
    }
    // Must run before dirs is sorted, since index holds the unsorted positions. The key is present
    // because adding a file noted its directory.
    for (const File& f : m_files)
        dirs[index[Lower(f.directory)]].files.push_back(&f);
    // Stable, so directories with equal hashes stay in the order of their lower-case paths, and
    // files below in the order they were added.
    std::stable_sort(dirs.begin(), dirs.end(),
                     [](const Dir& a, const Dir& b) { return a.hash < b.hash; });
    for (Dir& d : dirs)
        std::stable_sort(d.files.begin(), d.files.end(), [](const File* a, const File* b) {
            return KpHash(a->name.c_str()) < KpHash(b->name.c_str());
        });

    // Layout: header, file data, string pool, directory table, file table.
    std::vector<uint8_t> pool;
    std::map<std::string, uint32_t> pooled;
    // Gives a string's offset in the pool, adding it with its null only the first time. "ab" then
    // "c" get 0 and 3, and a second "ab" gets 0 again.
    auto intern = [&](const std::string& s) {
        auto it = pooled.find(s);
        if (it != pooled.end())
            return it->second;
        uint32_t offset = static_cast<uint32_t>(pool.size());
        pool.insert(pool.end(), s.begin(), s.end());
        pool.push_back(0);
        pooled[s] = offset;
        return offset;
    };
    uint64_t dataSize = 0;
    for (const File& f : m_files)
        dataSize += f.stored.size();
    // Fills the pool completely before its size is used for the offsets. The calls further down
    // then only look strings up; a new string there would shift both tables.
    for (const Dir& d : dirs) {
        intern(d.path);
        for (const File* f : d.files)
            intern(f->name);
    }
    const uint64_t poolOffset = 32 + dataSize;
    const uint64_t dirOffset = poolOffset + pool.size();
    const uint64_t fileOffset = dirOffset + dirs.size() * uint64_t(KP_ENTRY_DISK_SIZE);
    const uint64_t total = fileOffset + m_files.size() * uint64_t(KP_ENTRY_DISK_SIZE);
    // The total is computed in 64 bits and bounds every offset and size, so the 32-bit casts below
    // lose nothing once it passes.
    if (total > UINT32_MAX)
        return Fail("archive would be larger than 4 GiB");

    std::vector<uint8_t> header, dirTable, fileTable;
    uint32_t dataAt = 32;
    uint32_t run = 0;
    std::vector<const File*> order;
    for (const Dir& d : dirs) {
        Put32(&dirTable, d.hash);
        Put32(&dirTable, intern(d.path));
        Put32(&dirTable, 0);
        Put32(&dirTable, 0);
        Put32(&dirTable, static_cast<uint32_t>(d.files.size()));
        // Byte offset of the directory's first record within the file table. With 2, 0 and 3
        // files, run is 0, 2 and 2 for the three directories.
        Put32(&dirTable, run * KP_ENTRY_DISK_SIZE);
        run += static_cast<uint32_t>(d.files.size());
        for (const File* f : d.files) {
            Put32(&fileTable, KpHash(f->name.c_str()));
            Put32(&fileTable, intern(f->name));
            Put32(&fileTable, f->compressed ? KP_ENTRY_COMPRESSED : 0);
            Put32(&fileTable, f->unpackedSize);
            Put32(&fileTable, static_cast<uint32_t>(f->stored.size()));
            // Counted from the start of the archive, after the 32-byte header: files of 100 and 50
            // stored bytes lie at 32 and 132, and the pool follows at 182. This holds only because
            // order repeats the same sequence for the writing.
            Put32(&fileTable, dataAt);
            dataAt += static_cast<uint32_t>(f->stored.size());
            order.push_back(f);
        }
    }
    header.insert(header.end(), {'K', 'I', 'V', 'P'});
    Put32(&header, 0x101);
    Put32(&header, static_cast<uint32_t>(dirTable.size()));
    Put32(&header, static_cast<uint32_t>(dirOffset));
    Put32(&header, static_cast<uint32_t>(pool.size()));
    Put32(&header, static_cast<uint32_t>(poolOffset));
    Put32(&header, static_cast<uint32_t>(fileTable.size()));
    Put32(&header, static_cast<uint32_t>(fileOffset));

    // Opened only after the size check, so an archive that would be too large leaves an existing
    // file untouched.
    FILE* out = pl::FOpen(archivePath, "wb");
    if (!out)
        return Fail(std::string(archivePath ? archivePath : "(null)") + ": cannot be created");
    auto put = [&](const std::vector<uint8_t>& bytes) {
        return bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    };
    bool ok = put(header);
    for (const File* f : order)
        ok = ok && put(f->stored);
    ok = ok && put(pool) && put(dirTable) && put(fileTable);
    // fclose comes first in the expression so that it runs even after a failed write. It also
    // flushes buffered bytes, so a full disk may show only here.
    ok = (fclose(out) == 0) && ok;
    if (!ok)
        return Fail(std::string(archivePath) + ": write error");
    return true;
}
