// Image operations that compute new pixels: palette compaction, resizing,
// mip levels, mirroring and sub-rectangle copies.
#include <algorithm>
#include <cstring>
#include <memory>

#include "ek/render/image/GtImage.h"

namespace {
// Highest level count up to `count` whose smallest level is at least 5 x 5.
int AllowedLevels(int width, int height, int count)
{
    // Resize raises a 0 from here to one level, while CreateMipmapLevels gives up on it.
    if (count < 1 || count > GtImage::kMaxLevels)
        return 0;
    // For 64 x 32 and count 4, 32 >> 3 is 4, so count drops to 3, whose smallest level is 16 x 8.
    // A 4 x 100 picture fails even at full size and yields 0.
    while (count > 0 && ((width >> (count - 1)) < 5 || (height >> (count - 1)) < 5))
        --count;
    return count;
}

// One destination pixel of a filtered resample, four 8-bit channels. When
// an enlargement by more than two leaves the window without source pixels,
// the source pixel under the window's centre is taken.
uint32_t Resample(const uint8_t* src, int ws, int hs, int w, int h, int px, int py)
{
    // Destination column px covers source columns x0 to x1. Going from 8 columns to 4, px 1 covers
    // 2.0 to 4.0, which the rounding below turns into k0 1 and k1 3.
    float x0 = float(px) * float(ws) / float(w), x1 = float(px + 1) * float(ws) / float(w);
    float y0 = float(py) * float(hs) / float(h), y1 = float(py + 1) * float(hs) / float(h);
    int i0 = int(y0 - 0.5f), i1 = int(y1 + 0.5f) - 1;
    int k0 = int(x0 - 0.5f), k1 = int(x1 + 0.5f) - 1;
    i0 = std::max(i0, 0);
    k0 = std::max(k0, 0);
    i1 = std::min(i1, hs - 1);
    k1 = std::min(k1, ws - 1);
    // Going from 4 columns to 16, column 0 covers 0 to 0.25, which gives k0 0 and k1 -1. Without
    // this branch n would stay 0 and the average would be 0 / 0.
    if (i1 < i0 || k1 < k0) {
        int sx = std::min(std::max(int((x0 + x1) * 0.5f), 0), ws - 1);
        int sy = std::min(std::max(int((y0 + y1) * 0.5f), 0), hs - 1);
        uint32_t v;
        std::memcpy(&v, src + 4 * (int64_t(sy) * ws + sx), 4);
        return v;
    }
    float sum[4] = {0, 0, 0, 0};
    int n = 0;
    for (int i = i0; i <= i1; ++i) {
        float wy = float(i) < y0 ? y0 - float(i) : float(i) > y1 ? float(i) - y1 : 1.0f;
        for (int k = k0; k <= k1; ++k) {
            float wx = float(k) < x0 ? x0 - float(k) : float(k) > x1 ? float(k) - x1 : 1.0f;
            const uint8_t* p = src + 4 * (int64_t(i) * ws + k);
            for (int c = 0; c < 4; ++c)
                sum[c] += wy * wx * float(p[c]) / 255.0f;
            ++n;
        }
    }
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        float v = sum[c] * 255.0f / float(n);
        int b = v <= 0.0f ? 0 : v >= 255.0f ? 255 : int(v);
        out |= uint32_t(b) << (8 * c);
    }
    return out;
}

// Nibble access for 4-bit pixels, pixel i of a level.
inline int GetNibble(const uint8_t* p, int64_t i) { return (i & 1) ? p[i / 2] >> 4 : p[i / 2] & 0xF; }
// Keeps the neighbour in the other half of the byte: in 0xAB, writing 5 gives 0x5B for an odd i
// and 0xA5 for an even one.
inline void SetNibble(uint8_t* p, int64_t i, int v)
{
    if (i & 1)
        p[i / 2] = uint8_t((p[i / 2] & 0x0F) | (v << 4));
    else
        p[i / 2] = uint8_t((p[i / 2] & 0xF0) | (v & 0xF));
}
} // namespace

