/*
 * Opens an archive, checks its tables and serves lookups and raw reads from it. Load brings the
 * directory table, file table and string pool into memory, checks offsets, hashes and names, and
 * only then builds the hash table views; a failure goes through Unload and leaves an object whose
 * lookups fail. Open finds a file through its directory's run, after which the caller positions
 * the stream with SeekSet and uses Read or GetString. Attach, Detach and Destroy count references,
 * and a marked package is deleted once none remain.
 */
#include "kivpack/KpPackage.h"

#include "kivpack/KpHash.h"
#include "platform/sys/ByteOrder.h"
#include "platform/sys/Log.h"
#include "platform/sys/NoCase.h"
#include "platform/sys/Path.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

const uint32_t kVersion = 0x101;
const unsigned kHeaderSize = 32;

struct Block {
    uint32_t size;
    uint32_t offset;
};

// Reads a whole block that has already been checked against the file size.
bool ReadBlock(FILE* f, const Block& block, std::vector<unsigned char>* out)
{
    // The earlier check against the file size also bounds this allocation.
    out->resize(block.size);
    if (block.size == 0)
        return true;
    if (fseeko(f, static_cast<off_t>(block.offset), SEEK_SET) != 0)
        return false;
    return fread(out->data(), 1, block.size, f) == block.size;
}

// Record index of a table block into an entry, field by field; returns the
// name's pool offset, which the caller checks before making it a pointer.
uint32_t ReadRecord(const std::vector<unsigned char>& table, uint32_t index, KpHashEntry* e)
{
    const unsigned char* r = table.data() + static_cast<size_t>(index) * KP_ENTRY_DISK_SIZE;
    e->hash = pl::LoadLe32(r);
    e->name = nullptr;
    e->flags = pl::LoadLe32(r + 8);
    e->unpackedSize = pl::LoadLe32(r + 12);
    e->size = pl::LoadLe32(r + 16);
    e->offset = pl::LoadLe32(r + 20);
    e->first = nullptr;
    return pl::LoadLe32(r + 4);
}

// A name as it compares: ASCII letters folded to lower case.
std::string Folded(const char* name)
{
    std::string s(name);
    for (char& c : s)
        c = static_cast<char>(pl::AsciiLower(static_cast<unsigned char>(c)));
    return s;
}

// The largest output that stored run-length records can decode to: a 6-byte
// 'e' record yields at most 256 bytes, literals never more than they hold.
uint64_t MaxUnpacked(uint32_t stored)
{
    // 13 stored bytes give 13 / 6 * 256 + 13 % 6 = 513: two pattern records and one spare byte.
    return static_cast<uint64_t>(stored / 6) * 256 + stored % 6;
}

} // namespace

KpPackage::KpPackage(const char* path, KpPackage* next)
    : m_marked(false), m_references(0), m_file(nullptr), m_dirTable(nullptr),
      m_fileTable(nullptr), m_next(next), m_dirs(nullptr), m_files(nullptr), m_pool(nullptr)
{
    std::string reason;
    // Load may stop halfway with the stream and some arrays already set. Unload releases whatever
    // is there and closes the file, so IsOpen then reports false. An empty reason means there is
    // nothing to log.
    if (!Load(path, &reason)) {
        Unload();
        if (!reason.empty())
            pl::Log("KpPackage: %s: %s", path ? path : "(null)", reason.c_str());
    }
}

KpPackage::~KpPackage() { Unload(); }

// There is a single slot, so a new entry displaces the previous one. Readers that still hold the
// old bytes keep them alive through their shared pointer.
void KpPackage::KeepDecoded(const KpHashEntry* entry, Decoded bytes)
{
    m_decodedEntry = entry;
    m_decoded = std::move(bytes);
}

void KpPackage::Unload()
{
    // The key points into m_files, so it has to go before those records are freed.
    m_decodedEntry = nullptr;
    m_decoded.reset();
    if (m_file)
        fclose(m_file);
    m_file = nullptr;
    // Both tables are views that do not own their records, so the arrays are freed separately
    // below. Resetting the pointers makes a second call harmless, as when the destructor follows a
    // failed Load.
    delete m_dirTable;
    delete m_fileTable;
    delete[] m_dirs;
    delete[] m_files;
    delete[] m_pool;
    m_dirTable = m_fileTable = nullptr;
    m_dirs = m_files = nullptr;
    m_pool = nullptr;
}

