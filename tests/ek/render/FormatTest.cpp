/*
 * Checks the pixel format table, single-pixel packing and the conversions built on them. The first
 * tests compare table rows and hand-computed pixel values; the later ones fill a GtImage, convert
 * it in place and look at the bytes or at a duplicate taken beforehand. ARGB8888 is the common
 * form in which results are compared. Conversion takes a flag that must be true when source and
 * target differ in having alpha, and the last test pins down which requests are refused and what a
 * failed one leaves behind.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RenderTestUtil.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/image/GtImage.h"

TEST(EkFormat, TableRowsAreConsistent)
{
    for (int id = 0; id < GT_FMT_COUNT; ++id) {
        const GtFormatInfo& f = GtGetFormatInfo(id);
        EXPECT_EQ(f.id, id);
        // The division drops the remainder, so a 4-bit format such as P4 has 0 bytes per pixel and
        // cannot be walked by that step.
        EXPECT_EQ(f.bytesPerPixel, f.bitsPerPixel / 8) << f.name;
        for (int c = 0; c < 4; ++c) {
            // A channel 5 bits wide at shift 11 gives (32 - 1) << 11 = 0xF800. An absent channel
            // has width 0 and must have mask 0.
            uint32_t expected = f.width[c] ? ((1u << f.width[c]) - 1) << f.shift[c] : 0;
            EXPECT_EQ(f.mask[c], expected) << f.name << " channel " << c;
        }
        if (GtIsPackedFormat(id)) {
            EXPECT_EQ(f.hasAlphaMask, f.mask[GT_CH_A] != 0) << f.name;
        }
    }
    EXPECT_STREQ(GtGetFormatInfo(GT_FMT_RGB888).name, "GT_FMT_RGB888");
    // An id outside the table yields the GT_FMT_NONE row, so the returned reference is still
    // usable.
    EXPECT_EQ(GtGetFormatInfo(99).id, GT_FMT_NONE);
}

TEST(EkFormat, ExpansionHasNoBitReplication)
{
    // Expansion only shifts: 31 << 3 is 0xF8 and 63 << 2 is 0xFC, so full white does not reach
    // 0xFF. Likewise a set 1-bit alpha becomes 0x80.
    EXPECT_EQ(GtUnpackPixel(GtGetFormatInfo(GT_FMT_RGB565), 0xFFFF), 0x00F8FCF8u);
    EXPECT_EQ(GtUnpackPixel(GtGetFormatInfo(GT_FMT_ARGB1555), 0x8000), 0x80000000u);
    // Packing keeps the top bits of each byte: 0x12, 0x34, 0x56, 0x78 give the nibbles 1, 3, 5, 7.
    EXPECT_EQ(GtPackPixel(GtGetFormatInfo(GT_FMT_ARGB4444), 0x12345678u), 0x1357u);
    // Alpha sits in bit 0 and red in bits 1 to 5, so opaque red is 31 << 1 | 1 = 0x3F.
    EXPECT_EQ(GtPackPixel(GtGetFormatInfo(GT_FMT_BGRA5551), 0xFFFF0000u), 0x3Fu);
}

TEST(EkFormat, ByteOrderOfThreeAndFourBytePixels)
{
    GtImage image;
    image.Create(1, 1, GT_FMT_ARGB8888);
    const uint8_t argb[4] = {0x10, 0x20, 0x30, 0x40};  // B, G, R, A
    std::memcpy(image.GetImagePtr(0), argb, 4);
    // Convert changes the picture in place, so the second target format needs its own untouched
    // ARGB8888 source.
    std::unique_ptr<GtImage> rgb(image.Duplicate());
    ASSERT_TRUE(rgb->Convert(GT_FMT_RGB888, true));
    const uint8_t* p = rgb->GetImagePtr(0);
    EXPECT_EQ(p[0], 0x30);  // R first
    EXPECT_EQ(p[1], 0x20);
    EXPECT_EQ(p[2], 0x10);
    ASSERT_TRUE(image.Convert(GT_FMT_BGR888, true));
    p = image.GetImagePtr(0);
    EXPECT_EQ(p[0], 0x10);  // B first
    EXPECT_EQ(p[2], 0x30);
}

// Every packed format survives a trip through ARGB8888 bit for bit, on
// every level.
TEST(EkFormat, PackedFormatsRoundTripThroughArgb)
{
    for (int id = 0; id < GT_FMT_COUNT; ++id) {
        if (!GtIsPackedFormat(id))
            continue;
        const GtFormatInfo& f = GtGetFormatInfo(id);
        GtImage image;
        ASSERT_TRUE(image.Create(32, 16, GT_FMT(id)));
        ASSERT_EQ(image.CreateMipmapLevels(2), 2);
        FillPattern(image, uint32_t(id));
        // Bits outside every channel (the top bit of the 15-bit formats) do
        // not survive any conversion.
        uint32_t used = f.mask[0] | f.mask[1] | f.mask[2] | f.mask[3];
        for (int n = 0; n < 2; ++n)
            for (int i = 0; i < image.GetImageSize(n) / f.bytesPerPixel; ++i) {
                uint8_t* p = image.GetImagePtr(n) + i * f.bytesPerPixel;
                GtWritePixelValue(p, f.bytesPerPixel, GtReadPixelValue(p, f.bytesPerPixel) & used);
            }
        // Must be taken after the masking and before the first conversion, or the comparison would
        // fail on unused bits or compare the picture with itself.
        std::unique_ptr<GtImage> original(image.Duplicate());
        ASSERT_TRUE(image.Convert(GT_FMT_ARGB8888, true)) << GtGetFormatInfo(id).name;
        ASSERT_TRUE(image.Convert(GT_FMT(id), true)) << GtGetFormatInfo(id).name;
        EXPECT_TRUE(SameLevels(image, *original)) << GtGetFormatInfo(id).name;
    }
}

TEST(EkFormat, PaletteFormatsRoundTripThroughArgb)
{
    // Few enough colours, each in its own histogram cell: the quantiser keeps
    // them exactly.
    GtImage image;
    // Red and green each take 16 values, which makes 256 colours, exactly a full P8 palette. Alpha
    // is 0 because a P8 picture expands with alpha 0.
    MakeArgb(image, 16, 16, [](int x, int y) { return uint32_t(((x * 16) << 16) | ((y * 16) << 8) | 0x40); });
    ASSERT_TRUE(image.Convert(GT_FMT_P8, true));
    EXPECT_EQ(image.GetPaletteEntries(), 256);
    std::unique_ptr<GtImage> p8(image.Duplicate());
    ASSERT_TRUE(image.Convert(GT_FMT_ARGB8888, true));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(PixelAt(image, x, y), uint32_t(((x * 16) << 16) | ((y * 16) << 8) | 0x40));
    ASSERT_TRUE(image.Convert(GT_FMT_P8, true));
    std::unique_ptr<GtImage> back(p8->Duplicate());
    ASSERT_TRUE(back->Convert(GT_FMT_ARGB8888, true));
    ASSERT_TRUE(image.Convert(GT_FMT_ARGB8888, true));
    // Comparing the expanded pictures makes the result independent of the order of the palette
    // entries.
    EXPECT_TRUE(SameLevels(image, *back));
}

TEST(EkFormat, Ap88KeepsAlphaAndP4ExpandsNibbles)
{
    GtImage image;
    MakeArgb(image, 4, 1, [](int x, int) { return uint32_t(x * 0x40) << 24 | 0x00102030u * uint32_t(x); });
    ASSERT_TRUE(image.Convert(GT_FMT_AP88, true));
    ASSERT_TRUE(image.Convert(GT_FMT_ARGB8888, true));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(PixelAt(image, x, 0), uint32_t(x * 0x40) << 24 | 0x00102030u * uint32_t(x));

    GtImage p4;
    p4.Create(4, 1, GT_FMT_P4);
    for (int i = 0; i < 16; ++i)
        p4.GetPalettePtr()[i] = 0xFF000000u | uint32_t(i) * 0x111111u;
    p4.GetImagePtr(0)[0] = 0x21;  // pixel 0 = 1, pixel 1 = 2
    // The low nibble comes first: pixel 2 is index 3 and pixel 3 is index 15.
    p4.GetImagePtr(0)[1] = 0xF3;
    ASSERT_TRUE(p4.Convert(GT_FMT_ARGB8888, true));
    EXPECT_EQ(PixelAt(p4, 0, 0), 0x111111u);  // palette alpha is not used
    EXPECT_EQ(PixelAt(p4, 1, 0), 0x222222u);
    EXPECT_EQ(PixelAt(p4, 2, 0), 0x333333u);
    EXPECT_EQ(PixelAt(p4, 3, 0), 0xFFFFFFu);

    GtImage ap44;
    ap44.Create(1, 1, GT_FMT_AP44);
    ap44.GetPalettePtr()[5] = 0x00ABCDEFu;
    // Here the high nibble is the index, 5, and the low nibble the alpha: 0xC becomes 0xC0 by
    // shifting.
    ap44.GetImagePtr(0)[0] = 0x5C;
    ASSERT_TRUE(ap44.Convert(GT_FMT_ARGB8888, false));
    EXPECT_EQ(PixelAt(ap44, 0, 0), 0xC0ABCDEFu);
}

TEST(EkFormat, ConversionRefusals)
{
    GtImage image;
    image.Create(4, 4, GT_FMT_RGB565);
    FillPattern(image);
    std::unique_ptr<GtImage> before(image.Duplicate());
    EXPECT_FALSE(image.Convert(GT_FMT_ARGB8888, false));  // alpha-ness differs
    EXPECT_TRUE(SameLevels(image, *before));
    EXPECT_TRUE(image.Convert(GT_FMT_ARGB8888, true));
    // Byte 3 of an ARGB8888 pixel is alpha. A source without alpha yields 0 there, not opaque.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(image.GetImagePtr(0)[4 * i + 3], 0);

    GtImage p4;
    p4.Create(4, 4, GT_FMT_RGB565);
    // This failure, unlike the refusal above, does not leave the picture as it was: it has already
    // become ARGB8888. Callers must not assume the old format after a false return.
    EXPECT_FALSE(p4.Convert(GT_FMT_P4, true));
    EXPECT_EQ(p4.GetFormat(), GT_FMT_ARGB8888);
    EXPECT_FALSE(p4.Convert(GT_FMT_DXT1, true));
    // ARGB1555 does not count as an alpha format here, although its top bit unpacks into the alpha
    // byte.
    EXPECT_FALSE(GtImage::IsAlpha(GT_FMT_ARGB1555));
    EXPECT_TRUE(GtImage::IsAlpha(GT_FMT_AP44));

    GtImage p8;
    p8.Create(2, 2, GT_FMT_P8);
    EXPECT_FALSE(p8.Convert(GT_FMT_P8, 300, false));
    EXPECT_TRUE(p8.Convert(GT_FMT_P8, 0, false));   // a full palette is 256
    // A P8 picture that already has 256 entries is not reduced to 16 by converting it to its own
    // format.
    EXPECT_FALSE(p8.Convert(GT_FMT_P8, 16, false));
}
