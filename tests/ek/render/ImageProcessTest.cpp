/*
 * Checks the operations that rework a picture: colour quantising, palette compaction, resizing,
 * mip levels, flipping and copying a rectangle. Most tests build a small picture whose pixel
 * values encode their position, run one operation and compare with values worked out by hand. Two
 * rules recur: a picture with a cached checksum must not keep a stale one after its pixels change,
 * and the merged layout, level count and format survive operations that pass through another form.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RenderTestUtil.h"
#include "ek/render/image/GtImage.h"
#include "ek/render/image/GtQuantizer.h"

namespace {
// The checksum of a new image holding the same pixels (nothing cached).
uint32_t FreshChecksum(const GtImage& image)
{
    // GetChecksum may answer from the cache, so a stale value can only be noticed by computing on
    // a new picture. Only level 0 is copied and no palette, which suits the true-colour pictures
    // passed here.
    GtImage fresh;
    fresh.Create(image.GetWidth(), image.GetHeight(), image.GetFormat());
    std::memcpy(fresh.GetImagePtr(0), image.GetImagePtr(0), size_t(image.GetImageSize(0)));
    return fresh.GetChecksum();
}
} // namespace

TEST(EkImageQuantizer, MergesDownToTheColourCount)
{
    GtQuantizer q;
    // The steps of 8 put the samples into 20 x 15 = 300 separate cells. Getting down to 256 takes
    // 44 merges, and that is what Reduce returns.
    for (int i = 0; i < 300; ++i)
        q.AddSample(uint8_t((i % 20) * 8), uint8_t((i / 20) * 8), 0);
    EXPECT_EQ(q.Reduce(256), 44);
    EXPECT_EQ(q.GetColorCount(), 256);

    GtQuantizer few;
    few.AddSample(8, 8, 8);
    few.AddSample(9, 9, 9);     // same cell: the rounded mean, 9
    few.AddSample(200, 0, 0);
    EXPECT_EQ(few.Reduce(256), 0);
    ASSERT_EQ(few.GetColorCount(), 2);
    EXPECT_EQ(few.GetColor(0), 0x090909u);
    EXPECT_EQ(few.GetColor(1), 0xC80000u);
    EXPECT_EQ(few.Nearest(10, 10, 10), 0);
    // The answer is an index into the remaining colours, so it is only meaningful for the order
    // that Reduce left.
    EXPECT_EQ(few.Nearest(190, 10, 0), 1);
}

TEST(EkImageQuantizer, MergesTheCheapestPairFirst)
{
    GtQuantizer q;
    q.AddSample(0, 0, 0);
    q.AddSample(16, 0, 0);      // close to the first
    q.AddSample(255, 255, 255);
    EXPECT_EQ(q.Reduce(2), 1);
    ASSERT_EQ(q.GetColorCount(), 2);
    // The removed cluster's place is taken by the last one.
    EXPECT_EQ(q.GetColor(0), 0xFFFFFFu);
    // The merged cluster is the mean of reds 0 and 16, which is 8. Indices therefore do not follow
    // the order in which samples were added.
    EXPECT_EQ(q.GetColor(1), 0x080000u);
}

TEST(EkImageProcess, OptimizeCompactsAndSorts)
{
    GtImage image;
    image.Create(2, 2, GT_FMT_P8);
    std::memset(image.GetPalettePtr(), 0, 256 * 4);
    // Two entries with the same colour: compaction must fold indices 5 and 9 into one entry and
    // rewrite the pixels to match.
    image.GetPalettePtr()[5] = 0x00102030u;
    image.GetPalettePtr()[9] = 0x00102030u;
    const uint8_t pixels[4] = {5, 9, 9, 5};
    std::memcpy(image.GetImagePtr(0), pixels, 4);
    EXPECT_TRUE(image.Optimize());
    EXPECT_EQ(image.GetPaletteEntries(), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(image.GetImagePtr(0)[i], 0);

    GtImage ap;
    ap.Create(3, 1, GT_FMT_AP88);
    ap.GetPalettePtr()[0] = 0xFFFFFFFFu;  // brightest, alpha byte dropped
    ap.GetPalettePtr()[1] = 0x00000001u;
    ap.GetPalettePtr()[2] = 0x00808080u;
    // An AP88 pixel is an index byte followed by an alpha byte.
    const uint8_t apPixels[6] = {0, 0x11, 1, 0x22, 2, 0x33};
    std::memcpy(ap.GetImagePtr(0), apPixels, 6);
    ap.Optimize();
    ASSERT_EQ(ap.GetPaletteEntries(), 3);
    EXPECT_EQ(ap.GetPalettePtr()[0], 0x00000001u);
    EXPECT_EQ(ap.GetPalettePtr()[1], 0x00808080u);
    EXPECT_EQ(ap.GetPalettePtr()[2], 0x00FFFFFFu);
    // The palette is sorted from dark to bright, so old indices 0, 1, 2 become 2, 0, 1, while the
    // alpha bytes stay with their pixels.
    const uint8_t expected[6] = {2, 0x11, 0, 0x22, 1, 0x33};
    EXPECT_EQ(std::memcmp(ap.GetImagePtr(0), expected, 6), 0);

    GtImage rgb;
    rgb.Create(2, 2, GT_FMT_RGB565);
    EXPECT_TRUE(rgb.Optimize());  // nothing to do
}

TEST(EkImageProcess, UnfilteredResizeTilesAndCrops)
{
    GtImage image;
    MakeArgb(image, 3, 1, [](int x, int) { return uint32_t(0xA0 + x); });
    // Without the filter nothing is scaled: a larger size repeats the picture and a smaller one
    // cuts it off.
    ASSERT_TRUE(image.Resize(6, 1, false));
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(PixelAt(image, x, 0), uint32_t(0xA0 + x % 3));
    ASSERT_TRUE(image.Resize(3, 1, false));
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(PixelAt(image, x, 0), uint32_t(0xA0 + x));
    ASSERT_TRUE(image.Resize(3, 5, false));
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(PixelAt(image, 2, y), 0xA2u);

    EXPECT_FALSE(image.Resize(0, 4, false));
    GtImage p4;
    p4.Create(4, 4, GT_FMT_P4);
    // P4 pictures are refused; their pixels do not fill whole bytes.
    EXPECT_FALSE(p4.Resize(8, 8, false));
}

TEST(EkImageProcess, ResizeToTheSameSizeChangesNothing)
{
    GtImage image;
    MakeArgb(image, 4, 4, [](int x, int y) { return uint32_t(x * 16 + y); });
    image.Merge();
    uint8_t* before = image.GetImagePtr(0);
    EXPECT_TRUE(image.Resize(4, 4, true));
    // The same pointer shows that the pixels were not reallocated, and the checksum stays 0
    // because none was ever asked for.
    EXPECT_EQ(image.GetImagePtr(0), before);
    EXPECT_EQ(image.GetCachedChecksum(), 0u);
}

TEST(EkImageProcess, FilteredResizeAveragesTheSourceWindow)
{
    GtImage image;
    MakeArgb(image, 2, 1, [](int x, int) { return x ? 0x11C9C9C9u : 0x30646464u; });
    ASSERT_TRUE(image.Resize(1, 1, true));
    // Halves are dropped here, giving 150 = 0x96 and 32 = 0x20, whereas the quantiser rounds its
    // mean up. Alpha is averaged like the colours.
    EXPECT_EQ(PixelAt(image, 0, 0), 0x20969696u);  // (100 + 201) / 2 = 150.5, (48 + 17) / 2 = 32.5

    // A checksum that was cached is computed again for the new pixels.
    GtImage cached;
    MakeArgb(cached, 8, 8, [](int x, int y) { return uint32_t(x * 30) << 16 | uint32_t(y * 30); });
    // This call also fills the cache, without which Resize would have no checksum to renew.
    uint32_t before = cached.GetChecksum();
    ASSERT_TRUE(cached.Resize(4, 4, true));
    EXPECT_NE(cached.GetCachedChecksum(), 0u);
    EXPECT_NE(cached.GetCachedChecksum(), before);
    EXPECT_EQ(cached.GetCachedChecksum(), FreshChecksum(cached));
}

TEST(EkImageProcess, FilteredEnlargementBeyondTwiceStaysFinite)
{
    // Destination pixels whose window holds no source pixel take the pixel
    // under the window instead of dividing by nothing.
    for (int factor : {3, 4, 8}) {
        GtImage image;
        MakeArgb(image, 2, 2, [](int x, int y) { return 0xFF000000u | uint32_t(x * 0xFF) << 16 | uint32_t(y * 0xFF); });
        ASSERT_TRUE(image.Resize(2 * factor, 2 * factor, true)) << factor;
        EXPECT_EQ(PixelAt(image, 0, 0), 0xFF000000u) << factor;
        EXPECT_EQ(image.GetWidth(), 2 * factor);
    }
}

TEST(EkImageProcess, FilteredResizeKeepsFormatAndLevels)
{
    GtImage image;
    MakeArgb(image, 64, 64, [](int x, int y) { return uint32_t(x * 4) << 8 | uint32_t(y * 4); });
    ASSERT_EQ(image.CreateMipmapLevels(3), 3);
    ASSERT_TRUE(image.Convert(GT_FMT_RGB565, true));
    image.Merge();
    ASSERT_TRUE(image.Resize(32, 32, true));
    EXPECT_EQ(image.GetFormat(), GT_FMT_RGB565);
    EXPECT_EQ(image.GetMipmapLevels(), 3);
    // The levels are rebuilt from the new size: 32, 16, 8.
    EXPECT_EQ(image.GetWidth(2), 8);
    EXPECT_TRUE(image.IsMerged());
}

TEST(EkImageProcess, MipLevelsStopAtFivePixels)
{
    struct Case {
        int w, h, asked, made;
    };
    // The count includes level 0, and the shorter side decides: 64 x 16 gives 64 x 16 and 32 x 8,
    // since the next would be only 4 high. Asking for 9 is cut to what fits, but 10 is refused
    // outright with 0.
    const Case cases[] = {{8, 8, 9, 1}, {256, 256, 9, 6}, {64, 16, 9, 2}, {4, 4, 1, 0}, {32, 32, 0, 0}, {32, 32, 10, 0}};
    for (const Case& c : cases) {
        GtImage image;
        // Averaging a single colour must give that colour back, so any other value comes from
        // outside the picture or from wrong arithmetic.
        MakeArgb(image, c.w, c.h, [](int, int) { return 0xFF00FF00u; });
        EXPECT_EQ(image.CreateMipmapLevels(c.asked), c.made) << c.w << "x" << c.h;
        for (int n = 0; n < c.made; ++n) {
            EXPECT_EQ(PixelAt(image, 0, 0, n), 0xFF00FF00u) << n;
        }
    }
}

TEST(EkImageProcess, MipLevelsOfAPalettePicture)
{
    GtImage image;
    // The edge at x = 8 falls between pixels 3 and 4 of level 1, so the outer pixels tested below
    // are pure colours.
    MakeArgb(image, 16, 16, [](int x, int) { return x < 8 ? 0x000000FFu : 0x0000FF00u; });
    ASSERT_TRUE(image.Convert(GT_FMT_P8, true));
    image.Merge();
    ASSERT_EQ(image.CreateMipmapLevels(2), 2);
    EXPECT_EQ(image.GetFormat(), GT_FMT_P8);
    EXPECT_TRUE(image.IsMerged());
    ASSERT_TRUE(image.Convert(GT_FMT_ARGB8888, true));
    EXPECT_EQ(PixelAt(image, 0, 0, 1), 0x000000FFu);
    EXPECT_EQ(PixelAt(image, 7, 0, 1), 0x0000FF00u);
}

TEST(EkImageProcess, FlipMirrorsEveryLevel)
{
    GtImage image;
    // The tens digit is the row and the units digit the column, so 12 is the pixel from row 1,
    // column 2.
    MakeArgb(image, 3, 2, [](int x, int y) { return uint32_t(y * 10 + x); });
    // Fills the cache, so that the comparison after the flips tests whether it was renewed.
    image.GetChecksum();
    image.Flip(true, false);
    EXPECT_EQ(PixelAt(image, 0, 0), 2u);
    EXPECT_EQ(PixelAt(image, 2, 1), 10u);
    image.Flip(false, true);
    EXPECT_EQ(PixelAt(image, 0, 0), 12u);
    EXPECT_EQ(image.GetCachedChecksum(), FreshChecksum(image));

    GtImage p4;
    p4.Create(3, 2, GT_FMT_P4);
    // Pixels 0..5 = 1, 2, 3 / 4, 5, 6, two per byte, low nibble first.
    const uint8_t nibbles[3] = {0x21, 0x43, 0x65};
    // Rows are not padded to whole bytes: the last pixel of row 0 and the first of row 1 share
    // 0x43, so a flip has to move single nibbles.
    std::memcpy(p4.GetImagePtr(0), nibbles, 3);
    p4.Flip(true, true);
    const uint8_t expected[3] = {0x56, 0x34, 0x12};  // 6, 5, 4 / 3, 2, 1
    EXPECT_EQ(std::memcmp(p4.GetImagePtr(0), expected, 3), 0);
}

TEST(EkImageProcess, DuplicateRectangleStaysInsideTheSource)
{
    GtImage image;
    // The alpha byte is 1 plus the pixel's number, so no source pixel can be mistaken for the
    // black fill.
    MakeArgb(image, 4, 4, [](int x, int y) { return 0x01000000u * uint32_t(1 + y * 4 + x); });
    // The right and bottom edges are exclusive, giving 2 x 2. Its last pixel is source (2, 2),
    // numbered 1 + 8 + 2 = 0x0B.
    std::unique_ptr<GtImage> inner(image.Duplicate(1, 1, 3, 3));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->GetWidth(), 2);
    EXPECT_EQ(PixelAt(*inner, 0, 0), 0x06000000u);
    EXPECT_EQ(PixelAt(*inner, 1, 1), 0x0B000000u);

    // A rectangle that leaves the source: the part outside is black.
    std::unique_ptr<GtImage> outer(image.Duplicate(-2, 2, 6, 7));
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->GetWidth(), 8);
    EXPECT_EQ(outer->GetHeight(), 5);
    EXPECT_EQ(PixelAt(*outer, 0, 0), 0u);
    // Target (2, 0) is source (0, 2), numbered 9. Target (6, 1) would be source column 4 and (2,
    // 2) source row 4, both outside.
    EXPECT_EQ(PixelAt(*outer, 2, 0), 0x09000000u);
    EXPECT_EQ(PixelAt(*outer, 5, 1), 0x10000000u);
    EXPECT_EQ(PixelAt(*outer, 6, 1), 0u);
    EXPECT_EQ(PixelAt(*outer, 2, 2), 0u);

    // Equal left and right edges leave no width, which yields null, unlike a rectangle that merely
    // lies outside.
    EXPECT_EQ(image.Duplicate(3, 3, 3, 5), nullptr);
    std::unique_ptr<GtImage> away(image.Duplicate(10, 10, 12, 12));  // wholly outside: black
    ASSERT_TRUE(away);
    EXPECT_EQ(PixelAt(*away, 1, 1), 0u);
    GtImage p4;
    p4.Create(4, 4, GT_FMT_P4);
    EXPECT_EQ(p4.Duplicate(0, 0, 2, 2), nullptr);
}

TEST(EkImageProcess, DuplicateRectangleCompactsThePalette)
{
    GtImage image;
    image.Create(4, 1, GT_FMT_P8);
    // The palette runs from bright to dark, so sorting it must reverse the two entries in use.
    for (int i = 0; i < 256; ++i)
        image.GetPalettePtr()[i] = uint32_t(255 - i) * 0x010101u;
    const uint8_t pixels[4] = {10, 20, 30, 40};
    std::memcpy(image.GetImagePtr(0), pixels, 4);
    image.GetChecksum();
    std::unique_ptr<GtImage> copy(image.Duplicate(1, 0, 3, 1));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetPaletteEntries(), 2);
    // Indices 20 and 30 have the greys 235 and 225; the darker one, from index 30, becomes entry
    // 0.
    EXPECT_EQ(copy->GetPalettePtr()[0], uint32_t(255 - 30) * 0x010101u);
    EXPECT_EQ(copy->GetImagePtr(0)[0], 1);  // 20 is the brighter one
    EXPECT_NE(copy->GetCachedChecksum(), 0u);
}
