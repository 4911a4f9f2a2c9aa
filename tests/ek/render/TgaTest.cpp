/*
 * Checks how GtTga reads and writes picture files, mostly against bytes put together by hand.
 * TgaHeader builds a header, a test appends map, pixel or packet bytes, and the loaded image is
 * compared pixel by pixel or byte by byte. Saving is checked by reading the file back both as raw
 * bytes and as a picture. The malformed files run through one table, where a load has to fail, log
 * a single line and leave the image without a format.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RenderTestUtil.h"
#include "ek/render/image/GtTga.h"
#include "platform/ScratchDir.h"

namespace {
namespace tgatest {
// Builds the 18 header bytes in file order, low byte first in the 16-bit fields: three single
// bytes, five for the colour map, four for the origin, four for the size, then depth and
// descriptor. Descriptor 0x20 marks rows stored from the top down.
Bytes TgaHeader(int type, int w, int h, int depth, int descriptor = 0x20, int mapType = 0, int mapFirst = 0,
                int mapLength = 0, int mapBits = 0, int idLength = 0)
{
    Bytes b;
    b.u8(unsigned(idLength)).u8(unsigned(mapType)).u8(unsigned(type));
    b.u16(unsigned(mapFirst)).u16(unsigned(mapLength)).u8(unsigned(mapBits));
    b.u16(0).u16(0).u16(unsigned(w)).u16(unsigned(h)).u8(unsigned(depth)).u8(unsigned(descriptor));
    // The id field follows the header directly, so a reader has to skip idLength bytes before it
    // meets the map or the pixels.
    b.fill(size_t(idLength), 'i');
    return b;
}

void Write(const char* path, const Bytes& b) { ASSERT_TRUE(ScratchDir::Write(path, b.data)); }

TEST(EkTga, TrueColourRoundTrip)
{
    ScratchDir dir;
    GtTga image;
    MakeArgb(image, 5, 3, [](int x, int y) { return uint32_t(0x10 * x) << 24 | uint32_t(y * 40 + x); });
    // The copy is taken before Save, because saving may convert the image in place, as the next
    // test shows.
    std::unique_ptr<GtImage> original(image.Duplicate());
    ASSERT_TRUE(image.Save("a.tga"));
    std::string bytes = ScratchDir::Read("a.tga");
    // 18 header bytes and 15 pixels of 4 bytes make 78, so nothing follows the pixels.
    ASSERT_EQ(bytes.size(), 18u + 5 * 3 * 4);
    EXPECT_EQ(bytes.substr(0, 18), TgaHeader(2, 5, 3, 32).data);
    GtTga back;
    ASSERT_TRUE(back.Load("a.tga"));
    EXPECT_TRUE(SameLevels(back, *original));

    GtTga rgb;
    rgb.Create(7, 2, GT_FMT_BGR888);
    FillPattern(rgb);
    std::unique_ptr<GtImage> rgbOriginal(rgb.Duplicate());
    ASSERT_TRUE(rgb.Save("b.tga"));
    EXPECT_EQ(ScratchDir::Read("b.tga").substr(0, 18), TgaHeader(2, 7, 2, 24).data);
    GtTga rgbBack;
    ASSERT_TRUE(rgbBack.Load("b.tga"));
    EXPECT_TRUE(SameLevels(rgbBack, *rgbOriginal));
}

TEST(EkTga, SaveConvertsToTwentyFourOrThirtyTwoBits)
{
    ScratchDir dir;
    GtTga rgb565;
    rgb565.Create(2, 2, GT_FMT_RGB565);
    FillPattern(rgb565);
    ASSERT_TRUE(rgb565.Save("c.tga"));
    // Save changes the image itself: a format without alpha becomes 24 bits, and one with alpha,
    // as below, becomes 32.
    EXPECT_EQ(rgb565.GetFormat(), GT_FMT_BGR888);
    // Byte 16 of the header is the pixel depth.
    EXPECT_EQ(uint8_t(ScratchDir::Read("c.tga")[16]), 24);

    GtTga ap88;
    ap88.Create(2, 2, GT_FMT_AP88);
    FillPattern(ap88);
    ASSERT_TRUE(ap88.Save("d.tga"));
    EXPECT_EQ(ap88.GetFormat(), GT_FMT_ARGB8888);
    EXPECT_EQ(uint8_t(ScratchDir::Read("d.tga")[16]), 32);

    GtTga empty;
    EXPECT_FALSE(empty.Save("e.tga"));
}

TEST(EkTga, BottomUpRowsAreFlipped)
{
    ScratchDir dir;
    for (int descriptor : {0x00, 0x20}) {
        Bytes b = TgaHeader(2, 1, 2, 32, descriptor);
        // The words are in file order. With descriptor 0 the first stored row is the bottom one,
        // so the pixel at the top is the second word.
        b.u32(0x11111111u).u32(0x22222222u);
        Write("rows.tga", b);
        GtTga image;
        ASSERT_TRUE(image.Load("rows.tga"));
        EXPECT_EQ(PixelAt(image, 0, 0), descriptor ? 0x11111111u : 0x22222222u);
    }
}

TEST(EkTga, RunLengthPackets)
{
    ScratchDir dir;
    Bytes b = TgaHeader(10, 6, 1, 24);
    // The high bit marks a repeat and the low seven bits hold the count less one: 0x83 is four
    // times one pixel, 0x01 two raw pixels, together the width of 6.
    b.u8(0x83).u8(10).u8(20).u8(30);      // four times one pixel
    b.u8(0x01).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6);  // two raw pixels
    Write("rle.tga", b);
    GtTga image;
    ASSERT_TRUE(image.Load("rle.tga"));
    ASSERT_EQ(image.GetFormat(), GT_FMT_BGR888);
    const uint8_t* p = image.GetImagePtr(0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p[3 * i], 10);
        EXPECT_EQ(p[3 * i + 1], 20);
        EXPECT_EQ(p[3 * i + 2], 30);
    }
    // Byte 15 starts the sixth pixel, the second raw one, whose first byte is 4.
    EXPECT_EQ(p[15], 4);

    // A last packet that runs past the picture stops at its end.
    Bytes over = TgaHeader(10, 3, 1, 24);
    // 0x85 asks for six pixels where the picture has three. The load succeeds without a log line,
    // and byte 8 is the last one written.
    over.u8(0x85).u8(7).u8(8).u8(9);
    Write("over.tga", over);
    LogCapture log;
    GtTga clamped;
    ASSERT_TRUE(clamped.Load("over.tga"));
    EXPECT_EQ(clamped.GetImagePtr(0)[8], 9);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(EkTga, ColourMappedAndGrey)
{
    ScratchDir dir;
    // A map of three 24-bit entries whose first index is 2, behind a 5-byte id, so both the skip
    // and the index offset are put to use.
    Bytes b = TgaHeader(1, 4, 1, 8, 0x20, 1, 2, 3, 24, 5);
    b.u8(0x30).u8(0x20).u8(0x10);   // entry 0: B, G, R
    b.u8(0x60).u8(0x50).u8(0x40);
    b.u8(0x90).u8(0x80).u8(0x70);
    b.u8(2).u8(4).u8(3).u8(5);      // indices from the first index 2; 5 is past the map
    Write("map.tga", b);
    GtTga image;
    ASSERT_TRUE(image.Load("map.tga"));
    ASSERT_EQ(image.GetFormat(), GT_FMT_P8);
    EXPECT_EQ(image.GetPaletteEntries(), 3);
    EXPECT_EQ(image.GetPalettePtr()[1], 0x00405060u);
    // Loaded indices are counted from the start of the map: 2 becomes 0, 4 becomes 2, and 5
    // becomes 3, which is one past the last entry and is kept as it is.
    EXPECT_EQ(image.GetImagePtr(0)[0], 0);
    EXPECT_EQ(image.GetImagePtr(0)[1], 2);
    EXPECT_EQ(image.GetImagePtr(0)[3], 3);
    ASSERT_TRUE(image.Convert(GT_FMT_ARGB8888, true));
    EXPECT_EQ(PixelAt(image, 1, 0), 0x00708090u);
    EXPECT_EQ(PixelAt(image, 3, 0), 0u) << "an index as large as the map is no colour of it";

    Bytes grey = TgaHeader(11, 4, 1, 8);
    grey.u8(0x83).u8(200);
    Write("grey.tga", grey);
    GtTga g;
    ASSERT_TRUE(g.Load("grey.tga"));
    ASSERT_TRUE(g.Convert(GT_FMT_ARGB8888, true));
    // Grey 200 is 0xC8 and goes into red, green and blue alike; the alpha stays 0.
    EXPECT_EQ(PixelAt(g, 3, 0), 0x00C8C8C8u);
}

TEST(EkTga, ColourMapOnATrueColourFileIsSkipped)
{
    ScratchDir dir;
    Bytes b = TgaHeader(2, 2, 1, 16, 0x20, 1, 0, 4, 24);
    // Four entries of 3 bytes. If they were not skipped, the pixels would be read from the 0xEE
    // bytes.
    b.fill(12, 0xEE);             // the unused map
    b.u16(0xF800).u16(0x001F);    // red, blue as 5-6-5
    Write("mapped565.tga", b);
    GtTga image;
    ASSERT_TRUE(image.Load("mapped565.tga"));
    ASSERT_EQ(image.GetFormat(), GT_FMT_RGB565);
    ASSERT_TRUE(image.Convert(GT_FMT_ARGB8888, true));
    // The five red bits are moved up by three, 31 << 3 = 0xF8, and the low bits are not filled.
    EXPECT_EQ(PixelAt(image, 0, 0), 0x00F80000u);
    EXPECT_EQ(PixelAt(image, 1, 0), 0x000000F8u);
}

TEST(EkTga, MalformedFilesFailCleanly)
{
    ScratchDir dir;
    struct Case {
        const char* what;
        Bytes bytes;
        const char* why; // what the log line says, when given
    };
    std::vector<Case> cases;
    // The reason is optional; without one the test only asks for a single log line, whatever it
    // says.
    auto add = [&](const char* what, Bytes b, const char* why = nullptr) {
        cases.push_back({what, std::move(b), why});
    };
    add("short header", Bytes().fill(10));
    add("mapped without a map", TgaHeader(1, 2, 2, 8).fill(4));
    add("mapped with 16-bit entries", TgaHeader(1, 2, 2, 8, 0x20, 1, 0, 2, 16).fill(8));
    // The 900 bytes of map are really there, so only the entry count, more than an 8-bit index can
    // reach, is at fault.
    add("map of 300 entries", TgaHeader(1, 2, 2, 8, 0x20, 1, 0, 300, 24).fill(900 + 4));
    add("mapped 16-bit indices", TgaHeader(1, 2, 2, 16, 0x20, 1, 0, 2, 24).fill(6 + 8));
    add("map past the end", TgaHeader(1, 2, 2, 8, 0x20, 1, 0, 200, 24).fill(30));
    add("true-colour map past the end", TgaHeader(2, 2, 2, 24, 0x20, 1, 0, 1000, 24).fill(12));
    add("true colour of 8 bits", TgaHeader(2, 2, 2, 8).fill(4));
    add("grey of 16 bits", TgaHeader(3, 2, 2, 16).fill(8));
    add("unknown type", TgaHeader(5, 2, 2, 24).fill(12));
    add("zero width", TgaHeader(2, 0, 2, 24));
    // 60000 * 60000 * 4 is 14.4 billion bytes, which no longer fits in 32 bits, so a size worked
    // out in 32 bits would wrap to a smaller one.
    add("huge picture", TgaHeader(2, 60000, 60000, 32).fill(64));
    add("pixels cut short", TgaHeader(2, 4, 4, 32).fill(20));
    // 0x7F announces 128 raw pixels, but the 40 bytes after it hold only ten.
    add("packets cut short", TgaHeader(10, 8, 8, 32).u8(0x85).u32(1).u8(0x7F).fill(40));
    add("repeat pixel cut short", TgaHeader(10, 8, 8, 24).u8(0x85).u8(1));
    // The header announces 200 id bytes, and the file is then cut to 30 bytes, 12 of them id.
    Bytes idCut = TgaHeader(2, 1, 1, 24, 0x20, 0, 0, 0, 0, 200);
    idCut.data.resize(30);
    add("id past the end", idCut);
    // Sizes are checked against the file, and a sane size, before a pixel
    // is made: none of these gets a picture allocated.
    add("the largest picture from a header alone", TgaHeader(2, 16384, 16384, 32),
        "more than a picture file may hold");
    add("4096 x 4096 from a header alone", TgaHeader(2, 4096, 4096, 32), "pixels need");
    // A packet covers at most 128 pixels, so 16 bytes cannot come near the 16777216 this size
    // needs.
    add("4096 x 4096 packed into 34 bytes", TgaHeader(10, 4096, 4096, 32).fill(16), "pixels need");
    add("16384 x 16384 packed into 34 bytes", TgaHeader(10, 16384, 16384, 32).fill(16),
        "more than a picture file may hold");
    // 4096 grey pixels need 32 repeat packets of 2 bytes; 31 packets cover at most 3968.
    add("grey packed into too few packets", TgaHeader(11, 64, 64, 8).fill(2 * 31), "pixels need");
    for (Case& c : cases) {
        ASSERT_TRUE(ScratchDir::Write("bad.tga", c.bytes.data));
        LogCapture log;
        GtTga image;
        EXPECT_FALSE(image.Load("bad.tga")) << c.what;
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        if (c.why) {
            EXPECT_NE(log.Lines()[0].find(c.why), std::string::npos) << log.Lines()[0];
        }
        EXPECT_EQ(image.GetFormat(), GT_FMT_NONE) << c.what;
    }
    GtTga missing;
    EXPECT_FALSE(missing.Load("missing.tga"));
}

TEST(EkTga, WritePackedMakesRunsAndRawPackets)
{
    // Derived so that the test can run the writer steps alone, in the order open, pack, close, and
    // see the packets without a header.
    class PackedTga : public GtTga {
    public:
        bool SavePacked(const char* path)
        {
            if (!OpenWriter(path))
                return false;
            WritePacked();
            return CloseWriter();
        }
    };
    ScratchDir dir;
    PackedTga image;
    image.Create(6, 1, GT_FMT_BGR888);
    const uint8_t px[18] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    std::memcpy(image.GetImagePtr(0), px, 18);
    ASSERT_TRUE(image.SavePacked("packed.bin"));
    Bytes expected;
    // Three equal pixels become 0x82 and one pixel; the three different ones become 0x02 and their
    // 9 bytes, which start at px + 9.
    expected.u8(0x82).u8(1).u8(1).u8(1).u8(0x02).raw(px + 9, 9);
    EXPECT_EQ(ScratchDir::Read("packed.bin"), expected.data);

    // What it writes decodes back to the same picture.
    Bytes file = TgaHeader(10, 6, 1, 24);
    file.data += ScratchDir::Read("packed.bin");
    Write("packed.tga", file);
    GtTga back;
    ASSERT_TRUE(back.Load("packed.tga"));
    EXPECT_EQ(std::memcmp(back.GetImagePtr(0), px, 18), 0);
}

} // namespace tgatest
} // namespace
