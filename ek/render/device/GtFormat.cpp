/*
 * Describes the pixel formats in one table and converts single pixels between a packed format and
 * ARGB8888. To read a pixel, a caller fetches the format's row, reads the raw value by its byte
 * count and unpacks it; writing runs the other way, pack first and then store. The conversion
 * loops are driven by the row's masks, widths and shifts, so a packed format needs no code of its
 * own.
 */
#include "ek/render/device/GtFormat.h"

namespace {
// Arguments run in the field order of GtFormatInfo, with masks, widths and shifts each given as
// red, green, blue, alpha. The name is the spelling of the id.
#define ROW(id, cb, bpp, bytes, am, rm, gm, bm, amask, wr, wg, wb, wa, sr, sg, sb, sa) \
    { id, cb, bpp, bytes, am != 0, {rm, gm, bm, amask}, {wr, wg, wb, wa}, {sr, sg, sb, sa}, #id }

// Indexed directly by format id, so the rows must stay in the order of the enum. Each shift is the
// lowest bit of its mask and each width the number of bits in it: red of RGB565 has mask 0xF800,
// which is 5 bits starting at bit 11. Palette and DXT rows have zero widths, so packing or
// unpacking with them gives 0.
const GtFormatInfo kFormats[GT_FMT_COUNT] = {
    ROW(GT_FMT_NONE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    ROW(GT_FMT_P4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    ROW(GT_FMT_AP44, 4, 8, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    ROW(GT_FMT_P8, 8, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    ROW(GT_FMT_AP88, 8, 16, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    ROW(GT_FMT_RGB565, 16, 16, 2, 0, 0xF800, 0x7E0, 0x1F, 0, 5, 6, 5, 0, 11, 5, 0, 0),
    ROW(GT_FMT_ARGB4444, 12, 16, 2, 1, 0xF00, 0xF0, 0xF, 0xF000, 4, 4, 4, 4, 8, 4, 0, 12),
    ROW(GT_FMT_RGB888, 24, 24, 3, 0, 0xFF0000, 0xFF00, 0xFF, 0, 8, 8, 8, 0, 16, 8, 0, 0),
    ROW(GT_FMT_ARGB8888, 24, 32, 4, 1, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 8, 8, 8, 8, 16, 8, 0, 24),
    ROW(GT_FMT_RGB332, 8, 8, 1, 0, 0xE0, 0x1C, 0x3, 0, 3, 3, 2, 0, 5, 2, 0, 0),
    ROW(GT_FMT_RGB555, 15, 16, 2, 0, 0x7C00, 0x3E0, 0x1F, 0, 5, 5, 5, 0, 10, 5, 0, 0),
    ROW(GT_FMT_ARGB1555, 15, 16, 2, 1, 0x7C00, 0x3E0, 0x1F, 0x8000, 5, 5, 5, 1, 10, 5, 0, 15),
    ROW(GT_FMT_ARGB8332, 8, 16, 2, 1, 0xE0, 0x1C, 0x3, 0xFF00, 3, 3, 2, 8, 5, 2, 0, 8),
    ROW(GT_FMT_DXT1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    ROW(GT_FMT_DXT2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    ROW(GT_FMT_DXT3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    ROW(GT_FMT_DXT4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    ROW(GT_FMT_DXT5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
    ROW(GT_FMT_BGR565, 16, 16, 2, 0, 0x1F, 0x7E0, 0xF800, 0, 5, 6, 5, 0, 0, 5, 11, 0),
    ROW(GT_FMT_BGRA4444, 12, 16, 2, 1, 0xF0, 0xF00, 0xF000, 0xF, 4, 4, 4, 4, 4, 8, 12, 0),
    ROW(GT_FMT_BGR888, 24, 24, 3, 0, 0xFF, 0xFF00, 0xFF0000, 0, 8, 8, 8, 0, 0, 8, 16, 0),
    ROW(GT_FMT_BGRA8888, 24, 32, 4, 1, 0xFF00, 0xFF0000, 0xFF000000u, 0xFF, 8, 8, 8, 8, 8, 16, 24, 0),
    ROW(GT_FMT_BGR233, 8, 8, 1, 0, 0x7, 0x38, 0xC0, 0, 3, 3, 2, 0, 0, 3, 6, 0),
    ROW(GT_FMT_BGR555, 15, 16, 2, 0, 0x1F, 0x3E0, 0x7C00, 0, 5, 5, 5, 0, 0, 5, 10, 0),
    ROW(GT_FMT_BGRA5551, 15, 16, 2, 1, 0x3E, 0x7C0, 0xF800, 0x1, 5, 5, 5, 1, 1, 6, 11, 0),
    ROW(GT_FMT_BGRA2338, 8, 16, 2, 1, 0x700, 0x3800, 0xC000, 0xFF, 3, 3, 2, 8, 8, 11, 14, 0),
    ROW(GT_FMT_ABGR4444, 12, 16, 2, 1, 0xF, 0xF0, 0xF00, 0xF000, 4, 4, 4, 4, 0, 4, 8, 12),
    ROW(GT_FMT_ABGR8888, 24, 32, 4, 1, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u, 8, 8, 8, 8, 0, 8, 16, 24),
    ROW(GT_FMT_ABGR1555, 15, 16, 2, 1, 0x1F, 0x3E0, 0x7C00, 0x8000, 5, 5, 5, 1, 0, 5, 10, 15),
    ROW(GT_FMT_ABGR8233, 8, 16, 2, 1, 0x7, 0x38, 0xC0, 0xFF00, 3, 3, 2, 8, 0, 3, 6, 8),
    ROW(GT_FMT_RGBA4444, 12, 16, 2, 1, 0xF000, 0xF00, 0xF0, 0xF, 4, 4, 4, 4, 12, 8, 4, 0),
    ROW(GT_FMT_RGBA8888, 24, 32, 4, 1, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF, 8, 8, 8, 8, 24, 16, 8, 0),
    ROW(GT_FMT_RGBA5551, 15, 16, 2, 1, 0xF800, 0x7C0, 0x3E, 0x1, 5, 5, 5, 1, 11, 6, 1, 0),
    ROW(GT_FMT_RGBA3328, 8, 16, 2, 1, 0xE000, 0x1C00, 0x300, 0xFF, 3, 3, 2, 8, 13, 10, 8, 0),
};
#undef ROW
} // namespace

const GtFormatInfo& GtGetFormatInfo(int format)
{
    // The range check comes before the indexing; an id outside the table gets row 0, whose zero
    // widths and byte count make the functions below do nothing or return 0.
    return GtIsValidFormat(format) ? kFormats[format] : kFormats[0];
}

uint32_t GtUnpackPixel(const GtFormatInfo& info, uint32_t value)
{
    // Bit positions in ARGB8888, listed in the channel order of the table: red, green, blue,
    // alpha.
    static const int kArgbShift[4] = {16, 8, 0, 24};
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        if (info.width[c] == 0)
            continue;
        uint32_t ch = (value & info.mask[c]) >> info.shift[c];
        // Moves the channel to the top of its byte and leaves the low bits zero, so full intensity
        // stays below 255 for narrow channels. RGB565 white, 0xFFFF, becomes 0xF8FCF8 with alpha
        // 0.
        ch = (ch << (8 - info.width[c])) & 0xFF;
        out |= ch << kArgbShift[c];
    }
    return out;
}

uint32_t GtPackPixel(const GtFormatInfo& info, uint32_t argb)
{
    static const int kArgbShift[4] = {16, 8, 0, 24};
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        // A channel the format lacks is dropped. This also keeps the shift below from using a
        // width of 0.
        if (info.width[c] == 0)
            continue;
        uint32_t ch = (argb >> kArgbShift[c]) & 0xFF;
        // Keeps the top bits of the channel without rounding. For RGB565 a green of 0x83 becomes
        // 0x83 >> 2 = 0x20, placed at bit 5 as 0x400.
        out |= (ch >> (8 - info.width[c])) << info.shift[c];
    }
    return out;
}

uint32_t GtReadPixelValue(const uint8_t* p, int bytes)
{
    // Values are put together byte by byte, so p needs no alignment and the result does not depend
    // on the machine's byte order.
    switch (bytes) {
    case 1: return p[0];
    case 2: return uint32_t(p[0]) | uint32_t(p[1]) << 8;
    // Runs opposite to the 2- and 4-byte cases: bytes FF 80 00 read as 0xFF8000. GtWritePixelValue
    // must keep the same order for a pixel to survive a round trip.
    case 3: return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    case 4: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    // Reached by formats with a byte count of 0, such as P4 and the DXT rows.
    default: return 0;
    }
}

void GtWritePixelValue(uint8_t* p, int bytes, uint32_t value)
{
    // Bits of value above the byte count are cut off, and an unsupported count leaves the memory
    // untouched.
    switch (bytes) {
    case 1: p[0] = uint8_t(value); break;
    case 2: p[0] = uint8_t(value); p[1] = uint8_t(value >> 8); break;
    case 3: p[0] = uint8_t(value >> 16); p[1] = uint8_t(value >> 8); p[2] = uint8_t(value); break;
    case 4:
        p[0] = uint8_t(value); p[1] = uint8_t(value >> 8);
        p[2] = uint8_t(value >> 16); p[3] = uint8_t(value >> 24);
        break;
    default: break;
    }
}
