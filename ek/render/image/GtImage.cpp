/*
 * Holds the pixels, mip levels and palette of a picture in memory and changes them from one pixel
 * format to another. Conversions go through ARGB8888: ConvertToARGB8888 unpacks what is there,
 * then ConvertTo packs it or builds a palette with GtQuantizer. Both replace level buffers one by
 * one, so they need separate blocks; Convert calls Split first and Merge afterwards for a merged
 * picture. The merged flag decides which level pointers own memory, and Free, Merge, Split,
 * Duplicate and TakeFrom must agree on it. The checksum is a CRC over all levels, computed on
 * first request and then cached.
 */
#include "ek/render/image/GtImage.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "ek/render/image/GtQuantizer.h"

namespace {
constexpr int kMaxSide = 16384;

// Pixels that a level buffer of `bytes` bytes holds in the format.
int64_t PixelsIn(int64_t bytes, GT_FMT format)
{
    // Formats without pixels report 0 bits, which must not become a divisor. Counting in bits
    // suits the 4-bit formats: 8 bytes of P4 hold 8 * 8 / 4 = 16 pixels.
    int bpp = GtGetFormatInfo(format).bitsPerPixel;
    return bpp > 0 ? bytes * 8 / bpp : 0;
}
} // namespace

GtImage::GtImage()
    : format(GT_FMT_NONE), levels(0), paletteEntries(0), palette(nullptr), width(0), height(0),
      merged(false), checksum(0), level{}, reader(nullptr), writer(nullptr), readFailed(false),
      writeFailed(false)
{
}

GtImage::~GtImage()
{
    // The result of CloseWriter is dropped here, so a save that must know whether its bytes
    // arrived has to close the writer itself.
    CloseReader();
    if (writer)
        CloseWriter();
    Free();
}

int64_t GtImage::LevelBytes(int w, int h, GT_FMT fmt, int n)
{
    // Each level takes a quarter of the bytes of the one before: 8 x 8 in ARGB8888 gives 256, 64,
    // 16 and 4. Small pictures can reach 0 bytes while a side is still 1: 4 x 4 in P4 is 8 bytes,
    // and level 2 is 8 >> 4 = 0.
    int64_t bytes = int64_t(w) * h * GtGetFormatInfo(fmt).bitsPerPixel / 8;
    return bytes >> (2 * n);
}

bool GtImage::Create(int w, int h, GT_FMT fmt)
{
    // The old picture goes first, so a refused size or format leaves the image empty rather than
    // unchanged.
    Free();
    // A side of 0 passes and gives a zero-length level 0. The upper limit keeps byte counts within
    // int: 16384 x 16384 at 32 bits is 2^30 bytes, and further mip levels add about a third.
    if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide || GtGetFormatInfo(fmt).bitsPerPixel == 0)
        return false;
    format = fmt;
    width = w;
    height = h;
    levels = 1;
    level[0] = new uint8_t[size_t(LevelBytes(w, h, fmt, 0))];
    paletteEntries = GetPaletteSize(fmt);
    if (paletteEntries)
        palette = NewPalette(fmt, paletteEntries);
    return true;
}

void GtImage::Free()
{
    // A merged picture has one allocation, starting at level[0]; the other entries point into it
    // and must not be deleted on their own.
    if (merged) {
        delete[] level[0];
    } else {
        for (auto* p : level)
            delete[] p;
    }
    std::fill(std::begin(level), std::end(level), nullptr);
    delete[] palette;
    palette = nullptr;
    paletteEntries = 0;
    format = GT_FMT_NONE;
    levels = 0;
    width = height = 0;
    checksum = 0;
    merged = false;
}

int GtImage::GetWidth(int n) const { return (n >= 0 && n < levels) ? width >> n : 0; }
int GtImage::GetHeight(int n) const { return (n >= 0 && n < levels) ? height >> n : 0; }
uint8_t* GtImage::GetImagePtr(int n) const { return (n >= 0 && n < levels) ? level[n] : nullptr; }
int GtImage::GetPixelSize() const { return GtGetFormatInfo(format).bitsPerPixel; }

int GtImage::GetImageSize(int n) const
{
    if (n >= 0)
        return n < levels ? int(LevelBytes(width, height, format, n)) : 0;
    // Widening before the negation keeps the lowest int from overflowing, and the clamp lets
    // callers pass -kMaxLevels for all the levels there are.
    int count = int(std::min(-int64_t(n), int64_t(levels)));
    int64_t total = 0;
    for (int i = 0; i < count; ++i)
        total += LevelBytes(width, height, format, i);
    return int(total);
}

int GtImage::GetPaletteSize(GT_FMT fmt)
{
    switch (fmt) {
    case GT_FMT_P4:
    case GT_FMT_AP44: return 16;
    case GT_FMT_P8:
    case GT_FMT_AP88: return 256;
    default: return 0;
    }
}

