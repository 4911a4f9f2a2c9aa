/*
 * Finds a named data object in an ELF shared module and copies its first bytes out, using plain
 * reads only. Both entry points wrap their input in a Source, which bounds every read, and give it
 * to an ImageReader. Export checks the header, finds the dynamic symbol table and its string
 * table, and walks the symbols until one fits. Copy then turns that symbol's address into a file
 * position through the section that holds it.
 */
#include "platform/sys/ModuleImage.h"

#include "platform/sys/ByteOrder.h"
#include "platform/sys/Path.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace pl {
namespace {

// The parts of the ELF format read here (64-bit, little-endian).
constexpr size_t kHeaderSize = 64;
constexpr size_t kSectionSize = 64;
constexpr size_t kSymbolSize = 24;
constexpr uint16_t kSharedObject = 3; // e_type ET_DYN
constexpr uint32_t kStringTable = 3;  // SHT_STRTAB
constexpr uint32_t kNoBits = 8;       // SHT_NOBITS: zero-filled storage
constexpr uint32_t kDynamicSymbols = 11;
// Section indices from here up are special markers in ELF, not positions in the section table.
constexpr uint16_t kFirstReservedIndex = 0xff00;
constexpr unsigned kObject = 1; // STT_OBJECT
constexpr unsigned kGlobal = 1, kWeak = 2;
constexpr unsigned kHidden = 2, kInternal = 1;

// Where the image's bytes come from.
class Source {
public:
    virtual ~Source() = default;
    virtual uint64_t Size() const = 0;
    // Exactly n bytes at offset; false when they are not all there.
    virtual bool Read(uint64_t offset, void* out, size_t n) = 0;

