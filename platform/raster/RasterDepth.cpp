/*
 * Packs w into 16 bits, exponent above twelve mantissa bits, and spaces fog distances the same
 * way.
 */
#include "platform/raster/Raster.h"

#include <cmath>
#include <cstring>

namespace pl::raster {

uint16_t EncodeW(float oow)
{
    // Negated so NaN takes 0xffff too.
    if (!(oow > 0))
        return 0xffff;
    const float w = 1.0f / oow;
    uint32_t bits;
    std::memcpy(&bits, &w, 4);
    // w = 3 gives 0x1800; w below 1 goes negative.
    const int v = static_cast<int>(bits >> 11) - (127 << 12);
    return static_cast<uint16_t>(v < 0 ? 0 : (v > 0xffff ? 0xffff : v));
}

float DecodeW(uint16_t stored)
{
    return std::ldexp(1.0f + float(stored & 0xfff) / 4096.0f, stored >> 12);
}

float FogTableDistance(int i)
{
    if (i < 0)
        i = 0;
    if (i > 63)
        i = 63;
    // Four steps per doubling: 6 gives 3.
    return std::ldexp(1.0f + float(i & 3) / 4.0f, i >> 2);
}

} // namespace pl::raster
