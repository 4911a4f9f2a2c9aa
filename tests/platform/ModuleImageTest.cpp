// Exported data read from a module's file without loading it: the values
// the loader would see, refusals with their reason, and damaged images that
// fail cleanly wherever the damage lies.
#include "platform/sys/ModuleImage.h"
#include "platform/ScratchDir.h"
#include "FuzzFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads the test module's whole file into memory. ScratchDir::Read gives an empty string when a
// file cannot be opened, so callers check the size before they index into the result.
std::vector<unsigned char> ModuleBytes()
{
    const std::string bytes = ScratchDir::Read(VO_TEST_MODULE);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// Reads a four-byte int from an image in memory. The returned value counts only when *ok is true:
// value starts at -1, which an export could also hold, so the value alone does not tell a failure.
// why may be null when the reason is not wanted.
int32_t ReadInt(const std::vector<unsigned char>& image, const char* name, bool* ok, std::string* why = nullptr)
{
    int32_t value = -1;
    *ok = pl::ReadModuleExport(image.data(), image.size(), name, &value, sizeof value, why);
    return value;
}

} // namespace

TEST(PlatformModuleImage, ExportedDataReadsAsLoaded)
{
    int32_t value = 0;
    std::string why;
    ASSERT_TRUE(pl::ReadModuleExport(VO_TEST_MODULE, "testValue", &value, sizeof value, &why)) << why;
    EXPECT_EQ(value, 59);
    // "module text" is 11 characters, so with its NUL it fills the 12 bytes exactly; a longer
    // array would ask for more than the string is known to hold.
    char text[12] = {};
    ASSERT_TRUE(pl::ReadModuleExport(VO_TEST_MODULE, "testText", text, sizeof text, &why)) << why;
    EXPECT_STREQ(text, "module text");
    // Set to -1 first, so that a read which reports success without storing anything cannot pass
    // for a zero. Zero-filled storage takes no bytes in an ELF file, so the zeros have to come
    // from the reader.
    value = -1;
    ASSERT_TRUE(pl::ReadModuleExport(VO_TEST_MODULE, "testZero", &value, sizeof value, &why)) << why;
    EXPECT_EQ(value, 0) << "zero-filled storage";
}