    // Compares by subtraction because offset + n could wrap around. With 100 bytes, offset 90
    // holds n = 10 but not 11, and offset 100 holds only n = 0.
    bool Holds(uint64_t offset, uint64_t n) const { return offset <= Size() && n <= Size() - offset; }
};

class MemorySource : public Source {
public:
    MemorySource(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}
    uint64_t Size() const override { return m_size; }
    bool Read(uint64_t offset, void* out, size_t n) override
    {
        if (!m_data || !Holds(offset, n))
            return false;
        if (n)
            std::memcpy(out, m_data + offset, n);
        return true;
    }

private:
    const unsigned char* m_data;
    size_t m_size;
};

class FileSource : public Source {
public:
    // Anything but a regular file keeps size 0, so no header can be read from it.
    explicit FileSource(const char* path) : m_file(FOpen(path, "rb"))
    {
        struct stat st;
        if (m_file && fstat(fileno(m_file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0)
            m_size = uint64_t(st.st_size);
    }
    ~FileSource() override
    {
        if (m_file)
            fclose(m_file);
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    uint64_t Size() const override { return m_size; }
    bool Read(uint64_t offset, void* out, size_t n) override
    {
        // The offset is about to become a signed off_t, so larger values are refused first.
        if (!m_file || !Holds(offset, n) || offset > uint64_t(INT64_MAX))
            return false;
        if (fseeko(m_file, off_t(offset), SEEK_SET) != 0)
            return false;
        return n == 0 || fread(out, 1, n, m_file) == n;
    }

private:
    FILE* m_file;
    uint64_t m_size = 0;
};

struct Section {
    uint32_t type = 0;
    uint64_t address = 0, offset = 0, size = 0, entrySize = 0;
    uint32_t link = 0;
};

bool Fail(std::string* why, const char* text)
{
    if (why)
        *why = text;
    return false;
}

class ImageReader {
public:
    explicit ImageReader(Source& source) : m_source(source) {}

    bool Export(const char* name, void* out, size_t size, std::string* why)
    {
        if (!name || !*name)
            return Fail(why, "no export name");
        unsigned char h[kHeaderSize];
        if (!m_source.Read(0, h, sizeof h) || std::memcmp(h, "\x7f" "ELF", 4) != 0)
            return Fail(why, "not a module");
        // Identification bytes: class 2 is 64-bit, data encoding 1 is little-endian, and 1 is the
        // ELF version.
        if (h[4] != 2 || h[5] != 1 || h[6] != 1)
            return Fail(why, "not a module of this machine (64-bit, little-endian)");
        if (LoadLe16(h + 16) != kSharedObject)
            return Fail(why, "not a shared module");
        // The table's offset must be set before ReadSection is called, as must the count, which is
        // its index limit.
        m_sectionTable = LoadLe64(h + 0x28);
        m_sectionCount = LoadLe16(h + 0x3C);
        if (LoadLe16(h + 0x3A) != kSectionSize || m_sectionCount == 0 ||
            !m_source.Holds(m_sectionTable, uint64_t(m_sectionCount) * kSectionSize))
            return Fail(why, "damaged section table");

        Section symbols;
        bool found = false;
        // Section 0 is the reserved null entry. The search stops at the first dynamic symbol
        // table; a damaged header before it fails the whole read.
        for (unsigned i = 1; i < m_sectionCount && !found; ++i) {
            if (!ReadSection(i, &symbols))
                return Fail(why, "damaged section table");
            found = symbols.type == kDynamicSymbols;
        }
        if (!found)
            return Fail(why, "no exported symbols");
        Section strings;
        // The symbol table's link field is the index of the string table holding its names.
        // ReadSection refuses an index past the table.
        if (symbols.entrySize != kSymbolSize || !ReadSection(symbols.link, &strings) ||
            strings.type != kStringTable)
            return Fail(why, "damaged symbol table");

        // The terminating zero is part of the comparison, so "Version" does not match a symbol
        // named "VersionInfo".
        const size_t nameSize = std::strlen(name) + 1;
        std::vector<char> text(nameSize);
        // A partial entry at the end is dropped: 100 bytes hold 4 symbols of 24. Symbol 0 is the
        // reserved null symbol, so the walk starts at 1.
        const uint64_t count = symbols.size / kSymbolSize;
        for (uint64_t i = 1; i < count; ++i) {
            unsigned char s[kSymbolSize];
            if (!m_source.Read(symbols.offset + i * kSymbolSize, s, sizeof s))
                return Fail(why, "damaged symbol table");
            const uint32_t nameAt = LoadLe32(s);
            // A name that cannot fit in the string table cannot be the one sought, so the symbol
            // is skipped and not treated as damage. With a 10-byte table and nameAt 7, 3 bytes
            // remain, too few for a nameSize of 4.
            if (nameAt >= strings.size || nameSize > strings.size - nameAt)
                continue;
            if (!m_source.Read(strings.offset + nameAt, text.data(), nameSize) ||
                std::memcmp(text.data(), name, nameSize) != 0)
                continue;
            // The info byte packs binding above kind: 0x11 is a global data object.
            const unsigned kind = s[4] & 0xf, binding = s[4] >> 4, visibility = s[5] & 3;
            const uint16_t where = LoadLe16(s + 6);
            // Index 0 marks a symbol this module imports and does not define. Functions, local
            // symbols and hidden ones are passed over too, and the walk goes on.
            if (kind != kObject || (binding != kGlobal && binding != kWeak) || visibility == kHidden ||
                visibility == kInternal || where == 0 || where >= kFirstReservedIndex)
                continue;
            // The first usable symbol decides; if its copy fails, no later one is tried.
            return Copy(where, LoadLe64(s + 8), LoadLe64(s + 16), out, size, why);
        }
        return Fail(why, "no such exported object");
    }

private:
    // Reads a section header whose data lies wholly inside the image.
    bool ReadSection(unsigned index, Section* out)
    {
        unsigned char s[kSectionSize];
        if (index >= m_sectionCount || !m_source.Read(m_sectionTable + uint64_t(index) * kSectionSize, s, sizeof s))
            return false;
        out->type = LoadLe32(s + 4);
        out->address = LoadLe64(s + 0x10);
        out->offset = LoadLe64(s + 0x18);
        out->size = LoadLe64(s + 0x20);
        out->link = LoadLe32(s + 0x28);
        out->entrySize = LoadLe64(s + 0x38);
        // Zero-filled storage takes no room in the file, so its offset and size are not held
        // against the image.
        return out->type == kNoBits || m_source.Holds(out->offset, out->size);
    }

    bool Copy(unsigned sectionIndex, uint64_t address, uint64_t objectSize, void* out, size_t size, std::string* why)
    {
        if (objectSize < size)
            return Fail(why, "exported object is too small");
        Section home;
        // Only the requested bytes have to lie in the section, and each subtraction follows the
        // check that keeps it from wrapping.
        if (!ReadSection(sectionIndex, &home) || address < home.address || address - home.address > home.size ||
            size > home.size - (address - home.address))
            return Fail(why, "exported object lies outside its section");
        if (home.type == kNoBits) {
            if (size)
                std::memset(out, 0, size);
            return true;
        }
        // A symbol's value in a shared module is a load address. With a section at address 0x2000
        // and file offset 0x1000, an object at 0x2010 is read from 0x1010.
        if (!m_source.Read(home.offset + (address - home.address), out, size))
            return Fail(why, "exported object lies outside the file");
        return true;
    }

    Source& m_source;
    uint64_t m_sectionTable = 0;
    unsigned m_sectionCount = 0;
};

} // namespace

bool ReadModuleExport(const char* path, const char* name, void* out, size_t size, std::string* why)
{
    // A null path becomes an empty name so that the reader can be constructed; the test below then
    // refuses it.
    FileSource file(path ? path : "");
    if (!path || !file.IsOpen())
        return Fail(why, "cannot be opened");
    ImageReader reader(file);
    return reader.Export(name, out, size, why);
}

bool ReadModuleExport(const unsigned char* image, size_t imageSize, const char* name, void* out, size_t size,
                      std::string* why)
{
    MemorySource memory(image, imageSize);
    ImageReader reader(memory);
    return reader.Export(name, out, size, why);
}

} // namespace pl
