#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "RenderTestUtil.h"
#include "ek/render/image/GtImage.h"

// Reaches the protected pixel access.
class PixelImage : public GtImage {
public:
    using GtImage::GetCRC;
    using GtImage::GetPixel;
    using GtImage::SetPixel;
};

// A P8 picture with fewer palette entries than its palette's storage, as
// one read from a file with a short colour map: every slot of the storage
// holds a colour, but only the first `entries` belong to the palette.
class ShortPalette : public GtImage {
public:
    bool Make(int entries, const std::vector<uint8_t>& indices)
    {
        if (!Create(int(indices.size()), 1, GT_FMT_P8))
            return false;
        for (int i = 0; i < 256; ++i)
            palette[i] = 0x00102030u + uint32_t(i);
        paletteEntries = entries;
        std::memcpy(GetImagePtr(0), indices.data(), indices.size());
        return true;
    }
};

TEST(EkImage, IndicesPastThePaletteAreBlack)
{
    // Index 4 of a 4-entry palette is the first one past it.
    const std::vector<uint8_t> indices = {0, 3, 4, 5, 255};
    const uint32_t want[] = {0x00102030u, 0x00102033u, 0, 0, 0};
    ShortPalette p8;
    ASSERT_TRUE(p8.Make(4, indices));
    ASSERT_TRUE(p8.Convert(GT_FMT_ARGB8888, true));
    const uint32_t* argb = reinterpret_cast<const uint32_t*>(p8.GetImagePtr(0));
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(argb[i], want[i]) << "index " << int(indices[i]);

    // Compaction keeps what the conversion shows: past the palette is black.
    ShortPalette compact;
    ASSERT_TRUE(compact.Make(4, indices));
    ASSERT_TRUE(compact.Optimize());
    ASSERT_TRUE(compact.Convert(GT_FMT_ARGB8888, true));
    argb = reinterpret_cast<const uint32_t*>(compact.GetImagePtr(0));
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(argb[i], want[i]) << "index " << int(indices[i]) << " after compaction";
}

TEST(EkImage, EmptyAndCreated)
{
    GtImage image;
    EXPECT_EQ(image.GetFormat(), GT_FMT_NONE);
    EXPECT_EQ(image.GetWidth(0), 0);
    EXPECT_EQ(image.GetImagePtr(0), nullptr);
    EXPECT_EQ(image.GetImageSize(-256), 0);

    ASSERT_TRUE(image.Create(10, 6, GT_FMT_P8));
    EXPECT_EQ(image.GetPaletteEntries(), 256);
    EXPECT_NE(image.GetPalettePtr(), nullptr);
    EXPECT_EQ(image.GetImageSize(0), 60);
    EXPECT_EQ(image.GetWidth(-1), 0);
    EXPECT_EQ(image.GetWidth(1), 0);  // level 1 does not exist
    ASSERT_TRUE(image.Create(10, 6, GT_FMT_P4));
    EXPECT_EQ(image.GetPaletteEntries(), 16);
    EXPECT_EQ(image.GetImageSize(0), 30);
    EXPECT_EQ(image.GetPixelSize(), 4);

    EXPECT_FALSE(image.Create(4, 4, GT_FMT_DXT1));
    EXPECT_FALSE(image.Create(-1, 4, GT_FMT_RGB565));
    EXPECT_FALSE(image.Create(100000, 4, GT_FMT_RGB565));
    EXPECT_EQ(image.GetFormat(), GT_FMT_NONE);
}

TEST(EkImage, LevelSizesAndTotals)
{
    GtImage image;
    image.Create(64, 64, GT_FMT_RGB565);
    ASSERT_EQ(image.CreateMipmapLevels(4), 4);
    EXPECT_EQ(image.GetImageSize(-256), 8192 + 2048 + 512 + 128);
    EXPECT_EQ(image.GetImageSize(-2), 8192 + 2048);
    EXPECT_EQ(image.GetWidth(3), 8);
    EXPECT_EQ(image.GetWidth(4), 0);

    GtImage three;
    three.Create(64, 64, GT_FMT_ARGB8888);
    ASSERT_EQ(three.CreateMipmapLevels(3), 3);
    EXPECT_EQ(three.GetWidth(3), 0);
}

TEST(EkImage, MergeAndSplitKeepPixels)
{
    GtImage image;
    image.Create(32, 32, GT_FMT_ARGB8888);
    image.CreateMipmapLevels(3);
    FillPattern(image);
    uint32_t crc = image.GetChecksum();
    std::unique_ptr<GtImage> copy(image.Duplicate());
    image.Merge();
    EXPECT_TRUE(image.IsMerged());
    EXPECT_EQ(image.GetImagePtr(1), image.GetImagePtr(0) + image.GetImageSize(0));
    EXPECT_TRUE(SameLevels(image, *copy));
    std::unique_ptr<GtImage> mergedCopy(image.Duplicate());
    EXPECT_TRUE(mergedCopy->IsMerged());
    EXPECT_TRUE(SameLevels(*mergedCopy, *copy));
    image.Split();
    EXPECT_FALSE(image.IsMerged());
    EXPECT_TRUE(SameLevels(image, *copy));
    EXPECT_EQ(image.GetChecksum(), crc);

    // A conversion keeps the merged layout.
    image.Merge();
    ASSERT_TRUE(image.Convert(GT_FMT_ARGB4444, false));
    EXPECT_TRUE(image.IsMerged());
    EXPECT_FALSE(image.ConvertToARGB8888());  // merged images are refused here
}