// Marks the indices in use, merges those of equal value, orders the rest by brightness and
// rewrites the pixels in place. With palette white, black, white and pixels 0, 1, 2, map sends
// them to 0, 1, 0; sorting puts black first, so the pixels end as 1, 0, 1.
bool GtImage::Optimize()
{
    if (format != GT_FMT_P8 && format != GT_FMT_AP88)
        return true;
    // AP88 has its index in the first byte of a two-byte pixel; a step of 2 leaves the other byte
    // alone.
    int step = format == GT_FMT_AP88 ? 2 : 1;
    bool used[256] = {};
    // The levels share one palette, so an index used only in a smaller level must be kept too.
    for (int n = 0; n < levels; ++n)
        for (int64_t i = 0, size = GetImageSize(n); i + step <= size; i += step)
            used[level[n][i]] = true;

    // Compact: each used index maps to the first kept entry of equal value.
    uint32_t kept[256];
    int keptCount = 0;
    uint8_t map[256] = {};
    for (int index = 0; index < 256; ++index) {
        if (!used[index])
            continue;
        uint32_t value = index < paletteEntries ? palette[index] : 0;
        int found = -1;
        for (int k = 0; k < keptCount; ++k)
            if (kept[k] == value) {
                found = k;
                break;
            }
        if (found < 0) {
            found = keptCount;
            kept[keptCount++] = value;
        }
        map[index] = uint8_t(found);
    }

    // Sort by brightness (R + G + B).
    int order[256];
    for (int k = 0; k < keptCount; ++k)
        order[k] = k;
    auto sumOf = [](uint32_t v) { return int((v >> 16) & 0xFF) + int((v >> 8) & 0xFF) + int(v & 0xFF); };
    // Being stable, the sort leaves colours of equal sum, such as pure red and pure blue, in the
    // order of their old indices.
    std::stable_sort(order, order + keptCount, [&](int a, int b) { return sumOf(kept[a]) < sumOf(kept[b]); });
    uint8_t sortedPos[256] = {};
    auto* pal = NewPalette(format, keptCount);
    for (int k = 0; k < keptCount; ++k) {
        sortedPos[order[k]] = uint8_t(k);
        pal[k] = kept[order[k]] & 0x00FFFFFFu;
    }
    for (int n = 0; n < levels; ++n)
        for (int64_t i = 0, size = GetImageSize(n); i + step <= size; i += step)
            level[n][i] = sortedPos[map[level[n][i]]];
    delete[] palette;
    palette = pal;
    paletteEntries = keptCount;
    return true;
}

// The filtered way resamples each level in ARGB8888 and converts back to the old format. The other
// way leaves pixel values alone and repeats or crops the picture to fill the new size.
bool GtImage::Resize(int newWidth, int newHeight, bool filtered)
{
    if (newWidth == width && newHeight == height)
        return true;
    if (newWidth <= 0 || newHeight <= 0 || levels == 0 || newWidth > 16384 || newHeight > 16384)
        return false;
    bool hadChecksum = checksum != 0;
    bool wasMerged = merged;

    if (filtered) {
        Split();
        // Create below replaces this image's pixels, so the copy is the source. It is converted
        // first, so that a failure comes before the old pixels are gone.
        std::unique_ptr<GtImage> copy(Duplicate());
        if (!copy->Convert(GT_FMT_ARGB8888, true))
            return false;
        GT_FMT previous = format;
        Create(newWidth, newHeight, GT_FMT_ARGB8888);
        // AllowedLevels gives 0 when a side is under 5, yet the base level must exist, hence at
        // least 1.
        int count = std::max(1, AllowedLevels(newWidth, newHeight, copy->levels));
        for (int n = 1; n < count; ++n)
            level[n] = new uint8_t[size_t(LevelBytes(newWidth, newHeight, GT_FMT_ARGB8888, n))]();
        levels = count;
        for (int n = 0; n < count; ++n) {
            int w = newWidth >> n, h = newHeight >> n;
            int ws = copy->GetWidth(n), hs = copy->GetHeight(n);
            if (w <= 0 || h <= 0 || ws <= 0 || hs <= 0)
                continue;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t v = Resample(copy->level[n], ws, hs, w, h, x, y);
                    std::memcpy(level[n] + 4 * (int64_t(y) * w + x), &v, 4);
                }
        }
        if (hadChecksum)
            checksum = GetCRC();
        Convert(previous, true);
    } else {
        int b = width > 0 && height > 0 ? GetPixelSize() / 8 : 0;
        if (b <= 0)
            return false;  // 4-bit formats have no whole bytes per pixel
        Split();
        for (int n = 0; n < levels; ++n) {
            int ow = width >> n, oh = height >> n;
            int nw = newWidth >> n, nh = newHeight >> n;
            // The zero fill remains where the old level has shrunk to nothing and offers no pixel
            // to repeat.
            auto* out = new uint8_t[size_t(LevelBytes(newWidth, newHeight, format, n))]();
            if (ow > 0 && oh > 0) {
                // Rows wrap by r % oh, and a row is filled in runs of the old width: from 4
                // columns to 10 the runs are 4, 4 and 2. A smaller width cuts the first run short.
                for (int r = 0; r < nh; ++r) {
                    const uint8_t* srcRow = level[n] + int64_t(r % oh) * ow * b;
                    uint8_t* dstRow = out + int64_t(r) * nw * b;
                    for (int x = 0; x < nw; x += ow) {
                        int run = std::min(ow, nw - x);
                        std::memcpy(dstRow + int64_t(x) * b, srcRow, size_t(run) * size_t(b));
                    }
                }
            }
            SetLevel(n, out);
        }
        // The loop above needs the old size at each level, so the new one is stored after it.
        width = newWidth;
        height = newHeight;
        if (hadChecksum)
            checksum = GetCRC();
    }
    if (wasMerged)
        Merge();
    return true;
}

