// The engine's pixel formats as DirectDraw pixel formats and back.
#include "GthalTestUtil.h"

using namespace pl::d3d;

namespace {

// The alpha flag and the alpha mask are set independently, so a case can pair the flag with an
// empty mask. Fields not set here keep their defaults.
PixelFormat Rgb(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool alphaFlag)
{
    PixelFormat f;
    f.flags = kPfRgb | (alphaFlag ? kPfAlphaPixels : 0u);
    f.bitCount = bits;
    f.redMask = r;
    f.greenMask = g;
    f.blueMask = b;
    f.alphaMask = a;
    return f;
}

} // namespace

// The whole table: flags, bit count and masks of every supported id.
TEST(GthalFormat, PixelFormatTable)
{
    // Flags are the DirectDraw bits: 0x40 for RGB, 0x01 for alpha pixels, 0x08 and 0x20 for 4-bit
    // and 8-bit palettes. So 0x49 in row 2 is a 4-bit palette with alpha, whose mask 0xF0 leaves
    // the low four bits to the index.
    struct Row {
        int id;
        uint32_t flags, bits, r, g, b, a;
    } rows[] = {
        {1, 0x48, 4, 0, 0, 0, 0},
        {2, 0x49, 8, 0, 0, 0, 0xF0},
        {3, 0x60, 8, 0, 0, 0, 0},
        {4, 0x61, 16, 0, 0, 0, 0xFF00},
        {5, 0x40, 16, 0xF800, 0x07E0, 0x001F, 0},
        {6, 0x41, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
        {7, 0x40, 24, 0xFF0000, 0xFF00, 0xFF, 0},
        {8, 0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        {9, 0x40, 8, 0xE0, 0x1C, 0x03, 0},
        {10, 0x40, 16, 0x7C00, 0x03E0, 0x001F, 0},
        {11, 0x41, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
        {12, 0x41, 16, 0xE0, 0x1C, 0x03, 0xFF00},
        {18, 0x40, 16, 0x001F, 0x07E0, 0xF800, 0},
        {19, 0x41, 16, 0x00F0, 0x0F00, 0xF000, 0x000F},
        {20, 0x40, 24, 0xFF, 0xFF00, 0xFF0000, 0},
        {21, 0x41, 32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF},
        {22, 0x40, 8, 0x07, 0x38, 0xC0, 0},
        {23, 0x40, 16, 0x001F, 0x03E0, 0x7C00, 0},
        {24, 0x41, 16, 0x003E, 0x07C0, 0xF800, 0x0001},
        {25, 0x41, 16, 0x0700, 0x3800, 0xC000, 0x00FF},
        {26, 0x41, 16, 0x000F, 0x00F0, 0x0F00, 0xF000},
        {27, 0x41, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
        {28, 0x41, 16, 0x001F, 0x03E0, 0x7C00, 0x8000},
        {29, 0x41, 16, 0x07, 0x38, 0xC0, 0xFF00},
    };
    for (const Row& row : rows) {
        PixelFormat f;
        // Set to junk so the check below proves that the call clears the field rather than leaving
        // it alone.
        f.fourCC = 99;
        ASSERT_TRUE(GtD3DDevice::GetPixelFormat(row.id, &f)) << row.id;
        EXPECT_EQ(f.size, 32u);
        EXPECT_EQ(f.flags, row.flags) << row.id;
        EXPECT_EQ(f.fourCC, 0u) << row.id;
        EXPECT_EQ(f.bitCount, row.bits) << row.id;
        EXPECT_EQ(f.redMask, row.r) << row.id;
        EXPECT_EQ(f.greenMask, row.g) << row.id;
        EXPECT_EQ(f.blueMask, row.b) << row.id;
        EXPECT_EQ(f.alphaMask, row.a) << row.id;
    }
    // The ids without a row: 0, the gap between 12 and 18, those past 29, and a negative one.
    for (int id : {0, 13, 14, 15, 16, 17, 30, 31, 32, 33, 34, -1}) {
        PixelFormat f;
        EXPECT_FALSE(GtD3DDevice::GetPixelFormat(id, &f)) << id;
    }
    static_assert(sizeof(PixelFormat) == 32, "a DirectDraw pixel format is 32 bytes");
}

// Every RGB id survives the trip to a DirectDraw format and back; the
// palette ids come back as the plain palette formats.
TEST(GthalFormat, RoundTrip)
{
    // The range runs across the gap from 13 to 17, which the refused conversion skips.
    for (int id = 1; id <= 29; ++id) {
        PixelFormat f;
        if (!GtD3DDevice::GetPixelFormat(id, &f))
            continue;
        // The way back goes by the palette flag and ignores alpha, so id 2 returns as 1 and id 4
        // as 3.
        const int expected = id == 2 ? 1 : (id == 4 ? 3 : id);
        EXPECT_EQ(GtD3DDevice::GetFormatId(f), expected) << id;
    }
}

TEST(GthalFormat, FormatIdRules)
{
    struct Case {
        PixelFormat format;
        int id;
        const char* what;
    } cases[] = {
        {Rgb(8, 0xE0, 0x1C, 0x03, 0, false), 9, "8-bit RGB 332"},
        {Rgb(8, 0xE0, 0x1C, 0x03, 0, true), 0, "8 bits with the alpha flag"},
        {Rgb(24, 0xFF0000, 0xFF00, 0xFF, 0, true), 7, "24 bits whatever the alpha flag"},
        {Rgb(24, 0xFF, 0xFF00, 0xFF0000, 0, false), 20, "24-bit BGR"},
        {Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0, false), 0, "32 bits without the alpha flag"},
        {Rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, true), 8, "ARGB8888"},
        {Rgb(16, 0x7C00, 0x03E0, 0x001F, 0, false), 10, "RGB555 without alpha"},
        {Rgb(16, 0x7C00, 0x03E0, 0x001F, 0x8000, true), 11, "the same masks with alpha"},
        {Rgb(16, 0x7C00, 0x03E0, 0x001F, 0x4000, true), 0, "an alpha mask of no row"},
        {Rgb(16, 0xF800, 0x07E0, 0x001F, 0, true), 0, "565 with the alpha flag"},
        {Rgb(15, 0x7C00, 0x03E0, 0x001F, 0, false), 0, "an odd bit count"},
        {Rgb(16, 0x00FF, 0xFF00, 0, 0, false), 0, "masks of no row"},
    };
    // A format that fits no row gives 0. The alpha flag takes part in the match except at 24 bits:
    // the masks 7C00, 03E0, 001F give 10 without it, 11 with it and alpha mask 0x8000, and 0 with
    // alpha mask 0x4000.
    for (const Case& c : cases)
        EXPECT_EQ(GtD3DDevice::GetFormatId(c.format), c.id) << c.what;

    PixelFormat palette4;
    palette4.flags = kPfPalette4;   // no RGB flag: the palette flag alone decides
    EXPECT_EQ(GtD3DDevice::GetFormatId(palette4), 1);
    PixelFormat palette8;
    palette8.flags = kPfPalette8 | kPfRgb;
    // The bit count contradicts the palette on purpose: the flag wins and the result is still 3.
    palette8.bitCount = 32;
    EXPECT_EQ(GtD3DDevice::GetFormatId(palette8), 3);
    PixelFormat noRgb = Rgb(16, 0xF800, 0x07E0, 0x001F, 0, false);
    // With the RGB flag these 565 masks would be id 5; without any flag the masks are not
    // considered.
    noRgb.flags = 0;
    EXPECT_EQ(GtD3DDevice::GetFormatId(noRgb), 0);
}