bool KpPackage::Load(const char* path, std::string* reason)
{
    if (!path)
        return false;
    FILE* f = pl::FOpen(path, "rb");
    if (!f)
        return false; // a missing package is not worth a message
    // From here on the stream belongs to the package, so Unload closes it.
    m_file = f;

    if (fseeko(f, 0, SEEK_END) != 0) {
        *reason = "cannot be read";
        return false;
    }
    off_t end = ftello(f);
    if (end < 0 || fseeko(f, 0, SEEK_SET) != 0) {
        *reason = "cannot be read";
        return false;
    }
    uint64_t fileSize = static_cast<uint64_t>(end);

    unsigned char header[kHeaderSize];
    if (fread(header, 1, kHeaderSize, f) != kHeaderSize) {
        *reason = "truncated header";
        return false;
    }
    if (memcmp(header, "KIVP", 4) != 0) {
        *reason = "not a package (bad magic)";
        return false;
    }
    uint32_t version = pl::LoadLe32(header + 4);
    if (version != kVersion) {
        *reason = "unsupported version " + std::to_string(version);
        return false;
    }
    // The header stores each block as size, then offset: directory table at byte 8, string pool at
    // 16, file table at 24.
    Block dirBlock{pl::LoadLe32(header + 8), pl::LoadLe32(header + 12)};
    Block poolBlock{pl::LoadLe32(header + 16), pl::LoadLe32(header + 20)};
    Block fileBlock{pl::LoadLe32(header + 24), pl::LoadLe32(header + 28)};
    const struct {
        const Block* block;
        const char* what;
    } blocks[] = {{&dirBlock, "directory table"}, {&poolBlock, "string pool"},
                  {&fileBlock, "file table"}};
    for (const auto& b : blocks) {
        // Added in 64 bits: offset 0xFFFFFFF0 with size 0x20 gives 0x100000010 and is refused,
        // where a 32-bit sum would wrap to 0x10 and pass.
        if (static_cast<uint64_t>(b.block->offset) + b.block->size > fileSize) {
            *reason = std::string(b.what) + " lies past the end of the file";
            return false;
        }
    }

    std::vector<unsigned char> dirBytes, poolBytes, fileBytes;
    if (!ReadBlock(f, dirBlock, &dirBytes) || !ReadBlock(f, fileBlock, &fileBytes) ||
        !ReadBlock(f, poolBlock, &poolBytes)) {
        *reason = "truncated tables";
        return false;
    }

    // The division drops an incomplete last record: a block of 50 bytes counts as 2 records.
    const uint32_t dirCount = dirBlock.size / KP_ENTRY_DISK_SIZE;
    const uint32_t fileCount = fileBlock.size / KP_ENTRY_DISK_SIZE;
    const uint32_t poolSize = poolBlock.size;

    // Every name must end inside the pool: an offset is good when a NUL
    // follows it within the pool, i.e. when it is not past the last NUL.
    int64_t lastNul = -1;
    // With the pool bytes 'a', 'b', NUL, 'c', 'd' the last NUL is at 2, so offsets 0 to 2 are
    // accepted and 3 is refused. A pool without a NUL leaves -1, which refuses every offset.
    for (int64_t i = static_cast<int64_t>(poolSize) - 1; i >= 0; --i) {
        if (poolBytes[static_cast<size_t>(i)] == 0) {
            lastNul = i;
            break;
        }
    }
    // Entry names point into this copy for as long as the package is loaded, while poolBytes ends
    // with this call.
    m_pool = new char[static_cast<size_t>(poolSize) + 1];
    if (poolSize)
        memcpy(m_pool, poolBytes.data(), poolSize);
    m_pool[poolSize] = 0;
    auto nameAt = [&](uint32_t offset, const char** name) {
        if (static_cast<int64_t>(offset) > lastNul)
            return false;
        *name = m_pool + offset;
        return true;
    };

    // A file's end must also fit the 32-bit offsets KpFile works with.
    const uint64_t dataLimit = fileSize < UINT32_MAX ? fileSize : UINT32_MAX;
    // File records are built before directories because each directory's first pointer leads into
    // this array.
    m_files = new KpHashEntry[fileCount ? fileCount : 1]();
    for (uint32_t i = 0; i < fileCount; ++i) {
        KpHashEntry& e = m_files[i];
        uint32_t nameOffset = ReadRecord(fileBytes, i, &e);
        if (!nameAt(nameOffset, &e.name)) {
            *reason = "file entry " + std::to_string(i) + ": name outside the string pool";
            return false;
        }
        if (static_cast<uint64_t>(e.offset) + e.size > dataLimit) {
            *reason = "file entry " + std::to_string(i) + " (" + e.name +
                      "): data lies past the end of the file";
            return false;
        }
        // Bounds the claimed size before anyone allocates or decodes by it; the records themselves
        // are not examined here.
        if ((e.flags & KP_ENTRY_COMPRESSED) && e.unpackedSize > MaxUnpacked(e.size)) {
            *reason = "file entry " + std::to_string(i) + " (" + e.name +
                      "): unpacked size larger than its records can hold";
            return false;
        }
    }

    m_dirs = new KpHashEntry[dirCount ? dirCount : 1]();
    for (uint32_t i = 0; i < dirCount; ++i) {
        KpHashEntry& e = m_dirs[i];
        uint32_t nameOffset = ReadRecord(dirBytes, i, &e);
        if (!nameAt(nameOffset, &e.name)) {
            *reason = "directory entry " + std::to_string(i) + ": name outside the string pool";
            return false;
        }
        // The run is given in bytes but must start on a record. Offset 48 with size 3 means file
        // records 2, 3 and 4, so fileCount must be at least 5.
        if (e.offset % KP_ENTRY_DISK_SIZE != 0 ||
            static_cast<uint64_t>(e.offset / KP_ENTRY_DISK_SIZE) + e.size > fileCount) {
            *reason = "directory entry " + std::to_string(i) + " (" + e.name +
                      "): file run outside the file table";
            return false;
        }
        // An empty directory may point one past the last record, so check size before following
        // first.
        e.first = m_files + e.offset / KP_ENTRY_DISK_SIZE;
    }

    // Every name hashes as its record says, and no folder (nor the table
    // of folders) names one thing twice in any letter case: lookups and
    // listings find an entry by its hash and name, and a second entry of
    // the same name would be found in the first one's place.
    if (!CheckNames(fileCount, dirCount, reason))
        return false;

    // Both counts are bounded by a 32-bit size / 24, so they fit an int.
    m_dirTable = new KpHashTable(m_dirs, static_cast<int>(dirCount), static_cast<int>(dirCount));
    m_fileTable =
        new KpHashTable(m_files, static_cast<int>(fileCount), static_cast<int>(fileCount));
    return true;
}

