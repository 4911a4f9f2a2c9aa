/*
 * Drives the gti converter through its fromtga, totga and list commands on a small picture built
 * in memory. The fixture writes that picture into a fresh folder before each test, and the tests
 * feed one command's output to the next, so a fromtga must succeed before its result can be
 * listed, converted back or damaged. Failures are checked twice: by the single error line with its
 * status, and by what is left in the folder.
 */
#include "TempFolder.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using toolrun::ExpectOneLineError;
using toolrun::Listing;

namespace {

// An uncompressed 24-bit TGA, rows top-down, of w x h pixels.
std::string Tga(int w, int h)
{
    // The 18 bytes are the TGA header. Left at zero are the image id length, the colour map and
    // the origin, so pixels follow at once. Width and height are little-endian: 300 would be
    // stored as 0x2c, 0x01.
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = char(w & 0xff);
    t[13] = char(w >> 8);
    t[14] = char(h & 0xff);
    t[15] = char(h >> 8);
    t[16] = 24;
    // Bit 5 puts the first row at the top, and the low four bits at zero declare no alpha.
    t[17] = 0x20;
    // Bytes go in as blue, green, red and wrap at 256: x = 63 gives 441, stored as 185. Each
    // channel follows its own pattern, so a swapped channel or a flipped row shows up in the byte
    // comparison.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t += std::string{char(x * 7), char(y * 5), char(x ^ y)};
    return t;
}

class GtiTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        ASSERT_TRUE(toolrun::WriteFile(In("pic.tga"), Tga(64, 64)));
    }
    std::string In(const std::string& name) const { return dir.File(name); }
    toolrun::Result Gti(const std::vector<std::string>& args, const toolrun::Options& o = {})
    {
        return toolrun::Run(VO_GTI, args, o);
    }
    TempFolder dir;
};

TEST_F(GtiTool, KeepsTheCommandLineContract)
{
    toolrun::ExpectCommandLineContract(VO_GTI, "gti",
                                       {{{"fromtga", "a.tga", "b.gti", "-m", "abc"}, "\"abc\""},
                                        {{"fromtga", "a.tga", "b.gti", "-m", "0"}, "\"0\""},
                                        {{"fromtga", "a.tga", "b.gti", "-m", "3x"}, "\"3x\""},
                                        {{"fromtga", "a.tga", "b.gti", "-m"}, "-m needs a value"}});
    ExpectOneLineError(Gti({"fromtga", "a.tga", "b.gti", "-f", "RGB999"}), 2, {"unknown pixel format", "RGB999"});
    ExpectOneLineError(Gti({"totga", "a.gti"}), 2, {"totga takes"});
    ExpectOneLineError(Gti({"list", "a.gti", "-m", "2"}), 2, {"only apply to fromtga"});
}

TEST_F(GtiTool, ConvertsBothWaysAndLists)
{
    // Each -f adds an image of its own to the one file. Three levels of a 64 x 64 picture are 64,
    // 32 and 16 pixels wide.
    const auto made = Gti({"fromtga", In("pic.tga"), In("pic.gti"), "-f", "RGB565", "-f", "ARGB8888", "-m", "3"});
    ASSERT_EQ(made.status, 0) << made.err;
    const auto listed = Gti({"list", In("pic.gti")});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("CRC0"), std::string::npos);
    EXPECT_NE(listed.out.find("Imag: RGB565, 64 x 64, 0 palette entries, 3 levels"), std::string::npos);
    EXPECT_NE(listed.out.find("Imag: ARGB8888, 64 x 64"), std::string::npos);
    // ARGB8888 is taken first, and written with its alpha: 32 bits.
    ASSERT_EQ(Gti({"totga", In("pic.gti"), In("back32.tga")}).status, 0);
    const std::string back32 = toolrun::ReadAll(In("back32.tga"));
    ASSERT_EQ(back32.size(), 18u + 64 * 64 * 4);
    EXPECT_EQ(uint8_t(back32[16]), 32);
    // A picture without alpha goes in as RGB888 by default and comes back
    // byte for byte.
    ASSERT_EQ(Gti({"fromtga", In("pic.tga"), In("plain.gti")}).status, 0);
    ASSERT_EQ(Gti({"totga", In("plain.gti"), In("back.tga")}).status, 0);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two binary strings of 12306 bytes.
    EXPECT_TRUE(toolrun::ReadAll(In("back.tga")) == Tga(64, 64));
}

// Not a ".gti": one line, whichever command meets it.
TEST_F(GtiTool, ReportsAFailureOnce)
{
    ASSERT_TRUE(toolrun::WriteFile(In("text.gti"), "this is no picture at all"));
    ExpectOneLineError(Gti({"totga", In("text.gti"), In("out.tga")}), 1, {"text.gti: not a .gti file"});
    ExpectOneLineError(Gti({"list", In("text.gti")}), 1, {"text.gti: not a .gti file"});
    ExpectOneLineError(Gti({"totga", In("none.gti"), In("out.tga")}), 1, {"none.gti: no such file"});
    ExpectOneLineError(Gti({"fromtga", In("text.gti"), In("out.gti")}), 1, {"text.gti", "not a TGA"});
    EXPECT_FALSE(toolrun::Exists(In("out.tga")));
    EXPECT_FALSE(toolrun::Exists(In("out.gti")));
}

TEST_F(GtiTool, NamesADamagedBlockTagByItsBytes)
{
    ASSERT_EQ(Gti({"fromtga", In("pic.tga"), In("pic.gti")}).status, 0);
    std::string bytes = toolrun::ReadAll(In("pic.gti"));
    ASSERT_GT(bytes.size(), 20u);
    // The second block's tag (after the 8-byte header and the 12-byte CRC0).
    bytes[20] = '\x01';
    bytes[21] = '\xfe';
    ASSERT_TRUE(toolrun::WriteFile(In("damaged.gti"), bytes));
    const auto r = Gti({"list", In("damaged.gti")});
    ExpectOneLineError(r, 1, {"damaged block tag at offset 20", "01 FE"});
    // The listing is expected on standard output even though the run ends with status 1, so blocks
    // must be printed before the damaged tag is reported.
    EXPECT_NE(r.out.find("CRC0"), std::string::npos) << "the sound blocks before it are listed";
    ExpectOneLineError(Gti({"totga", In("damaged.gti"), In("out.tga")}), 1, {"damaged block tag"});
}

TEST_F(GtiTool, FailedWritesLeaveTheOldFileAndNoTemporary)
{
    ASSERT_TRUE(toolrun::WriteFile(In("keep.gti"), "old contents"));
    toolrun::Options limited;
    // The picture's pixels alone are 64 * 64 * 3 = 12288 bytes, well over this limit.
    limited.fileLimit = 4000;
    const auto before = Listing(dir.Path());
    ExpectOneLineError(Gti({"fromtga", In("pic.tga"), In("keep.gti")}, limited), 1, {"keep.gti", "File too large"});
    EXPECT_EQ(toolrun::ReadAll(In("keep.gti")), "old contents");
    ASSERT_EQ(Gti({"fromtga", In("pic.tga"), In("pic.gti")}).status, 0);
    const auto withPic = Listing(dir.Path());
    ExpectOneLineError(Gti({"totga", In("pic.gti"), In("new.tga")}, limited), 1, {"new.tga", "File too large"});
    EXPECT_EQ(Listing(dir.Path()), withPic);
    // The first listing already held keep.gti, so one entry more can only be pic.gti: the failed
    // fromtga left no temporary either.
    EXPECT_EQ(before.size() + 1, withPic.size());
}

} // namespace
