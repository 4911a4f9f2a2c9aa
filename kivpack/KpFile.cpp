/*
 * Opens a data file by name and serves reads, lines and seeks from one of four backings: a disk
 * file, a stored span of a package, a packed entry or its decoded bytes. The constructor picks the
 * backing, and the one change afterwards is Unpack, which turns packed into decoded. For a disk
 * file the C library keeps the position; for the rest m_position runs from m_start to m_end. A
 * stored span keeps its package attached for the object's life, a packed entry only until Unpack
 * or destruction. An object left without a backing is invalid.
 */
#include "kivpack/KpFile.h"

#include "kivpack/KpPackage.h"
#include "kivpack/KpRunLength.h"
#include "platform/sys/Log.h"
#include "platform/sys/Path.h"

#include <cassert>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

KpFile::KpFile(const char* path, KpPackage* chain, __KPFILE_OPENMODE mode)
    : m_package(nullptr), m_start(0), m_end(0), m_position(0), m_eof(false), m_disk(nullptr),
      m_data(nullptr), m_packedSize(0)
{
    if (!path)
        return;
    if (mode != KPFILE_PACKAGES) {
        if (mode != KPFILE_NOCACHE)
            m_disk = pl::FOpen((std::string("cache\\") + path).c_str(), "rb");
        // Reached with m_disk still null either because the cache was not to be asked or because
        // it lacks the file, so a cached copy wins over the plain path.
        if (!m_disk)
            m_disk = pl::FOpen(path, "rb");
        if (m_disk)
            return;
    }

    unsigned start = 0, end = 0;
    KpHashEntry* entry = nullptr;
    KpPackage* package = KpPackage::Attach(chain);
    while (package) {
        // The first package in the chain that knows the path wins; KpFileInfo hides later
        // duplicates by the same rule.
        entry = package->Open(path, &start, &end);
        if (entry)
            break;
        package = package->GetNext();
    }
    if (!package)
        return;

    if (!(entry->flags & KP_ENTRY_COMPRESSED)) {
        // The attachment passes to m_package, and the three offsets count from the start of the
        // archive, not of the file.
        m_package = package;
        m_start = start;
        m_end = end;
        m_position = start;
        return;
    }

    // Opened again at once: on the bytes the last reader decoded.
    const uint32_t unpacked = entry->unpackedSize;
    if (KpPackage::Decoded whole = package->GetDecoded(entry)) {
        package->Detach();
        // The shared pointer keeps the bytes alive without the package, which is why it could be
        // detached already.
        m_whole = std::move(whole);
        m_data = m_whole->data();
        m_end = unpacked;
        return;
    }

    // Checked and held packed now; from then on the file lives in memory,
    // and the package is held only to be handed the whole decoded bytes.
    const uint32_t stored = entry->size;
    std::unique_ptr<unsigned char[]> packed(new (std::nothrow) unsigned char[stored ? stored : 1]);
    const char* reason = nullptr;
    if (!packed)
        reason = "out of memory";
    else if (package->SeekSet(start) != 0 || package->Read(packed.get(), 1, stored) != stored)
        reason = "stored bytes cannot be read";
    else if (KpCheckRunLength(packed.get(), stored, unpacked, &reason))
        reason = nullptr;
    if (reason) {
        package->Detach();
        pl::Log("KpFile: %s: %s", path, reason);
        return;
    }
    m_source = package;
    m_entry = entry;
    m_packed = std::move(packed);
    m_packedSize = stored;
    m_reader = KpRunLengthReader(m_packed.get(), stored);
    m_start = 0;
    m_position = 0;
    m_end = unpacked;
}

