#pragma once
#include <cstdint>

// Pixel formats. "P" formats hold palette indices; the DXT formats exist by
// name only and cannot be converted.
enum GT_FMT : int32_t {
    GT_FMT_NONE = 0,
    GT_FMT_P4 = 1,
    GT_FMT_AP44 = 2,
    GT_FMT_P8 = 3,
    GT_FMT_AP88 = 4,
    GT_FMT_RGB565 = 5,
    GT_FMT_ARGB4444 = 6,
    GT_FMT_RGB888 = 7,
    GT_FMT_ARGB8888 = 8,
    GT_FMT_RGB332 = 9,
    GT_FMT_RGB555 = 10,
    GT_FMT_ARGB1555 = 11,
    GT_FMT_ARGB8332 = 12,
    GT_FMT_DXT1 = 13,
    GT_FMT_DXT2 = 14,
    GT_FMT_DXT3 = 15,
    GT_FMT_DXT4 = 16,
    GT_FMT_DXT5 = 17,
    GT_FMT_BGR565 = 18,
    GT_FMT_BGRA4444 = 19,
    GT_FMT_BGR888 = 20,
    GT_FMT_BGRA8888 = 21,
    GT_FMT_BGR233 = 22,
    GT_FMT_BGR555 = 23,
    GT_FMT_BGRA5551 = 24,
    GT_FMT_BGRA2338 = 25,
    GT_FMT_ABGR4444 = 26,
    GT_FMT_ABGR8888 = 27,
    GT_FMT_ABGR1555 = 28,
    GT_FMT_ABGR8233 = 29,
    GT_FMT_RGBA4444 = 30,
    GT_FMT_RGBA8888 = 31,
    GT_FMT_RGBA5551 = 32,
    GT_FMT_RGBA3328 = 33,
};

constexpr int GT_FMT_COUNT = 34;

// One row of the format descriptor table. Channels are indexed R, G, B, A.
struct GtFormatInfo {
    GT_FMT id;
    int colorBits;
    int bitsPerPixel;
    int bytesPerPixel;
    bool hasAlphaMask;
    uint32_t mask[4];
    int width[4];
    int shift[4];
    const char* name;
};

enum { GT_CH_R = 0, GT_CH_G = 1, GT_CH_B = 2, GT_CH_A = 3 };

// The descriptor of a format; the GT_FMT_NONE row for ids outside the table.
const GtFormatInfo& GtGetFormatInfo(int format);

// True for a valid id (0 to 33).
inline bool GtIsValidFormat(int format) { return format >= 0 && format < GT_FMT_COUNT; }

// Formats whose pixels are packed channels with masks (ids 5 to 12, 18 to 33).
inline bool GtIsPackedFormat(int format)
{
    return (format >= GT_FMT_RGB565 && format <= GT_FMT_ARGB8332) ||
           (format >= GT_FMT_BGR565 && format <= GT_FMT_RGBA3328);
}

// Palettised formats (P4, AP44, P8, AP88).
inline bool GtIsPaletteFormat(int format) { return format >= GT_FMT_P4 && format <= GT_FMT_AP88; }

// Expands a packed pixel value to ARGB8888 (0xAARRGGBB); no bit replication,
// alpha 0 without an alpha mask.
uint32_t GtUnpackPixel(const GtFormatInfo& info, uint32_t value);
// Packs an ARGB8888 colour, truncating every channel to its width.
uint32_t GtPackPixel(const GtFormatInfo& info, uint32_t argb);
// Reads and writes one pixel value of the format's byte count at p; 3-byte
// values are stored most significant byte first.
uint32_t GtReadPixelValue(const uint8_t* p, int bytes);
void GtWritePixelValue(uint8_t* p, int bytes, uint32_t value);