int GtImage::GetPaletteSize() const { return GetPaletteSize(format); }

uint32_t* GtImage::NewPalette(GT_FMT fmt, int entries)
{
    // The trailing parentheses zero the array. A P8 palette of 16 entries still gets 256 slots, so
    // pixel value 200 finds a 0 there.
    return new uint32_t[size_t(std::max({GetPaletteSize(fmt), entries, 1}))]();
}

bool GtImage::IsAlpha(GT_FMT fmt)
{
    return fmt == GT_FMT_AP44 || fmt == GT_FMT_AP88 || fmt == GT_FMT_ARGB4444 || fmt == GT_FMT_ARGB8888;
}

void GtImage::Merge()
{
    if (merged || levels == 0)
        return;
    int total = GetImageSize(-kMaxLevels);
    auto* block = new uint8_t[size_t(total)];
    // Levels are laid end to end from level 0, so level[0] is also the start of the allocation.
    // Three levels of 8 x 8 in ARGB8888 sit at offsets 0, 256 and 320 of 336 bytes.
    uint8_t* p = block;
    for (int n = 0; n < levels; ++n) {
        int size = GetImageSize(n);
        if (size)
            std::memcpy(p, level[n], size_t(size));
        delete[] level[n];
        level[n] = p;
        p += size;
    }
    merged = true;
}

void GtImage::Split()
{
    if (!merged)
        return;
    // Kept aside because the loop overwrites level[0] on its first pass, while later levels still
    // have to be copied out of the old block.
    uint8_t* block = level[0];
    for (int n = 0; n < levels; ++n) {
        int size = GetImageSize(n);
        auto* copy = new uint8_t[size_t(size)];
        if (size)
            std::memcpy(copy, level[n], size_t(size));
        level[n] = copy;
    }
    delete[] block;
    merged = false;
}

void GtImage::SetLevel(int n, uint8_t* data)
{
    // Takes ownership of data. In a merged picture level[n] can point into the middle of the
    // shared block, which delete[] cannot take.
    delete[] level[n];
    level[n] = data;
}

void GtImage::TakeFrom(GtImage& other)
{
    Free();
    format = other.format;
    levels = other.levels;
    paletteEntries = other.paletteEntries;
    palette = other.palette;
    width = other.width;
    height = other.height;
    merged = other.merged;
    checksum = other.checksum;
    std::copy(std::begin(other.level), std::end(other.level), std::begin(level));
    // The buffers now belong to this image. Their pointers have to be cleared in other before its
    // Free runs, or that call would delete them.
    other.palette = nullptr;
    std::fill(std::begin(other.level), std::end(other.level), nullptr);
    other.merged = false;
    other.Free();
}

bool GtImage::ConvertToARGB8888()
{
    if (format == GT_FMT_ARGB8888)
        return true;
    if (merged)
        return false;
    const GtFormatInfo& info = GtGetFormatInfo(format);
    bool packed = GtIsPackedFormat(format);
    if (!packed && !GtIsPaletteFormat(format))
        return false;
    auto entry = [this](int index) -> uint32_t {
        // Indices past the stored entries give black. The top byte of an entry is masked off, so
        // alpha comes from the pixel alone and P4 and P8 pixels end with alpha 0.
        return (index < paletteEntries && palette) ? (palette[index] & 0x00FFFFFFu) : 0;
    };
    for (int n = 0; n < levels; ++n) {
        int64_t outBytes = LevelBytes(width, height, GT_FMT_ARGB8888, n);
        // Rounding can leave a small level with fewer pixels in the old format than in the new.
        // Level 2 of a 4 x 4 P4 picture holds 0 bytes but one ARGB8888 pixel; the minimum stops
        // the read, and the zeroed buffer supplies that pixel.
        int64_t count = std::min(PixelsIn(GetImageSize(n), format), outBytes / 4);
        auto* out = new uint8_t[size_t(outBytes)]();
        const uint8_t* src = level[n];
        for (int64_t i = 0; i < count; ++i) {
            uint32_t argb = 0;
            switch (format) {
            // Two pixels share a byte, low half first: 0x52 is index 2, then index 5.
            case GT_FMT_P4: argb = entry((i & 1) ? src[i / 2] >> 4 : src[i / 2] & 0xF); break;
            case GT_FMT_AP44: argb = entry(src[i] >> 4) | uint32_t(src[i] & 0xF) << 28; break;
            case GT_FMT_P8: argb = entry(src[i]); break;
            case GT_FMT_AP88: argb = entry(src[2 * i]) | uint32_t(src[2 * i + 1]) << 24; break;
            default:
                argb = GtUnpackPixel(info, GtReadPixelValue(src + i * info.bytesPerPixel, info.bytesPerPixel));
                break;
            }
            GtWritePixelValue(out + 4 * i, 4, argb);
        }
        SetLevel(n, out);
    }
    delete[] palette;
    palette = nullptr;
    paletteEntries = 0;
    // Changed only after the loop, because GetImageSize and the switch still need the old format
    // for the remaining levels.
    format = GT_FMT_ARGB8888;
    return true;
}

