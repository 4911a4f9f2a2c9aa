/*
 * Builds PIC pictures byte by byte, writes them to a scratch folder and loads them through GtPict.
 * Two well-formed files pin down the pixel layout for raw and run-length channels, with and
 * without alpha. A table of damaged files then checks that a load returns 0, logs exactly one line
 * and leaves the image without a format. PicHeader makes the part the files share, and each test
 * appends its own scanline bytes. Each test creates its ScratchDir before writing.
 */
#include <gtest/gtest.h>

#include <array>

#include "RenderTestUtil.h"
#include "ek/render/image/GtPict.h"
#include "platform/ScratchDir.h"

namespace {
// A PIC header up to offset 104 and the channel packets.
Bytes PicHeader(int w, int h, std::initializer_list<std::array<int, 4>> channels, uint32_t magic = 0x5380F634u,
                uint32_t id = 0x50494354u)
{
    Bytes b;
    b.be32(magic).be32(0x40000000u);  // version as a float
    // 4 + 4 + 80 bytes put the id at offset 88, the width and height at 92 and 94, and the first
    // channel packet at 104.
    b.fill(80, ' ');
    b.be32(id).be16(unsigned(w)).be16(unsigned(h));
    b.be32(0x3F800000u).be16(0).be16(0);  // ratio, fields, pad
    // A packet is four bytes: whether another packet follows, bits per channel, the encoding (0
    // raw, 2 mixed run length) and the channel mask (0xE0 red, green and blue, 0x10 alpha).
    for (const auto& c : channels)
        b.u8(unsigned(c[0])).u8(unsigned(c[1])).u8(unsigned(c[2])).u8(unsigned(c[3]));
    return b;
}

// A failed ASSERT leaves only this helper, not the test that called it, so the test goes on to its
// own load check.
void WritePict(const char* path, const Bytes& b) { ASSERT_TRUE(ScratchDir::Write(path, b.data)); }
} // namespace

TEST(EkImagePict, RawRedGreenBlue)
{
    ScratchDir dir;
    Bytes b = PicHeader(2, 2, {{0, 8, 0, 0xE0}});
    for (int i = 0; i < 12; ++i)
        b.u8(unsigned(i + 1));
    WritePict("raw.pic", b);
    GtPict image;
    ASSERT_EQ(image.Load("raw.pic"), 1);
    ASSERT_EQ(image.GetFormat(), GT_FMT_RGB888);
    // The pixels begin at 108: the 104 header bytes plus one packet of 4. Raw RGB is expected to
    // come through in file order, 2 x 2 x 3 = 12 bytes.
    EXPECT_EQ(std::memcmp(image.GetImagePtr(0), b.data.data() + 108, 12), 0);
}

TEST(EkImagePict, MixedRunLengthWithAlpha)
{
    ScratchDir dir;
    // The first packet is flagged as followed by another, so the scanline holds all its colour
    // runs first and then its alpha runs.
    Bytes b = PicHeader(4, 1, {{1, 8, 2, 0xE0}, {0, 8, 2, 0x10}});
    // Colour: one raw pixel, then a repeat of 3 (count byte 130).
    b.u8(0).u8(10).u8(20).u8(30);
    // Count bytes above 128 repeat one pixel (count - 127) times, so 130 stands for 3.
    b.u8(130).u8(40).u8(50).u8(60);
    // Alpha: the long repeat form, count 4.
    b.u8(128).be16(4).u8(99);
    WritePict("mixed.pic", b);
    GtPict image;
    ASSERT_EQ(image.Load("mixed.pic"), 1);
    ASSERT_EQ(image.GetFormat(), GT_FMT_ARGB8888);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x630A141Eu);  // A 99, R 10, G 20, B 30
    // The last pixel comes from the repeated colour 40, 50, 60 (0x28, 0x32, 0x3C) and the repeated
    // alpha 99 (0x63).
    EXPECT_EQ(PixelAt(image, 3, 0), 0x6328323Cu);
}

TEST(EkImagePict, MalformedFilesFailCleanly)
{
    ScratchDir dir;
    struct Case {
        const char* what;
        Bytes bytes;
        const char* why; // what the log line says, when given
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, Bytes b, const char* why = nullptr) {
        // The bytes are taken by value because the chained calls return a reference into a
        // temporary that ends with the statement.
        cases.push_back({what, std::move(b), why});
    };
    add("bad magic", PicHeader(2, 1, {{0, 8, 0, 0xE0}}, 0x12345678u).fill(6));
    add("bad id", PicHeader(2, 1, {{0, 8, 0, 0xE0}}, 0x5380F634u, 0x50494358u).fill(6));
    add("zero width", PicHeader(0, 1, {{0, 8, 0, 0xE0}}).fill(6));
    // A count byte below 128 means count + 1 raw pixels, so 2 announces 3 pixels on a line of 2.
    // All 9 bytes are there, which leaves the line's width as the only thing broken.
    add("raw run past the line", PicHeader(2, 1, {{0, 8, 2, 0xE0}}).u8(2).fill(9));
    // 131 repeats a pixel 4 times on a line of 2.
    add("repeat past the line", PicHeader(2, 1, {{0, 8, 2, 0xE0}}).u8(131).fill(3));
    add("long repeat past the line", PicHeader(2, 1, {{0, 8, 2, 0xE0}}).u8(128).be16(60000).fill(3));
    // 4 x 4 raw pixels need 48 bytes and only 20 follow.
    add("scanline cut short", PicHeader(4, 4, {{0, 8, 0, 0xE0}}).fill(20));
    add("header cut short", Bytes().be32(0x5380F634u).fill(30));
    Bytes chain = PicHeader(1, 1, {});
    for (int i = 0; i < 40; ++i)
        chain.u8(1).u8(8).u8(0).u8(0xE0);
    // Each of the 40 packets says that another follows, so the chain has no last packet before the
    // file ends.
    add("endless channel chain", chain);
    // Sizes are checked against the file, and a sane size, before a pixel
    // is made: neither file below gets a picture allocated.
    add("alpha only", PicHeader(2, 1, {{0, 8, 0, 0x10}}).fill(2), "no red-green-blue channel");
    add("no channel of its own", PicHeader(2, 1, {{0, 8, 0, 0x40}}).fill(8), "no red-green-blue channel");
    add("16384 x 16384 in a few bytes", PicHeader(16384, 16384, {{0, 8, 2, 0xE0}}).u8(128).be16(16384).fill(3),
        "larger than a picture file may hold");
    // The file holds one encoded scanline out of the 4096 its header announces.
    add("4096 x 4096 in a few bytes", PicHeader(4096, 4096, {{0, 8, 2, 0xE0}}).u8(128).be16(4096).fill(3),
        "fewer bytes than its scanlines need");
    // 64 * 3 bytes make one raw scanline of the 64 needed.
    add("raw scanlines past the end", PicHeader(64, 64, {{0, 8, 0, 0xE0}}).fill(64 * 3), "scanlines need");
    for (Case& c : cases) {
        WritePict("bad.pic", c.bytes);
        LogCapture log;
        GtPict image;
        EXPECT_EQ(image.Load("bad.pic"), 0) << c.what;
        // Fatal, because the first line is read just below.
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        if (c.why) {
            EXPECT_NE(log.Lines()[0].find(c.why), std::string::npos) << log.Lines()[0];
        }
        EXPECT_EQ(image.GetFormat(), GT_FMT_NONE) << c.what;
    }
}
