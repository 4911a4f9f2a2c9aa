/*
 * Copies a texture's mip levels into one array and works out which bilinear footprints hold only
 * zero or clear texels, and where the others lie. Set lays the levels out, copies them, marks the
 * footprints from the copy and finds the live bounds from the marks, so each step needs the one
 * before. The level count stays 0 until all is done, so a failed call leaves no levels.
 */
#include "platform/raster/Raster.h"

#include <algorithm>

namespace pl::raster {
namespace {

int Log2Exact(int v)
{
    // Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 is 0, 6 & 5 is 4.
    if (v <= 0 || (v & (v - 1)) != 0)
        return -1;
    int n = 0;
    while ((1 << n) < v)
        ++n;
    return n;
}

// The footprint bits of one level (see Texture). A row holds one texel
// more than the level is wide, a copy of its first.
void MarkFootprints(const uint32_t* texels, uint8_t* marks, int widthLog2, int heightLog2)
{
    const int w = 1 << widthLog2, h = 1 << heightLog2, pitch = w + 1;
    const auto bits = [](uint32_t t) {
        return uint8_t((t == 0 ? Texture::kFootprintZero : 0) | ((t >> 24) == 0 ? Texture::kFootprintClear : 0));
    };
    for (int y = 0; y < h; ++y) {
        const uint32_t* top = texels + size_t(y) * size_t(pitch);
        // The last row wraps to row 0; the mask works because h is a power of two.
        const uint32_t* bottom = texels + size_t((y + 1) & (h - 1)) * size_t(pitch);
        uint8_t* out = marks + size_t(y) * size_t(pitch);
        // A bit survives only if all four texels have it. The extra column's mark is not written
        // here and stays 0.
        for (int x = 0; x < w; ++x)
            out[x] = uint8_t(bits(top[x]) & bits(top[x + 1]) & bits(bottom[x]) & bits(bottom[x + 1]));
    }
}

// The live bounds of one level (see Texture::Level) from its marks.
void FindLive(const uint8_t* marks, Texture::Level& l)
{
    const int w = 1 << l.widthLog2, h = 1 << l.heightLog2, pitch = w + 1;
    const uint8_t bits[2] = {Texture::kFootprintZero, Texture::kFootprintClear};
    for (int b = 0; b < 2; ++b) {
        int* live = l.live[Texture::LiveIndex(bits[b])];
        // Least ones first, greatest ones after: x0, y0, x1, y1, the sum's
        // and the difference's.
        int least[4] = {w, h, w + h, w}, most[4] = {-1, -1, -1, -h};
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = marks + size_t(y) * size_t(pitch);
            for (int x = 0; x < w; ++x)
                if (!(row[x] & bits[b])) {
                    // One opaque texel at (2, 2) of a 4 x 4 level makes the footprints at x and y
                    // 1 to 2 live: sums 2 to 4, differences -1 to 1. With none live, the starting
                    // values remain, each least above its greatest.
                    const int v[4] = {x, y, x + y, x - y};
                    for (int k = 0; k < 4; ++k) {
                        least[k] = std::min(least[k], v[k]);
                        most[k] = std::max(most[k], v[k]);
                    }
                }
        }
        const int order[Texture::kLiveBounds] = {least[0], least[1], most[0], most[1], least[2], most[2], least[3], most[3]};
        std::copy(order, order + Texture::kLiveBounds, live);
    }
}

} // namespace

bool Texture::Set(const uint32_t* const* levels, int count, int width, int height)
{
    levelCount = 0;
    texels.clear();
    footprint.clear();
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
        // A side that reaches one texel stays there: 8 x 2 goes on as 4 x 1, 2 x 1, 1 x 1.
        l.widthLog2 = wl - i > 0 ? wl - i : 0;
        l.heightLog2 = hl - i > 0 ? hl - i : 0;
        // Counts the extra column: a 4 x 2 level takes 5 x 2 = 10 texels.
        total += ((size_t(1) << l.widthLog2) + 1) << l.heightLog2;
    }
    texels.resize(total);
    for (int i = 0; i < n; ++i) {
        const int w = 1 << level[i].widthLog2, h = 1 << level[i].heightLog2;
        uint32_t* out = texels.data() + level[i].offset;
        for (int y = 0; y < h; ++y, out += w + 1) {
            const uint32_t* in = levels[i] + size_t(y) * size_t(w);
            std::copy(in, in + w, out);
            // Lets a footprint at the last column read x + 1 without wrapping.
            out[w] = in[0];
        }
    }
    footprint.assign(total + kFootprintSlack, 0);
    for (int i = 0; i < n; ++i) {
        MarkFootprints(texels.data() + level[i].offset, footprint.data() + level[i].offset, level[i].widthLog2,
                       level[i].heightLog2);
        FindLive(footprint.data() + level[i].offset, level[i]);
    }
    levelCount = n;
    return true;
}

} // namespace pl::raster