bool GtImage::ConvertTo(GT_FMT target, int colors)
{
    if (format != GT_FMT_ARGB8888 || merged)
        return false;
    if (target == GT_FMT_ARGB8888)
        return true;
    if (GtIsPackedFormat(target)) {
        const GtFormatInfo& info = GtGetFormatInfo(target);
        for (int n = 0; n < levels; ++n) {
            int64_t outBytes = LevelBytes(width, height, target, n);
            int64_t count = std::min(int64_t(GetImageSize(n)) / 4, outBytes / info.bytesPerPixel);
            auto* out = new uint8_t[size_t(outBytes)]();
            for (int64_t i = 0; i < count; ++i) {
                uint32_t argb = GtReadPixelValue(level[n] + 4 * i, 4);
                GtWritePixelValue(out + i * info.bytesPerPixel, info.bytesPerPixel, GtPackPixel(info, argb));
            }
            SetLevel(n, out);
        }
        format = target;
        return true;
    }
    if (target != GT_FMT_P8 && target != GT_FMT_AP88)
        return false;

    int wanted = (colors <= 0 || colors > 256) ? 256 : colors;
    // Every level weighs the same: a pixel of level n counts 4^n times.
    GtQuantizer quantizer;
    int64_t counts[kMaxLevels] = {};
    for (int n = 0; n < levels; ++n) {
        counts[n] = GetImageSize(n) / 4;
        for (int64_t i = 0; i < counts[n]; ++i) {
            const uint8_t* p = level[n] + 4 * i;
            // Level 3 has 1/64 of the pixels of level 0 and a weight of 1 << 6 = 64.
            quantizer.AddSample(p[2], p[1], p[0], uint32_t(1) << (2 * n));
        }
    }
    // One palette serves all levels, so sampling has to be finished for all of them before the
    // colours are reduced and any pixel is mapped.
    quantizer.Reduce(wanted);
    auto* pal = NewPalette(target, wanted);
    // If the quantizer ends with fewer colours than wanted, the remaining entries keep the 0 that
    // NewPalette gave them.
    for (int k = 0; k < quantizer.GetColorCount() && k < wanted; ++k)
        pal[k] = quantizer.GetColor(k) & 0x00FFFFFFu;
    int bytes = target == GT_FMT_AP88 ? 2 : 1;
    for (int n = 0; n < levels; ++n) {
        int64_t outBytes = LevelBytes(width, height, target, n);
        int64_t count = std::min(counts[n], outBytes / bytes);
        auto* out = new uint8_t[size_t(outBytes)]();
        for (int64_t i = 0; i < count; ++i) {
            const uint8_t* p = level[n] + 4 * i;
            out[i * bytes] = uint8_t(quantizer.Nearest(p[2], p[1], p[0]));
            // AP88 stores the index first and the alpha after it, the order in which
            // ConvertToARGB8888 reads them back.
            if (bytes == 2)
                out[i * 2 + 1] = p[3];
        }
        SetLevel(n, out);
    }
    delete[] palette;
    palette = pal;
    paletteEntries = wanted;
    format = target;
    return true;
}

bool GtImage::Convert(GT_FMT target, bool force)
{
    // Without force a conversion may neither drop alpha nor add it. The test comes before any
    // change, so a refusal leaves the picture as it was.
    if (IsAlpha(target) != IsAlpha() && !force)
        return false;
    if (target == format)
        return true;
    bool wasMerged = merged;
    Split();
    if (!ConvertToARGB8888() || !ConvertTo(target, 0))
        return false;
    if (wasMerged)
        Merge();
    return true;
}

bool GtImage::Convert(GT_FMT target, int colors, bool force)
{
    if (IsAlpha(target) != IsAlpha() && !force)
        return false;
    if ((format == GT_FMT_P8 || format == GT_FMT_AP88) && colors > 256)
        return false;
    if ((format == GT_FMT_P4 || format == GT_FMT_AP44) && colors > 16)
        return false;
    // For the format the picture already has, nothing is converted: the call only reports whether
    // the palette size matches, with 0 standing for the full 16 or 256.
    if (target == format) {
        if (!GtIsPaletteFormat(format))
            return false;
        int full = (format == GT_FMT_P8 || format == GT_FMT_AP88) ? 256 : 16;
        return paletteEntries == (colors == 0 ? full : colors);
    }
    bool wasMerged = merged;
    Split();
    if (!ConvertToARGB8888() || !ConvertTo(target, 256))
        return false;
    if (wasMerged)
        Merge();
    return true;
}

