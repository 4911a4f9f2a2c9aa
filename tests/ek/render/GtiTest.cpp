/*
 * Checks the GTI container: a "GtIm" tag and version, followed by blocks made of a tag, a length
 * and a payload. Files are either written by GtImage::Save into a scratch directory and read back,
 * or assembled byte by byte with the helpers here and handed to the loader. An "Imag" block holds
 * one picture in one format with its levels and palette, and an optional "CRC0" block holds a
 * checksum. Saving goes through a temporary name ending in ".$$$", which the failure tests occupy
 * on purpose to show that the old file survives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

#include "RenderTestUtil.h"
#include "ek/render/image/GtImage.h"
#include "platform/ScratchDir.h"

namespace {
namespace gtitest {
// One "Imag" block of a w x h picture in the format, pixels from a counter.
Bytes& ImagBlock(Bytes& b, GT_FMT fmt, uint32_t w, uint32_t h, uint32_t entries = 0, uint32_t levels = 1,
                 int64_t lengthDelta = 0)
{
    // Level n takes a quarter of the bytes of the level before it: a 4 x 4 RGB565 picture has 32,
    // 8, 2 and then 0. At most nine levels add bytes, so a block that declares ten carries pixels
    // for nine.
    int64_t pixels = 0;
    for (uint32_t n = 0; n < levels && n < 9; ++n)
        pixels += (int64_t(w) * h * GtGetFormatInfo(fmt).bitsPerPixel / 8) >> (2 * n);
    // The length counts what follows it: five 4-byte fields, 4 bytes per palette entry and the
    // pixels. lengthDelta changes the declared length and the bytes written alike, so the block
    // still ends where it says while not matching its picture.
    b.tag("Imag").u32(uint32_t(20 + 4 * entries + pixels + lengthDelta));
    b.u32(fmt).u32(w).u32(h).u32(entries).u32(levels);
    for (uint32_t i = 0; i < entries; ++i)
        b.u32(i * 0x010101u);
    // Byte i has the value 7 * i, so in a 4 x 4 P8 picture the last pixel, byte 15, is index 105.
    for (int64_t i = 0; i < pixels + lengthDelta; ++i)
        b.u8(unsigned(i * 7));
    return b;
}

Bytes Header(uint32_t version = 4)
{
    Bytes b;
    b.tag("GtIm").u32(version);
    return b;
}

// A failed ASSERT in a helper returns only from the helper; the calling test is marked as failed
// but runs on.
void Write(const char* path, const Bytes& b) { ASSERT_TRUE(ScratchDir::Write(path, b.data)); }

TEST(EkGti, SaveAndLoadAreBitExact)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    struct Case {
        GT_FMT format;
        int levels;
    };
    for (Case c : {Case{GT_FMT_ARGB8888, 3}, Case{GT_FMT_RGB565, 2}, Case{GT_FMT_ARGB4444, 1}, Case{GT_FMT_RGB888, 1}}) {
        GtImage image;
        ASSERT_TRUE(image.Create(32, 24, c.format));
        ASSERT_EQ(image.CreateMipmapLevels(c.levels), c.levels);
        FillPattern(image, uint32_t(c.format));
        // The same file is saved to on every pass. A save in a new format adds its block beside
        // those already there, which the load after the loop relies on.
        ASSERT_TRUE(image.Save("pic.gti"));
        GtImage back;
        ASSERT_TRUE(back.LoadAs("pic.gti", c.format, false, false));
        EXPECT_TRUE(back.IsMerged());
        EXPECT_TRUE(SameLevels(image, back)) << GtGetFormatInfo(c.format).name;
    }
    // The file now holds one block per format; each loads on its own.
    GtImage rgb;
    EXPECT_TRUE(rgb.LoadAs("pic.gti", GT_FMT_RGB565, false, false));
    // The level count belongs to the block: RGB565 was saved with 2 levels, ARGB8888 in the same
    // file with 3.
    EXPECT_EQ(rgb.GetMipmapLevels(), 2);
}

TEST(EkGti, PaletteRoundTrip)
{
    ScratchDir dir;
    GtImage image;
    MakeArgb(image, 16, 16, [](int x, int y) { return uint32_t(x * 16) << 16 | uint32_t(y * 16); });
    ASSERT_TRUE(image.Convert(GT_FMT_P8, true));
    image.Optimize();
    ASSERT_TRUE(image.Save("p8.gti"));
    GtImage back;
    ASSERT_TRUE(back.LoadAs("p8.gti", GT_FMT_P8, false, false));
    EXPECT_TRUE(SameLevels(image, back));
    ASSERT_EQ(back.GetPaletteEntries(), image.GetPaletteEntries());
    EXPECT_EQ(std::memcmp(back.GetPalettePtr(), image.GetPalettePtr(), size_t(image.GetPaletteEntries()) * 4), 0);

    // A short palette is still held as a full table: any pixel index reads 0
    // past the stored entries.
    Bytes shortPalette = Header();
    // Two entries, 0 and 0x010101, against pixel values that run far past them.
    ImagBlock(shortPalette, GT_FMT_P8, 4, 4, 2);
    ASSERT_TRUE(ScratchDir::Write("short.gti", shortPalette.data));
    GtImage small;
    ASSERT_TRUE(small.LoadAs("short.gti", GT_FMT_P8, false, false));
    EXPECT_EQ(small.GetPaletteEntries(), 2);
    EXPECT_EQ(small.GetPalettePtr()[1], 0x010101u);
    EXPECT_EQ(small.GetPalettePtr()[255], 0u);
    ASSERT_TRUE(small.Convert(GT_FMT_ARGB8888, true));
    EXPECT_EQ(PixelAt(small, 3, 3), 0u);  // index 105 has no entry
}

TEST(EkGti, ArgbFileStartsWithItsChecksum)
{
    ScratchDir dir;
    GtImage image;
    MakeArgb(image, 2, 1, [](int x, int) { return x ? 0x11223344u : 0xAABBCCDDu; });
    // Asking for the checksum caches it, and the save then writes it as a block. This has to come
    // before Save: a picture that was never asked is written without "CRC0".
    uint32_t crc = image.GetChecksum();
    ASSERT_TRUE(image.Save("two.gti"));
    Bytes expected = Header();
    expected.tag("CRC0").u32(4).u32(crc);
    // The length 28 is 20 bytes of fields plus two 4-byte pixels.
    expected.tag("Imag").u32(28).u32(GT_FMT_ARGB8888).u32(2).u32(1).u32(0).u32(1).u32(0xAABBCCDDu).u32(0x11223344u);
    EXPECT_EQ(ScratchDir::Read("two.gti"), expected.data);
    EXPECT_TRUE(GtImage::IsValid("two.gti"));
    EXPECT_EQ(GtImage::LoadChecksum("two.gti"), crc);
    // The temporary file must be gone after a successful save.
    EXPECT_NE(access(ScratchDir::Full("two.gti.$$$").c_str(), F_OK), 0);
}

TEST(EkGti, BlocksOfOtherFormatsAndTagsAreKept)
{
    ScratchDir dir;
    Bytes file = Header();
    ImagBlock(file, GT_FMT_RGB565, 4, 4);
    file.tag("CRC0").u32(4).u32(0x12345678u);
    file.tag("Note").u32(3).u8('a').u8('b').u8('c');
    ImagBlock(file, GT_FMT_ARGB4444, 4, 4);
    Write("multi.gti", file);

    GtImage image;
    ASSERT_TRUE(image.LoadAs("multi.gti", GT_FMT_ARGB4444, true, false));
    EXPECT_TRUE(image.IsMerged());
    // The stored value is taken as it stands; it was made up for this file and is not the checksum
    // of these pixels.
    EXPECT_EQ(image.GetCachedChecksum(), 0x12345678u);
    GtImage p8;
    EXPECT_FALSE(p8.LoadAs("multi.gti", GT_FMT_P8, false, true));  // no ARGB8888 or RGB888 block
    EXPECT_EQ(GtImage::LoadChecksum("multi.gti"), 0x12345678u);

    FillPattern(image, 99);
    ASSERT_TRUE(image.Save("multi.gti"));
    // Saving replaces the block of the same format and puts the new one last. The RGB565 block and
    // the unknown "Note" block stay in their order, and the old checksum is not carried over.
    Bytes expected = Header();
    ImagBlock(expected, GT_FMT_RGB565, 4, 4);
    expected.tag("Note").u32(3).u8('a').u8('b').u8('c');
    expected.tag("Imag").u32(20 + 32).u32(GT_FMT_ARGB4444).u32(4).u32(4).u32(0).u32(1);
    expected.raw(image.GetImagePtr(0), 32);
    EXPECT_EQ(ScratchDir::Read("multi.gti"), expected.data);
}

TEST(EkGti, LoadConvertsFromTheTrueColourBlock)
{
    ScratchDir dir;
    GtImage rgb;
    rgb.Create(8, 8, GT_FMT_RGB888);
    // With all bytes equal, the channel order cannot affect the expected colour 0x00808080.
    std::memset(rgb.GetImagePtr(0), 0x80, size_t(rgb.GetImageSize(0)));
    ASSERT_TRUE(rgb.Save("rgb.gti"));
    GtImage p8;
    ASSERT_TRUE(p8.LoadAs("rgb.gti", GT_FMT_P8, false, true));
    EXPECT_EQ(p8.GetFormat(), GT_FMT_P8);
    GtImage argb;
    ASSERT_TRUE(argb.LoadAs("rgb.gti", GT_FMT_ARGB8888, false, true));
    EXPECT_EQ(PixelAt(argb, 3, 3), 0x00808080u);

    // Without a stored checksum one is computed and the fact is logged.
    LogCapture log;
    GtImage again;
    ASSERT_TRUE(again.LoadAs("rgb.gti", GT_FMT_RGB888, true, false));
    // The checksum is taken over the ARGB8888 form of the picture, so the RGB888 load and the
    // ARGB8888 one agree.
    EXPECT_EQ(again.GetCachedChecksum(), argb.GetChecksum());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("Performance: rgb.gti doesn't contain a saved checksum"), std::string::npos);
}

TEST(EkGti, SaveChecksumRewritesOnlyTheChecksum)
{
    ScratchDir dir;
    GtImage image;
    image.Create(4, 4, GT_FMT_RGB565);
    FillPattern(image);
    ASSERT_TRUE(image.Save("c.gti"));
    EXPECT_EQ(ScratchDir::Read("c.gti").find("CRC0"), std::string::npos);
    ASSERT_TRUE(image.SaveChecksum("c.gti"));
    std::string bytes = ScratchDir::Read("c.gti");
    // Offset 8 is just past the 4-byte tag and the 4-byte version: the checksum is the first
    // block.
    EXPECT_EQ(bytes.substr(8, 4), "CRC0");
    GtImage back;
    ASSERT_TRUE(back.LoadAs("c.gti", GT_FMT_RGB565, false, false));
    EXPECT_TRUE(SameLevels(image, back));
    EXPECT_EQ(back.GetCachedChecksum(), image.GetChecksum());
}

TEST(EkGti, VersionAndMagicDecideValidity)
{
    ScratchDir dir;
    // The block itself is well formed, so the version alone makes the file invalid. LoadChecksum
    // reports such a file as 0.
    Bytes v3 = Header(3);
    ImagBlock(v3, GT_FMT_RGB565, 2, 2);
    Write("v3.gti", v3);
    EXPECT_FALSE(GtImage::IsValid("v3.gti"));
    EXPECT_FALSE(GtImage::IsValid("missing.gti"));
    EXPECT_EQ(GtImage::LoadChecksum("v3.gti"), 0u);
}

// A failed write leaves the file that was there untouched and says so.
TEST(EkGti, FailedSaveKeepsTheOldFile)
{
    ScratchDir dir;
    GtImage old;
    old.Create(4, 4, GT_FMT_RGB565);
    FillPattern(old, 1);
    ASSERT_TRUE(old.Save("keep.gti"));
    std::string before = ScratchDir::Read("keep.gti");

    GtImage image;
    image.Create(64, 64, GT_FMT_RGB565);
    FillPattern(image, 2);
    {
        // The disk is full.
        ASSERT_EQ(symlink("/dev/full", ScratchDir::Full("keep.gti.$$$").c_str()), 0);
        LogCapture log;
        EXPECT_FALSE(image.Save("keep.gti"));
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(ScratchDir::Read("keep.gti"), before);
        // access follows links and /dev/full exists, so a failure here means that the link itself
        // was removed.
        EXPECT_NE(access(ScratchDir::Full("keep.gti.$$$").c_str(), F_OK), 0);
    }
    {
        // The temporary cannot be created.
        ASSERT_EQ(mkdir(ScratchDir::Full("keep.gti.$$$").c_str(), 0777), 0);
        LogCapture log;
        EXPECT_FALSE(image.Save("keep.gti"));
        EXPECT_EQ(ScratchDir::Read("keep.gti"), before);
        rmdir(ScratchDir::Full("keep.gti.$$$").c_str());
    }
    {
        // A new file fails the same way and leaves nothing behind.
        ASSERT_EQ(symlink("/dev/full", ScratchDir::Full("new.gti.$$$").c_str()), 0);
        LogCapture log;
        EXPECT_FALSE(image.Save("new.gti"));
        EXPECT_NE(access(ScratchDir::Full("new.gti").c_str(), F_OK), 0);
    }
    GtImage empty;
    EXPECT_FALSE(empty.Save("empty.gti"));
}

// Damaged files fail with one log line and never read or write out of
// bounds.
TEST(EkGti, MalformedFilesFailCleanly)
{
    ScratchDir dir;
    struct Case {
        const char* what;
        Bytes bytes;
        GT_FMT format;
    };
    std::vector<Case> cases;
    // The format is the one the load will ask for. Palette cases must pass GT_FMT_P8 so that the
    // request matches the damaged block.
    auto add = [&](const char* what, Bytes b, GT_FMT format = GT_FMT_RGB565) {
        cases.push_back({what, std::move(b), format});
    };
    {
        Bytes b;
        b.tag("GtIm");
        add("short header", b);
    }
    {
        Bytes b;
        b.tag("GtIX").u32(4);
        ImagBlock(b, GT_FMT_RGB565, 2, 2);
        add("bad magic", b);
    }
    {
        Bytes b = Header(3);
        ImagBlock(b, GT_FMT_RGB565, 2, 2);
        add("version 3", b);
    }
    {
        Bytes b = Header();
        // Only the 20 bytes of fields follow a declared length of almost 2 GiB.
        b.tag("Imag").u32(0x7FFFFFF0u).u32(GT_FMT_RGB565).u32(2).u32(2).u32(0).u32(1);
        add("block length past the end", b);
    }
    {
        Bytes b = Header();
        ImagBlock(b, GT_FMT_RGB565, 2, 2);
        // Three bytes are too few for another tag and length.
        b.u8(1).u8(2).u8(3);
        add("trailing bytes", b);
    }
    {
        Bytes b = Header();
        ImagBlock(b, GT_FMT_RGB565, 0, 2);
        add("zero width", b);
    }
    {
        Bytes b = Header();
        // The block has 20 bytes of pixels, while 20000 x 20000 at 2 bytes each would need
        // 800,000,000.
        b.tag("Imag").u32(40).u32(GT_FMT_RGB565).u32(20000).u32(20000).u32(0).u32(1).fill(20);
        add("huge sides", b);
    }
    {
        Bytes b = Header();
        // Read as a signed 32-bit number, this width is -1.
        b.tag("Imag").u32(40).u32(GT_FMT_RGB565).u32(0xFFFFFFFFu).u32(1).u32(0).u32(1).fill(20);
        add("negative side", b);
    }
    {
        Bytes b = Header();
        ImagBlock(b, GT_FMT_RGB565, 4, 4, 0, 0);
        add("no levels", b);
    }
    {
        Bytes b = Header();
        ImagBlock(b, GT_FMT_RGB565, 64, 64, 0, 10);
        add("ten levels", b);
    }
    {
        Bytes b = Header();
        // The sides go 4, 2, 1 and then 0, so the fourth level has no pixels.
        ImagBlock(b, GT_FMT_RGB565, 4, 4, 0, 4);
        add("levels smaller than a pixel", b);
    }
    {
        Bytes b = Header();
        // All 300 entries and 16 pixels are present, so only the count above 256 is wrong.
        b.tag("Imag").u32(20 + 4 * 300 + 16).u32(GT_FMT_P8).u32(4).u32(4).u32(300).u32(1).fill(4 * 300 + 16);
        add("palette of 300", b, GT_FMT_P8);
    }
    {
        Bytes b = Header();
        // 4 * 0x40000000 wraps to 0 in 32 bits, so the declared length is 20. A size check done in
        // 32 bits would find the block consistent.
        b.tag("Imag").u32(20 + 4 * 0x40000000u).u32(GT_FMT_P8).u32(4).u32(4).u32(0x40000000u).u32(1);
        add("palette count that overflows", b, GT_FMT_P8);
    }
    {
        Bytes b = Header();
        ImagBlock(b, GT_FMT_RGB565, 4, 4, 1);
        add("palette on a true-colour picture", b);
    }
    {
        Bytes b = Header();
        // An 8 x 8 picture needs 128 bytes and the block holds 118.
        ImagBlock(b, GT_FMT_RGB565, 8, 8, 0, 1, -10);
        add("block shorter than its pixels", b);
    }
    {
        Bytes b = Header();
        b.tag("Imag").u32(8).u32(GT_FMT_RGB565).u32(4);
        add("block shorter than its fields", b);
    }
    for (Case& c : cases) {
        Write("bad.gti", c.bytes);
        LogCapture log;
        GtImage image;
        EXPECT_FALSE(image.LoadAs("bad.gti", c.format, true, true)) << c.what;
        // Counted before LoadChecksum opens the file again, so the one line is what LoadAs logged.
        EXPECT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_EQ(image.GetFormat(), GT_FMT_NONE) << c.what;
        EXPECT_EQ(GtImage::LoadChecksum("bad.gti"), 0u) << c.what;
    }
}

} // namespace gtitest
} // namespace
