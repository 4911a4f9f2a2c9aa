/*
 * Loads a file front to back into one buffer as reads demand it, and decodes values and nested
 * chunks from there. The typed reads and ReadBlock go through Need, which checks the range and
 * fills the buffer before position advances. OpenChunk checks a header and pushes its start and
 * length, and CloseChunk jumps to the recorded end, so each successful open needs a matching
 * close. The first failure is logged and sticks, after which reads yield zeros.
 */
#include "ek/scene/file/EkChunkReadStream.h"

#include "ek/scene/file/EkPackageList.h"
#include "kivpack/KpFile.h"
#include "platform/sys/ByteOrder.h"
#include "platform/sys/Log.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kBlock = 65536;
constexpr uint32_t kHeader = 6;
} // namespace

EkChunkReadStream::EkChunkReadStream(const char* p)
    : buffer(nullptr), loaded(0), position(0), file(nullptr), bigEndian(false), size(0), failed(false)
{
    Open(p);
}

EkChunkReadStream::EkChunkReadStream(const char* p, int big)
    : buffer(nullptr), loaded(0), position(0), file(nullptr), bigEndian(big != 0), size(0), failed(false)
{
    Open(p);
}

void EkChunkReadStream::Open(const char* p)
{
    path = p ? p : "";
    file = new KpFile(path.c_str(), EkGetPackageList(), KPFILE_NORMAL);
    if (!file->IsValid())
        return;
    unsigned total = file->GetSize();
    if (total == 0) {
        // An empty file counts as invalid without a log line; with file null, IsValid gives false.
        delete file;
        file = nullptr;
        return;
    }
    if (total > unsigned(INT_MAX)) {
        pl::Log("%s: file of %u bytes is too large to read", path.c_str(), total);
        failed = true;
        return;
    }
    size = int(total);
    buffer = new char[size_t(size)];
}

EkChunkReadStream::~EkChunkReadStream()
{
    delete file;
    delete[] buffer;
}

bool EkChunkReadStream::IsValid() const
{
    return file && !failed && const_cast<KpFile*>(file)->IsValid();
}

void EkChunkReadStream::Fail(const char* why)
{
    if (!failed)
        pl::Log("%s: %s", path.c_str(), why);
    failed = true;
}

bool EkChunkReadStream::Need(int n)
{
    if (!IsValid())
        return false;
    // The 64-bit sum cannot overflow; once it passes, position + n is at most size, so want fits
    // an int.
    if (n < 0 || position < 0 || int64_t(position) + n > size) {
        char why[96];
        snprintf(why, sizeof why, "read of %d bytes at offset %d runs past the end of the file", n, position);
        Fail(why);
        return false;
    }
    int want = position + n;
    // The first `loaded` bytes are filled without gaps, so a read after a seek ahead also loads
    // what lies between. In a 70000-byte file, reading 4 bytes at 65534 with 65536 loaded fetches
    // the last 4464.
    while (loaded < want) {
        int block = size - loaded < kBlock ? size - loaded : kBlock;
        unsigned got = file->Read(buffer + loaded, 1, unsigned(block));
        loaded += int(got);
        if (got != unsigned(block)) {
            Fail("the file ended before its reported size");
            return false;
        }
    }
    return true;
}

unsigned EkChunkReadStream::OpenChunk()
{
    if (!IsValid())
        return 0;
    uint32_t start = uint32_t(position);
    const OpenEntry* parent = openChunks.empty() ? nullptr : &openChunks.back();
    // Without a parent the file itself is the limit. Sums are 64-bit because a 32-bit length from
    // the file could wrap start + length past the checks.
    uint64_t parentEnd = parent ? uint64_t(parent->start) + parent->length : uint64_t(size);
    char why[128];
    if (start + uint64_t(kHeader) > parentEnd) {
        snprintf(why, sizeof why, "chunk header at offset %u runs past its %s", start,
                 parent ? "parent chunk" : "file");
        Fail(why);
        return 0;
    }
    unsigned id = ReadShort();
    uint32_t length = ReadInt();
    if (!IsValid())
        return 0;
    // A length of 0, say, would send CloseChunk back to the chunk's start, and a reader loop would
    // never end.
    if (length < kHeader) {
        snprintf(why, sizeof why, "chunk 0x%04x at offset %u has length %u, shorter than its header", id, start,
                 length);
        Fail(why);
        return 0;
    }
    if (start + uint64_t(length) > uint64_t(size)) {
        snprintf(why, sizeof why, "chunk 0x%04x at offset %u (length %u) runs past the end of the file", id, start,
                 length);
        Fail(why);
        return 0;
    }
    if (start + uint64_t(length) > parentEnd) {
        snprintf(why, sizeof why, "chunk 0x%04x at offset %u (length %u) runs past its parent chunk", id, start,
                 length);
        Fail(why);
        return 0;
    }
    openChunks.push_back(OpenEntry{start, length});
    return id;
}

int EkChunkReadStream::ChunkLen() const
{
    if (!IsValid() || openChunks.empty())
        return 0;
    return int(openChunks.back().length - kHeader);
}

void EkChunkReadStream::CloseChunk()
{
    if (!IsValid() || openChunks.empty())
        return;
    const OpenEntry& e = openChunks.back();
    // Lands on the chunk's end even if reads stopped short or ran beyond it, since they are
    // limited by the file, not the chunk.
    position = int(e.start + e.length);
    openChunks.pop_back();
}

int EkChunkReadStream::ChunksLeft() const
{
    if (!IsValid() || openChunks.empty())
        return 0;
    const OpenEntry& e = openChunks.back();
    // A yes-or-no answer, not a count; with no chunk open it is 0 even if the file has more.
    return int64_t(position) < int64_t(e.start) + e.length ? 1 : 0;
}

void EkChunkReadStream::Skip(int n)
{
    int64_t p = int64_t(position) + n;
    SeekPos(p < 0 ? 0 : (p > size ? size : int(p)));
}

void EkChunkReadStream::SeekPos(int p)
{
    // Kept inside the file; a read from the end then fails the stream.
    position = p < 0 ? 0 : (p > size ? size : p);
}

unsigned EkChunkReadStream::ReadChar()
{
    if (!Need(1))
        return 0;
    unsigned v = static_cast<unsigned char>(buffer[position]);
    position += 1;
    return v;
}

unsigned EkChunkReadStream::ReadShort()
{
    if (!Need(2))
        return 0;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(buffer + position);
    position += 2;
    return bigEndian ? pl::LoadBe16(b) : pl::LoadLe16(b);
}

unsigned EkChunkReadStream::ReadInt()
{
    if (!Need(4))
        return 0;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(buffer + position);
    position += 4;
    return bigEndian ? pl::LoadBe32(b) : pl::LoadLe32(b);
}

float EkChunkReadStream::ReadFloat()
{
    // Goes through ReadInt for the byte order; memcpy then reinterprets the bits without breaking
    // aliasing rules.
    uint32_t bits = ReadInt();
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

void EkChunkReadStream::ReadBlock(void* dst, int n)
{
    if (n <= 0)
        return;
    // All or nothing: with fewer than n bytes left, dst is zeroed whole and position stays put.
    if (!Need(n)) {
        memset(dst, 0, size_t(n));
        return;
    }
    memcpy(dst, buffer + position, size_t(n));
    position += n;
}