// Needs the first pointers and names of both arrays, so it runs after the two record loops in
// Load.
bool KpPackage::CheckNames(uint32_t fileCount, uint32_t dirCount, std::string* reason) const
{
    for (uint32_t i = 0; i < fileCount; ++i) {
        // Lookup searches by the stored hash, so a record whose hash disagreed with its name could
        // not be found by that name.
        if (m_files[i].hash != KpHash(m_files[i].name)) {
            *reason = "file entry " + std::to_string(i) + " (" + m_files[i].name +
                      "): stored hash does not match the name";
            return false;
        }
    }
    std::unordered_set<std::string> paths;
    for (uint32_t i = 0; i < dirCount; ++i) {
        const KpHashEntry& d = m_dirs[i];
        if (d.hash != KpHash(d.name)) {
            *reason = "directory entry " + std::to_string(i) + " (" + d.name +
                      "): stored hash does not match the path";
            return false;
        }
        if (!paths.insert(Folded(d.name)).second) {
            *reason = std::string("directory \"") + d.name + "\" is listed twice";
            return false;
        }
        // A new set for each directory: "a.txt" may appear in two directories, but not next to
        // "A.TXT" in one.
        std::unordered_set<std::string> names;
        for (uint32_t k = 0; k < d.size; ++k) {
            if (!names.insert(Folded(d.first[k].name)).second) {
                *reason = std::string("directory \"") + d.name + "\" holds \"" + d.first[k].name + "\" twice";
                return false;
            }
        }
    }
    return true;
}

KpPackage* KpPackage::Attach()
{
    ++m_references;
    return this;
}