TEST(PlatformModuleImage, WhatIsNoExportedObjectIsRefusedWithItsReason)
{
    // Each case gives the name, the number of bytes asked for and the exact reason expected. The
    // last one asks for 8 bytes of testValue, which is a four-byte int.
    struct Case {
        const char* name;
        size_t size;
        const char* why;
    } cases[] = {
        {"testAdd", 4, "no such exported object"},    // a function
        {"testHidden", 4, "no such exported object"}, // not exported
        {"missing", 4, "no such exported object"},
        {"", 4, "no export name"},
        {"testValue", 8, "exported object is too small"},
    };
    for (const Case& c : cases) {
        // Eight bytes cover the largest size in the table; a case with a larger size needs a
        // larger buffer here.
        unsigned char out[8];
        std::string why;
        EXPECT_FALSE(pl::ReadModuleExport(VO_TEST_MODULE, c.name, out, c.size, &why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
    ScratchDir dir;
    // The text is 65 bytes, one more than a 64-bit ELF header, so the refusal must come from what
    // the bytes say and not from the file being too short.
    ASSERT_TRUE(ScratchDir::Write("text.type", "just some text, long enough to hold a header of sixty-four bytes."));
    std::string why;
    // Left unset, since the calls below must all fail and nothing reads it.
    int32_t value;
    EXPECT_FALSE(pl::ReadModuleExport("text.type", "nfVersion", &value, 4, &why));
    EXPECT_EQ(why, "not a module");
    EXPECT_FALSE(pl::ReadModuleExport("none.type", "nfVersion", &value, 4, &why));
    EXPECT_EQ(why, "cannot be opened");
    EXPECT_FALSE(pl::ReadModuleExport(".", "nfVersion", &value, 4, &why)) << "a folder";
}

TEST(PlatformModuleImage, TheMemoryImageReadsLikeTheFile)
{
    const std::vector<unsigned char> image = ModuleBytes();
    ASSERT_FALSE(image.empty());
    bool ok = false;
    EXPECT_EQ(ReadInt(image, "testValue", &ok), 59);
    EXPECT_TRUE(ok);
    // A copy, so that one changed byte is the sole difference from the image that has just been
    // read with success. Byte 5 of an ELF file states its byte order.
    std::vector<unsigned char> other = image;
    other[5] = 2; // big-endian
    std::string why;
    ReadInt(other, "testValue", &ok, &why);
    EXPECT_FALSE(ok);
    EXPECT_EQ(why, "not a module of this machine (64-bit, little-endian)");
}

TEST(PlatformModuleImage, DamagedImagesFailCleanly)
{
    const std::vector<unsigned char> image = ModuleBytes();
    ASSERT_GT(image.size(), 64u);
    // Cut anywhere: a short image either still holds the value or fails.
    for (size_t cut = 0; cut < image.size(); cut += 1 + image.size() / 512) {
        // The step of 1 + size / 512 keeps this to at most 512 cuts: an image of 16000 bytes is
        // cut every 32 bytes, 500 times. The first cut is the empty image. Each part is its own
        // vector, so reading on past the cut leaves the vector instead of finding the rest of the
        // module.
        const std::vector<unsigned char> part(image.begin(), image.begin() + long(cut));
        bool ok = false;
        const int32_t value = ReadInt(part, "testValue", &ok);
        // A cut behind the last byte the lookup needs may still succeed, but then the value must
        // be right; a wrong value reported as success is the failure looked for here.
        if (ok) {
            EXPECT_EQ(value, 59) << cut;
        }
    }
    // Header fields pointing anywhere.
    const struct {
        // Where the field lies in the ELF header, how many bytes it has, and what is written over
        // it.
        size_t offset;
        size_t width;
        uint64_t value;
    } fields[] = {
        {0x28, 8, 0xFFFFFFFFFFFFFFF0ull}, // section table far away
        {0x28, 8, image.size() - 8},      // section table running off the end
        {0x3A, 2, 40},                    // section header size
        {0x3C, 2, 0xFFFF},                // section count
        {0x3C, 2, 0},
        {0x10, 2, 2},                     // an executable, not a shared module
    };
    for (const auto& f : fields) {
        std::vector<unsigned char> bad = image;
        // Stores the value lowest byte first, as the image does: 40 with width 2 at 0x3A puts 0x28
        // at 0x3A and 0 at 0x3B.
        for (size_t i = 0; i < f.width; ++i)
            bad[f.offset + i] = static_cast<unsigned char>(f.value >> (8 * i));
        bool ok = true;
        ReadInt(bad, "testValue", &ok);
        EXPECT_FALSE(ok) << std::hex << f.offset;
    }
    // Every byte of the section table and beyond, overwritten in turn by
    // large values: no read may leave the image.
    uint64_t table = 0;
    // The section table's offset, taken from the undamaged image. memcpy is used because a byte
    // buffer promises no alignment for a 64-bit read.
    std::memcpy(&table, image.data() + 0x28, 8);
    for (size_t i = 64; i < image.size(); i += (i >= table ? 1 : 97)) {
        std::vector<unsigned char> bad = image;
        bad[i] = 0xFF;
        // Changing the neighbour as well spoils two-byte fields as a whole: 02 00 becomes 82 FF,
        // which reads as 0xFF82. At i = 64 this reaches back to byte 63, the last of the header,
        // so the table offset at 0x28 stays intact.
        bad[i - 1] ^= 0x80;
        bool ok = false;
        // The outcome is not checked, because damage to bytes the lookup does not use leaves the
        // answer right. What counts is that the call returns without reading outside the image.
        ReadInt(bad, "testValue", &ok);
    }
}

TEST(PlatformModuleImage, FuzzFindingsReadCleanly)
{
    for (const std::string& fixture : FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/fuzz/module_image")) {
        const std::string bytes = ScratchDir::Read(fixture);
        const std::vector<unsigned char> image(bytes.begin(), bytes.end());
        for (const char* name : {"nfVersion", "missionName", "bMultiplayer", ""}) {
            // The fixtures may or may not hold these names, so both outcomes are accepted; a
            // refusal must still give a reason.
            unsigned char out[64];
            std::string why;
            if (!pl::ReadModuleExport(image.data(), image.size(), name, out, sizeof out, &why)) {
                EXPECT_FALSE(why.empty()) << fixture << " " << name;
            }
        }
    }
}
