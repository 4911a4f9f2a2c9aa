#pragma once
#include <cstdint>
#include <cstring>

// Little-endian fields of records that cross the process boundary (events,
// chunk files, transport messages): read and written byte by byte, so the
// layout never depends on the host's alignment or byte order.
namespace nfbytes {

inline uint32_t GetU32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void PutU32(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline uint64_t GetU64(const unsigned char* p) { return uint64_t(GetU32(p)) | (uint64_t(GetU32(p + 4)) << 32); }

inline void PutU64(unsigned char* p, uint64_t v)
{
    PutU32(p, uint32_t(v));
    PutU32(p + 4, uint32_t(v >> 32));
}

inline float GetF32(const unsigned char* p)
{
    const uint32_t bits = GetU32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline void PutF32(unsigned char* p, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(p, bits);
}

} // namespace nfbytes