KpPackage* KpPackage::Detach()
{
    KpPackage* next = m_next;
    if (m_references > 0)
        --m_references;
    // The object may be gone after this, so only the local next is used from here on.
    if (m_marked && m_references == 0)
        delete this;
    return next;
}

// Detach may delete this object. The outer call is therefore the static Attach, which works on the
// returned pointer alone and accepts null at the end of the chain.
KpPackage* KpPackage::GetNext() { return Attach(Detach()); }

// A reader still holding this package gets null from its next GetNext, because the link is
// cleared, and its walk ends there. The link of a package in front is not updated, so call this on
// the head and keep the result as the new head.
KpPackage* KpPackage::Destroy()
{
    KpPackage* next = m_next;
    m_next = nullptr;
    m_marked = true;
    if (m_references <= 0)
        delete this;
    return next;
}

KpPackage* KpPackage::Attach(KpPackage* package) { return package ? package->Attach() : nullptr; }

KpPackage* KpPackage::Detach(KpPackage* package) { return package ? package->Detach() : nullptr; }

KpPackage* KpPackage::GetNext(KpPackage* package) { return package ? package->GetNext() : nullptr; }

KpPackage* KpPackage::Destroy(KpPackage* package) { return package ? package->Destroy() : nullptr; }

KpHashEntry* KpPackage::GetDirectory(const char* path)
{
    if (!m_dirTable)
        return nullptr;
    // The first record is the one with the lowest hash in a sorted table, not necessarily the
    // root.
    if (!path)
        return m_dirTable->GetAdded() > 0 ? m_dirTable->GetEntry(0) : nullptr;
    return m_dirTable->Lookup(path);
}

unsigned KpPackage::GetNoDirs()
{
    return m_dirTable ? static_cast<unsigned>(m_dirTable->GetAdded()) : 0;
}

// Resolves the directory part first, then the file name within that directory's run. The stream is
// not moved; the caller seeks to start itself.
KpHashEntry* KpPackage::Open(const char* path, unsigned* start, unsigned* end)
{
    if (!m_dirTable || !path)
        return nullptr;
    std::string dir, fname, ext;
    pl::SplitPath(path, nullptr, &dir, &fname, &ext);
    // Directories are stored without a closing backslash, so "game\types\" becomes "game\types". A
    // file in the root leaves "", which finds the root's own record.
    while (!dir.empty() && dir.back() == '\\')
        dir.pop_back();
    KpHashEntry* directory = m_dirTable->Lookup(dir.c_str());
    if (!directory || directory->size == 0)
        return nullptr;
    // A temporary view over the run. It owns nothing, so the entry found below belongs to m_files
    // and stays valid after the view is gone.
    KpHashTable run(directory->first, static_cast<int>(directory->size),
                    static_cast<int>(directory->size));
    KpHashEntry* entry = run.Lookup((fname + ext).c_str());
    if (!entry)
        return nullptr;
    if (start)
        *start = entry->offset;
    // Cannot wrap: Load refused entries whose end exceeds 32 bits.
    if (end)
        *end = entry->offset + entry->size;
    return entry;
}

// Returns whole items of size bytes, as fread does, so fewer than count at the end of the archive.
// It does not stop at the end of a packed file; the caller must keep within the range Open gave.
// The package has one stream position, so seek again if another reader may have moved it.
unsigned KpPackage::Read(void* buffer, unsigned size, unsigned count)
{
    if (!m_file || !buffer || size == 0)
        return 0;
    return static_cast<unsigned>(fread(buffer, size, count, m_file));
}

char* KpPackage::GetString(char* buffer, unsigned size)
{
    if (!m_file || !buffer || size == 0)
        return nullptr;
    // fgets takes an int, hence the clamp. It stops after a newline or size - 1 characters and
    // knows nothing of the packed file's end.
    return fgets(buffer, size > INT_MAX ? INT_MAX : static_cast<int>(size), m_file);
}

unsigned KpPackage::SeekSet(unsigned offset)
{
    if (!m_file)
        return 1;
    return fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) == 0 ? 0 : 1;
}

unsigned KpPackage::Tell()
{
    if (!m_file)
        return 0;
    off_t pos = ftello(m_file);
    // A failed query gives 0, the same as the start of the archive. Positions inside an entry's
    // data fit the cast, since Load limits where that data ends.
    return pos < 0 ? 0 : static_cast<unsigned>(pos);
}
