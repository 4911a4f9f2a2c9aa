#include "platform/raster/Raster.h"

#include <algorithm>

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
    texels.clear();
    const int wl = Log2Exact(width), hl = Log2Exact(height);
    if (wl < 0 || hl < 0 || wl > 12 || hl > 12 || count < 1 || !levels)
        return false;
    const int n = count < kMaxLevels ? count : kMaxLevels;
    size_t total = 0;
    for (int i = 0; i < n; ++i) {
        if (!levels[i])
            return false;
        Level& l = level[i];
        l.offset = total;
        l.widthLog2 = wl - i > 0 ? wl - i : 0;
        l.heightLog2 = hl - i > 0 ? hl - i : 0;
        total += ((size_t(1) << l.widthLog2) + 1) << l.heightLog2;
    }
    texels.resize(total);
    for (int i = 0; i < n; ++i) {
        const int w = 1 << level[i].widthLog2, h = 1 << level[i].heightLog2;
        uint32_t* out = texels.data() + level[i].offset;
        for (int y = 0; y < h; ++y, out += w + 1) {
            const uint32_t* in = levels[i] + size_t(y) * size_t(w);
            std::copy(in, in + w, out);
            out[w] = in[0];
        }
    }
    levelCount = n;
    return true;
}

} // namespace pl::raster