bool KpFile::Unpack()
{
    if (m_data || !m_packed)
        return m_data != nullptr;
    std::shared_ptr<std::vector<unsigned char>> whole;
    try {
        // An empty file still gets one byte, so that m_data is not null: a null m_data means "not
        // decoded" throughout.
        whole = std::make_shared<std::vector<unsigned char>>(m_end ? m_end : 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A fresh reader starts at byte 0 however far m_reader has come. The open-time check of the
    // packed bytes is what entitles the assert to expect the full length.
    KpRunLengthReader reader(m_packed.get(), m_packedSize);
    const size_t decoded = reader.Decode(whole->data(), m_end);
    assert(decoded == m_end);
    (void)decoded;
    m_whole = whole;
    m_data = whole->data();
    m_packed.reset();
    // m_whole already shares the vector, so m_data outlives this move. The package must get the
    // bytes before the detach, and the null afterwards keeps the destructor from detaching twice.
    m_source->KeepDecoded(m_entry, std::move(whole));
    m_source->Detach();
    m_source = nullptr;
    return true;
}

KpFile::~KpFile()
{
    if (m_package)
        m_package->Detach();
    if (m_source)
        m_source->Detach();
    if (m_disk)
        fclose(m_disk);
}

bool KpFile::IsValid() { return m_disk || m_package || m_data || m_packed; }

unsigned KpFile::Read(void* buffer, unsigned size, unsigned count)
{
    if (!buffer || size == 0)
        return 0;
    if (m_disk) {
        size_t n = fread(buffer, size, count, m_disk);
        m_eof = n < count;
        return static_cast<unsigned>(n);
    }
    if (!m_package && !m_data && !m_packed)
        return 0;
    // Once a read has fallen short, further ones return nothing until Seek or GetSize clears the
    // flag.
    if (m_eof)
        return 0;
    // Whole items only: with 10 bytes left, size 4 and count 3, n is 2, eof is set and 8 bytes are
    // read. Since n * size cannot exceed what is left, it does not overflow. A read that ends
    // exactly on the last byte leaves eof clear.
    unsigned n = (m_end - m_position) / size;
    if (n < count) {
        m_eof = true;
    } else {
        m_eof = false;
        n = count;
    }
    if (n == 0)
        return 0;
    const size_t bytes = static_cast<size_t>(n) * size;
    // A successful Unpack in the second test makes it false and sets m_data, so control falls on
    // to the copy in the third. The order of these branches matters.
    if (m_packed && m_reader.GetDecoded() == m_position) {
        // Read on from where the last read ended: straight into the buffer.
        const size_t decoded = m_reader.Decode(static_cast<unsigned char*>(buffer), bytes);
        assert(decoded == bytes);
        (void)decoded;
    } else if (m_packed && !Unpack()) {
        return 0;
    } else if (m_data) {
        memcpy(buffer, m_data + m_position, bytes);
    } else {
        // Another reader may have moved the archive since, so it is positioned before each read.
        if (m_package->SeekSet(m_position) != 0)
            return 0;
        n = m_package->Read(buffer, size, n);
    }
    m_position += n * size;
    return n;
}

char* KpFile::GetString(char* buffer, unsigned size)
{
    if (!buffer || size == 0)
        return nullptr;
    if (m_disk) {
        char* line = fgets(buffer, size > INT_MAX ? INT_MAX : static_cast<int>(size), m_disk);
        m_eof = feof(m_disk) != 0;
        return line;
    }
    if ((!m_package && !m_data && !m_packed) || m_eof)
        return nullptr;
    // Finding the newline means looking ahead, which the forward-only reader cannot take back.
    if (m_packed && !Unpack())
        return nullptr;
    if (size == 1) {
        buffer[0] = 0;
        return buffer;
    }
    // One byte is kept for the NUL. With "ab\ncd" left and size 4, want is 3, the newline is found
    // at index 2, got is 3 and the next line starts at "cd".
    unsigned want = m_end - m_position;
    if (want > size - 1)
        want = size - 1;
    unsigned got = 0;
    if (m_data) {
        const void* nl = memchr(m_data + m_position, '\n', want);
        got = nl ? static_cast<unsigned>(static_cast<const unsigned char*>(nl) -
                                         (m_data + m_position)) + 1
                 : want;
        memcpy(buffer, m_data + m_position, got);
    } else if (want > 0 && m_package->SeekSet(m_position) == 0) {
        // Read the most a line can take, then keep only up to the newline;
        // the next read positions the archive again anyway.
        got = m_package->Read(buffer, 1, want);
        if (const void* nl = memchr(buffer, '\n', got))
            got = static_cast<unsigned>(static_cast<const char*>(nl) - buffer) + 1;
    }
    m_position += got;
    // Unlike Read, taking the very last byte already sets eof. A call made at the end without eof
    // takes nothing, sets it here and returns null below.
    if (m_position >= m_end) {
        m_position = m_end;
        m_eof = true;
    }
    if (got == 0)
        return nullptr;
    buffer[got] = 0;
    return buffer;
}

unsigned KpFile::Tell()
{
    if (m_disk) {
        off_t pos = ftello(m_disk);
        return pos < 0 ? 0 : static_cast<unsigned>(pos);
    }
    if (!m_package && !m_data && !m_packed)
        return 0;
    return m_position - m_start;
}

unsigned KpFile::Seek(int offset, int whence)
{
    if (m_disk) {
        int result = fseeko(m_disk, static_cast<off_t>(offset), whence);
        if (result == 0)
            m_eof = false;
        return static_cast<unsigned>(result);
    }
    if (!m_package && !m_data && !m_packed)
        return static_cast<unsigned>(-1);
    // 64 bits hold any unsigned position plus a negative or positive int offset without wrapping.
    int64_t position = m_position;
    bool known = true;
    switch (whence) {
    case 0: position = static_cast<int64_t>(m_start) + offset; break;
    case 1: position = static_cast<int64_t>(m_position) + offset; break;
    case 2: position = static_cast<int64_t>(m_end) + offset; break;
    default: known = false; break;
    }
    if (known) {
        if (position < 0)
            position = 0;
        m_eof = false;
    }
    // For a span from 100 to 150, Seek(-10, 2) lands on 140 and Tell gives 40, while Seek(60, 0)
    // asks for 160 and is held at 150. Landing exactly on m_end is in range and leaves eof clear.
    if (position > m_end) {
        m_position = m_end;
        m_eof = true;
        return 1;
    }
    if (position < m_start) {
        m_position = m_start;
        return 2;
    }
    m_position = static_cast<unsigned>(position);
    return 0;
}

unsigned KpFile::GetSize()
{
    if (!IsValid())
        return 0;
    unsigned here = Tell();
    // In a packed file this moves m_position alone. With the position put back below, m_reader is
    // in step again and reading on needs no Unpack.
    Seek(0, 2);
    unsigned size = Tell();
    // Back to where we were; done directly since the position may not fit
    // Seek's int offset.
    if (m_disk) {
        if (fseeko(m_disk, static_cast<off_t>(here), SEEK_SET) == 0)
            m_eof = false;
    } else {
        m_position = m_start + here;
        m_eof = false;
    }
    return size;
}

bool KpFile::IsEOF() { return m_eof; }