// Makes levels 1 and up from level 0, not each from the one before, so filtering losses do not add
// up. An image that already has the allowed count is left as it is.
int GtImage::CreateMipmapLevels(int count)
{
    if (count < 1 || count > kMaxLevels)
        return 0;
    count = AllowedLevels(width, height, count);
    if (count == 0 || levels == 0)
        return 0;
    if (levels == count)
        return count;
    bool hadChecksum = checksum != 0;
    bool wasMerged = merged;
    Split();
    for (int n = 1; n < levels; ++n) {
        delete[] level[n];
        level[n] = nullptr;
    }
    // While levels is 1, each Duplicate in the loop below takes just the base, and the levels
    // still being built stay out of it.
    levels = 1;
    GT_FMT previous = format;
    if (!Convert(GT_FMT_ARGB8888, true))
        return 0;
    for (int n = 1; n < count; ++n) {
        std::unique_ptr<GtImage> copy(Duplicate());
        // With no checksum on the copy, Resize does not compute one for a temporary image.
        copy->checksum = 0;
        copy->Resize(width >> n, height >> n, true);
        int size = int(LevelBytes(width, height, GT_FMT_ARGB8888, n));
        auto* data = new uint8_t[size_t(size)]();
        std::memcpy(data, copy->level[0], size_t(std::min(size, copy->GetImageSize(0))));
        level[n] = data;
    }
    levels = count;
    Convert(previous, true);
    if (wasMerged)
        Merge();
    if (hadChecksum)
        checksum = GetCRC();
    return count;
}

void GtImage::Flip(bool horizontal, bool vertical)
{
    if (!horizontal && !vertical)
        return;
    bool hadChecksum = checksum != 0;
    bool wasMerged = merged;
    Split();
    int bpp = GetPixelSize();
    for (int n = 0; n < levels; ++n) {
        int w = width >> n, h = height >> n;
        uint8_t* p = level[n];
        if (w <= 0 || h <= 0 || bpp == 0)
            continue;
        // Rows of 4-bit pixels follow each other without padding: at width 3, row 1 starts in the
        // high half of byte 1. Pixels are therefore addressed by number, not through a row
        // pointer.
        if (bpp == 4) {
            auto swap = [p](int64_t a, int64_t b) {
                int va = GetNibble(p, a), vb = GetNibble(p, b);
                SetNibble(p, a, vb);
                SetNibble(p, b, va);
            };
            // Stopping at w / 2 leaves the middle column of an odd width in place; going on would
            // undo the swaps.
            if (horizontal)
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w / 2; ++x)
                        swap(int64_t(y) * w + x, int64_t(y) * w + (w - 1 - x));
            if (vertical)
                for (int y = 0; y < h / 2; ++y)
                    for (int x = 0; x < w; ++x)
                        swap(int64_t(y) * w + x, int64_t(h - 1 - y) * w + x);
            continue;
        }
        int b = bpp / 8;
        int64_t pitch = int64_t(w) * b;
        if (horizontal)
            for (int y = 0; y < h; ++y) {
                uint8_t* row = p + y * pitch;
                for (int x = 0; x < w / 2; ++x)
                    std::swap_ranges(row + int64_t(x) * b, row + int64_t(x + 1) * b, row + int64_t(w - 1 - x) * b);
            }
        if (vertical)
            for (int y = 0; y < h / 2; ++y)
                std::swap_ranges(p + y * pitch, p + (y + 1) * pitch, p + (h - 1 - y) * pitch);
    }
    if (wasMerged)
        Merge();
    if (hadChecksum)
        checksum = GetCRC();
}

// The rectangle excludes x1 and y1 and may reach outside the image, where the copy stays zero. The
// caller owns the result.
GtImage* GtImage::Duplicate(int x0, int y0, int x1, int y1) const
{
    int w = x1 - x0, h = y1 - y0;
    if (levels == 0 || w <= 0 || h <= 0)
        return nullptr;
    int b = width > 0 && height > 0 ? GetPixelSize() / 8 : 0;
    if (b <= 0)
        return nullptr;  // 4-bit formats have no whole bytes per pixel
    std::unique_ptr<GtImage> copy(new GtImage);
    if (!copy->Create(w, h, format))
        return nullptr;
    std::memset(copy->level[0], 0, size_t(copy->GetImageSize(0)));
    if (palette && copy->palette) {
        delete[] copy->palette;
        copy->palette = NewPalette(format, paletteEntries);
        std::copy(palette, palette + paletteEntries, copy->palette);
        copy->paletteEntries = paletteEntries;
    }
    // Only the part of the rectangle that lies inside this image is copied.
    int sx0 = std::max(x0, 0), sy0 = std::max(y0, 0);
    int sx1 = std::min(x1, width), sy1 = std::min(y1, height);
    // With x0 -2, x1 6 and width 4, source columns 0 to 3 land in columns 2 to 5 of an 8-wide
    // copy.
    for (int y = sy0; y < sy1 && sx0 < sx1; ++y)
        std::memcpy(copy->level[0] + (int64_t(y - y0) * w + (sx0 - x0)) * b,
                    level[0] + (int64_t(y) * width + sx0) * b, size_t(sx1 - sx0) * size_t(b));
    // Levels are made anew because the cut-out may be too small for as many. Optimize then drops
    // palette entries it does not use.
    copy->CreateMipmapLevels(levels);
    copy->Optimize();
    // This comes last, since the two calls above can change the data.
    if (checksum)
        copy->GetChecksum();
    return copy.release();
}
