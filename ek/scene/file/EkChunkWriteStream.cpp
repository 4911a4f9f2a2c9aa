/*
 * Collects little-endian output in a growing buffer that Close writes to disk in one go.
 * OpenHeader remembers where a chunk starts, and CloseHeader steps back to store the length, so
 * headers must be closed innermost first and before Close. A failed allocation sets lost, which
 * makes Close return false.
 */
#include "ek/scene/file/EkChunkWriteStream.h"

#include "platform/sys/ByteOrder.h"
#include "platform/sys/Log.h"
#include "platform/sys/Path.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr int kGrow = 65536;
}

EkChunkWriteStream::EkChunkWriteStream(const char* path)
    : buffer(nullptr), position(0), extent(0), capacity(0), file(nullptr), lost(false)
{
    file = pl::FOpen(path, "wb");
}

EkChunkWriteStream::~EkChunkWriteStream()
{
    Close();
    free(buffer);
}

bool EkChunkWriteStream::Close()
{
    if (!file)
        return false;
    bool ok = !lost;
    if (extent > 0 && fwrite(buffer, 1, size_t(extent), file) != size_t(extent)) {
        pl::Log("EkChunkWriteStream: could not write %d bytes", extent);
        ok = false;
    }
    // fclose flushes what stdio still buffers, so a full disk may show up here.
    if (fclose(file) != 0)
        ok = false;
    file = nullptr;
    return ok;
}

void EkChunkWriteStream::Put(const void* src, int n, int growBy)
{
    if (int64_t(position) + n > capacity) {
        int64_t wanted = int64_t(capacity) + growBy;
        if (wanted < int64_t(position) + n)
            wanted = int64_t(position) + n;
        char* grown = wanted > INT32_MAX ? nullptr : static_cast<char*>(realloc(buffer, size_t(wanted)));
        // realloc leaves the old buffer intact on failure, so earlier bytes remain valid and the
        // destructor still frees them.
        if (!grown) {
            pl::Log("EkChunkWriteStream: out of memory at %lld bytes", static_cast<long long>(wanted));
            lost = true;
            return;
        }
        buffer = grown;
        capacity = int(wanted);
    }
    memcpy(buffer + position, src, size_t(n));
    position += n;
    // extent keeps the furthest byte written, since CloseHeader moves position back for a while.
    if (position > extent)
        extent = position;
}

void EkChunkWriteStream::OpenHeader(unsigned id)
{
    if (!file)
        return;
    openHeaders.push_back(position);
    WriteShort(id);
    WriteInt(0);
}

void EkChunkWriteStream::CloseHeader()
{
    if (!file || openHeaders.empty())
        return;
    int start = openHeaders.back();
    int now = position;
    // Skips the 2-byte id. A chunk started at 100 and closed at 120 stores 20 at 102, header
    // included.
    position = start + 2;
    WriteInt(uint32_t(now - start));
    position = now;
    openHeaders.pop_back();
}

void EkChunkWriteStream::WriteChar(unsigned v)
{
    unsigned char b = static_cast<unsigned char>(v);
    Put(&b, 1, kGrow);
}

void EkChunkWriteStream::WriteShort(unsigned v)
{
    unsigned char b[2];
    pl::StoreLe16(b, uint16_t(v));
    Put(b, 2, kGrow);
}

void EkChunkWriteStream::WriteInt(uint32_t v)
{
    unsigned char b[4];
    pl::StoreLe32(b, v);
    Put(b, 4, kGrow);
}

void EkChunkWriteStream::WriteFloat(float v)
{
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    WriteInt(bits);
}

void EkChunkWriteStream::WriteBlock(const void* src, int n)
{
    if (n <= 0)
        return;
    // Large blocks grow the buffer by more: n = 200000 gives 65536 + 196608 = 262144.
    Put(src, n, kGrow + (n & ~0xffff));
}