void GtImage::CopyFrom(GT_FMT srcFormat, const void* src, int srcWidth, int srcHeight, int srcPitch,
                       int srcX, int srcY)
{
    if (!src || levels == 0 || srcX < 0 || srcY < 0)
        return;
    const GtFormatInfo& dst = GtGetFormatInfo(format);
    if (dst.bytesPerPixel < 1 || dst.bytesPerPixel > 4 || GtGetFormatInfo(srcFormat).bytesPerPixel < 1)
        return;
    // An offset beyond the source makes rows or cols negative, and the loops then do nothing. With
    // a 64-wide image, a 100-wide source and srcX 60, 40 columns are copied.
    int rows = std::min(height, srcHeight - srcY);
    int cols = std::min(width, srcWidth - srcX);
    int pitch = width * dst.bitsPerPixel / 8;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            SetPixelValue(format, level[0], j, i, pitch,
                          GetPixelValue(srcFormat, src, srcX + j, srcY + i, srcPitch));
}

uint32_t GtImage::GetPixelValue(GT_FMT fmt, const void* data, int x, int y, int pitch)
{
    const GtFormatInfo& info = GtGetFormatInfo(fmt);
    if (info.bytesPerPixel < 1 || info.bytesPerPixel > 4)
        return 0;
    const auto* p = static_cast<const uint8_t*>(data) + int64_t(y) * pitch + int64_t(x) * info.bytesPerPixel;
    return GtUnpackPixel(info, GtReadPixelValue(p, info.bytesPerPixel));
}

void GtImage::SetPixelValue(GT_FMT fmt, void* data, int x, int y, int pitch, uint32_t argb)
{
    const GtFormatInfo& info = GtGetFormatInfo(fmt);
    if (info.bytesPerPixel < 1 || info.bytesPerPixel > 4)
        return;
    auto* p = static_cast<uint8_t*>(data) + int64_t(y) * pitch + int64_t(x) * info.bytesPerPixel;
    GtWritePixelValue(p, info.bytesPerPixel, GtPackPixel(info, argb));
}

EkColorInt GtImage::GetPixel(GT_FMT fmt, const void* data, int x, int y, int pitch)
{
    return EkColorInt(GetPixelValue(fmt, data, x, y, pitch));
}

void GtImage::SetPixel(GT_FMT fmt, void* data, int x, int y, int pitch, EkColorInt color)
{
    SetPixelValue(fmt, data, x, y, pitch, color.GetValue());
}

GtImage* GtImage::Duplicate() const
{
    auto* copy = new GtImage;
    copy->format = format;
    copy->levels = levels;
    copy->width = width;
    copy->height = height;
    copy->checksum = checksum;
    copy->paletteEntries = paletteEntries;
    if (palette) {
        copy->palette = NewPalette(format, paletteEntries);
        std::copy(palette, palette + paletteEntries, copy->palette);
    }
    if (merged) {
        int total = GetImageSize(-kMaxLevels);
        auto* block = new uint8_t[size_t(total)];
        std::memcpy(block, level[0], size_t(total));
        // Each level keeps its distance from the start of the block, so the pointers land in the
        // new block and not in the original's.
        for (int n = 0; n < levels; ++n)
            copy->level[n] = block + (level[n] - level[0]);
        copy->merged = true;
    } else {
        for (int n = 0; n < levels; ++n) {
            int size = GetImageSize(n);
            copy->level[n] = new uint8_t[size_t(size)];
            if (size)
                std::memcpy(copy->level[n], level[n], size_t(size));
        }
    }
    return copy;
}

uint32_t GtImage::GetCRC() const
{
    // Lookup table of the common reflected CRC-32, built on the first call: entry i is the effect
    // of shifting byte i through eight steps.
    static const auto table = [] {
        std::unique_ptr<uint32_t[]> t(new uint32_t[256]);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    const GtImage* image = this;
    std::unique_ptr<GtImage> copy;
    // Other formats are converted in a copy, which leaves this picture untouched. A failed
    // conversion gives 0, the same value as not computed.
    if (format != GT_FMT_ARGB8888) {
        copy.reset(Duplicate());
        if (!copy->Convert(GT_FMT_ARGB8888, true))
            return 0;
        image = copy.get();
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (int n = 0; n < image->levels; ++n) {
        const uint8_t* p = image->level[n];
        for (int i = 0, size = image->GetImageSize(n); i < size; ++i)
            crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

uint32_t GtImage::GetChecksum()
{
    // A CRC that happens to be 0 is computed again on each call.
    if (checksum == 0)
        checksum = GetCRC();
    return checksum;
}
