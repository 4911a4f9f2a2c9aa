/*
 * Bounds field reads by the innermost open chunk, on top of the stream's own checks against the
 * file. Open pushes the chunk's end position, Left measures the distance to it, Need refuses a
 * field that does not fit, and Close pops it. The ends stack must match the stream's open chunks,
 * so open and close chunks through this class rather than on the stream.
 */
#include "ek/scene/file/EkChunkFields.h"

#include "ek/scene/file/EkChunkReadStream.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

EkChunkFields::EkChunkFields(EkChunkReadStream& stream) : in(stream) {}

bool EkChunkFields::Valid() const
{
    return in.IsValid();
}

int EkChunkFields::Position() const
{
    return in.GetPos();
}

int EkChunkFields::Size() const
{
    return in.GetSize();
}

int EkChunkFields::Left() const
{
    if (!in.IsValid())
        return 0;
    const int end = ends.empty() ? in.GetSize() : ends.back();
    return end > in.GetPos() ? end - in.GetPos() : 0;
}

int EkChunkFields::Open()
{
    if (Left() <= 0)
        return -1;
    unsigned id = in.OpenChunk();
    if (!in.IsValid())
        return -1;
    // The position is already past the 6-byte header: a chunk of length 20 at 10 gives 16 + 14 =
    // 30.
    ends.push_back(in.GetPos() + in.ChunkLen());
    return int(id);
}

void EkChunkFields::Close()
{
    if (ends.empty())
        return;
    ends.pop_back();
    in.CloseChunk();
}

bool EkChunkFields::Expect(unsigned id)
{
    if (Left() <= 0) {
        Fail("a record ends before its chunk 0x%04x", id);
        // Keeps Open and Close paired for the caller.
        ends.push_back(in.GetPos());
        return false;
    }
    int got = Open();
    if (got < 0) {
        // With bytes left, Open returns -1 only on a failed stream, so Close pops this placeholder
        // while the stream ignores its CloseChunk.
        ends.push_back(in.GetPos());
        return false;
    }
    return unsigned(got) == id;
}

void EkChunkFields::Fail(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    in.Fail(line);
}

bool EkChunkFields::Need(int n)
{
    if (!in.IsValid())
        return false;
    if (n < 0 || n > Left()) {
        Fail("a field of %d bytes at offset %d runs past its chunk", n, in.GetPos());
        return false;
    }
    return true;
}

int32_t EkChunkFields::Int()
{
    return Need(4) ? int32_t(in.ReadInt()) : 0;
}

float EkChunkFields::Float()
{
    return Need(4) ? in.ReadFloat() : 0.0f;
}

unsigned EkChunkFields::Byte()
{
    return Need(1) ? in.ReadChar() : 0;
}

bool EkChunkFields::Bytes(void* dst, int n)
{
    if (!Need(n)) {
        if (n > 0)
            memset(dst, 0, size_t(n));
        return false;
    }
    in.ReadBlock(dst, n);
    return in.IsValid();
}
