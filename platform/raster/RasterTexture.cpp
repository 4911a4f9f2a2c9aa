#include "platform/raster/Raster.h"

namespace pl::raster {
namespace {

int Log2Exact(int v)
{
    if (v <= 0 || (v & (v - 1)) != 0)
        return -1;
    int n = 0;
    while ((1 << n) < v)
        ++n;
    return n;
}

} // namespace

bool Texture::Set(const uint32_t* const* levels, int count, int width, int height)
{
    levelCount = 0;
    const int wl = Log2Exact(width), hl = Log2Exact(height);
    if (wl < 0 || hl < 0 || wl > 12 || hl > 12 || count < 1 || !levels)
        return false;
    const int n = count < kMaxLevels ? count : kMaxLevels;
    for (int i = 0; i < n; ++i) {
        if (!levels[i])
            return false;
        level[i].texels = levels[i];
        level[i].widthLog2 = wl - i > 0 ? wl - i : 0;
        level[i].heightLog2 = hl - i > 0 ? hl - i : 0;
    }
    levelCount = n;
    return true;
}

} // namespace pl::raster