TEST(EkImage, ChecksumIsTheCrcOfTheArgbPicture)
{
    GtImage image;
    image.Create(9, 1, GT_FMT_P8);
    // Not ARGB: the CRC is taken over the ARGB8888 copy, so compare with one.
    for (int i = 0; i < 256; ++i)
        image.GetPalettePtr()[i] = uint32_t(i) * 0x010203u;
    for (int i = 0; i < 9; ++i)
        image.GetImagePtr(0)[i] = uint8_t(i * 7);
    std::unique_ptr<GtImage> argb(image.Duplicate());
    ASSERT_TRUE(argb->Convert(GT_FMT_ARGB8888, true));
    EXPECT_EQ(image.GetChecksum(), argb->GetChecksum());

    // The standard CRC-32 of "123456789" four times over.
    PixelImage raw;
    raw.Create(9, 1, GT_FMT_ARGB8888);
    const char digits[] = "123456789";
    for (int i = 0; i < 36; ++i)
        raw.GetImagePtr(0)[i] = uint8_t(digits[i % 9]);
    EXPECT_EQ(raw.GetCRC(), 0x3E29169Cu);
}

TEST(EkImage, PixelAccessByFormat)
{
    uint8_t data[2 * 3 * 3] = {};
    PixelImage::SetPixel(GT_FMT_RGB888, data, 1, 1, 6, EkColorInt(0xFF112233u));
    EXPECT_EQ(data[9], 0x11);
    EXPECT_EQ(data[10], 0x22);
    EXPECT_EQ(data[11], 0x33);
    EXPECT_EQ(PixelImage::GetPixel(GT_FMT_RGB888, data, 1, 1, 6).GetValue(), 0x00112233u);
    EXPECT_EQ(PixelImage::GetPixel(GT_FMT_P8, data, 1, 1, 6).GetValue(), 0u);
}

// The copy never reads past the source picture nor writes past level 0,
// wherever the source rectangle starts.
TEST(EkImage, CopyFromStaysInsideBothPictures)
{
    struct Case {
        int dstW, dstH, srcW, srcH, srcX, srcY, copiedW, copiedH;
    };
    const Case cases[] = {
        {4, 4, 4, 4, 0, 0, 4, 4},   // same size
        {4, 4, 8, 8, 6, 5, 2, 3},   // source rectangle runs off the source
        {8, 8, 3, 2, 0, 0, 3, 2},   // small source
        {4, 4, 4, 4, 4, 0, 0, 0},   // starts at the right edge
        {4, 4, 4, 4, -1, 0, 0, 0},  // negative start
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> src(size_t(c.srcW * c.srcH));
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = uint16_t(0x1000 + i);
        GtImage image;
        image.Create(c.dstW, c.dstH, GT_FMT_RGB565);
        std::memset(image.GetImagePtr(0), 0, size_t(image.GetImageSize(0)));
        image.CopyFrom(GT_FMT_RGB565, src.data(), c.srcW, c.srcH, c.srcW * 2, c.srcX, c.srcY);
        const auto* dst = reinterpret_cast<const uint16_t*>(image.GetImagePtr(0));
        for (int y = 0; y < c.dstH; ++y)
            for (int x = 0; x < c.dstW; ++x) {
                bool copied = x < c.copiedW && y < c.copiedH;
                uint16_t expected = copied ? src[size_t((c.srcY + y) * c.srcW + c.srcX + x)] : 0;
                ASSERT_EQ(dst[y * c.dstW + x], expected) << x << "," << y;
            }
    }
}

TEST(EkImage, CopyFromConvertsPixels)
{
    uint8_t src[4] = {0x10, 0x20, 0x30, 0x40};  // one ARGB8888 pixel
    GtImage image;
    image.Create(1, 1, GT_FMT_RGB565);
    image.CopyFrom(GT_FMT_ARGB8888, src, 1, 1, 4, 0, 0);
    uint16_t v;
    std::memcpy(&v, image.GetImagePtr(0), 2);
    EXPECT_EQ(v, uint16_t((0x30 >> 3) << 11 | (0x20 >> 2) << 5 | (0x10 >> 3)));
}

TEST(EkImage, DuplicateIsDeep)
{
    GtImage image;
    image.Create(8, 8, GT_FMT_P8);
    FillPattern(image);
    for (int i = 0; i < 256; ++i)
        image.GetPalettePtr()[i] = uint32_t(i);
    image.GetChecksum();
    std::unique_ptr<GtImage> copy(image.Duplicate());
    EXPECT_TRUE(SameLevels(image, *copy));
    EXPECT_NE(copy->GetImagePtr(0), image.GetImagePtr(0));
    EXPECT_NE(copy->GetPalettePtr(), image.GetPalettePtr());
    EXPECT_EQ(copy->GetPalettePtr()[200], 200u);
    EXPECT_EQ(copy->GetCachedChecksum(), image.GetCachedChecksum());
}
