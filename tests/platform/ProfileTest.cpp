/*
 * Checks reading and writing of INI files by the rules of the Windows calls of the same names. For
 * each test the fixture writes System.ini into a fresh data root, and most calls ask for
 * "system.ini", so the lookup of the file ignores case as well. Reads are judged by the value, the
 * returned length and the bytes at the end of the buffer. Writes are judged by reading values back
 * and by comparing the raw text, which shows whether the other lines kept their bytes.
 */
#include "platform/ScratchDir.h"
#include "platform/sys/Path.h"
#include "platform/sys/Profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The list tests spell out the section names, the keys of [ gtglide ] and the first two keys of
// [Setup] byte for byte, so changing those here changes the expected lists and buffer sizes there.
// [setup] appears a second time, in another case, to show that a lookup stops at the first match.
const char* const kIni = "; device setup\r\n"
                         "[Setup]\r\n"
                         "current_device = gtglide\r\n"
                         "Current_Language=English\r\n"
                         "quoted=\"  spaced  \"\r\n"
                         "single='x'\r\n"
                         "half=\"open\r\n"
                         "number= 42 \r\n"
                         "negative=-7\r\n"
                         "hex=0x1F\r\n"
                         "junk=12abc\r\n"
                         "empty=\r\n"
                         "; a comment = not a key\r\n"
                         "\r\n"
                         "[ gtglide ]\r\n"
                         "device_card=0\r\n"
                         "[setup]\r\n"
                         "current_device=ignored, the first section wins\r\n";

class PlatformProfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.Ok());
        ASSERT_TRUE(ScratchDir::Write("System.ini", kIni));
    }
    // Reads one value from system.ini and checks that the returned length is that of the text.
    // size must be from 1 to 256: with 0 nothing is written, not even the NUL that strlen needs,
    // and the buffer has no more than 256 bytes. A value with a NUL inside does not fit this
    // helper, as strlen would stop early.
    std::string Get(const char* section, const char* key, const char* def = "default",
                    unsigned size = 256)
    {
        char buffer[256];
        memset(buffer, 'X', sizeof buffer);
        unsigned n = pl::GetPrivateProfileString(section, key, def, buffer, size, "system.ini");
        EXPECT_EQ(n, strlen(buffer));
        return buffer;
    }
    ScratchDir m_dir;
};

TEST_F(PlatformProfile, ReadsValuesLikeWindows)
{
    // Blanks around a value go, then one matching pair of quotes, which is how the blanks in "
    // spaced  " survive. A quote without its partner stays as text. A key with nothing after the
    // '=' is present and gives an empty string, not the default, and a comment line is no key even
    // if it holds a '='.
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"setup", "current_device", "gtglide"},
        {"SETUP", "CURRENT_LANGUAGE", "English"},
        {"setup", "quoted", "  spaced  "},
        {"setup", "single", "x"},
        {"setup", "half", "\"open"},
        {"setup", "number", "42"},
        {"setup", "empty", ""},
        {"setup", "missing", "default"},
        {"setup", "; a comment", "default"},
        {"gtglide", "device_card", "0"},
        {"nosuch", "device_card", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.section, c.key), c.expected) << c.section << "/" << c.key;

    // The default loses its trailing blanks but keeps the leading ones.
    EXPECT_EQ(Get("setup", "missing", "  trailing  "), "  trailing");
    EXPECT_EQ(Get("setup", "missing", nullptr), "");
    // Cut to the buffer, always terminated.
    EXPECT_EQ(Get("setup", "current_language", "", 4), "Eng");
    EXPECT_EQ(Get("setup", "current_language", "", 1), "");
    // A single byte with no room for anything: with size 0 even the NUL must not be stored.
    char untouched = 'X';
    EXPECT_EQ(pl::GetPrivateProfileString("setup", "number", "", &untouched, 0, "system.ini"), 0u);
    EXPECT_EQ(untouched, 'X');
    // A missing file gives the default.
    char buffer[16];
    EXPECT_EQ(pl::GetPrivateProfileString("a", "b", "dflt", buffer, sizeof buffer, "none.ini"), 4u);
    EXPECT_STREQ(buffer, "dflt");
}

TEST_F(PlatformProfile, ReadsIntegers)
{
    // The number ends at the first character that is no digit, so 12abc gives 12, and 0x1F is read
    // as hexadecimal, 31. A value without digits gives 0; the default is for keys that are missing
    // or empty.
    EXPECT_EQ(pl::GetPrivateProfileInt("setup", "number", 5, "system.ini"), 42);
    EXPECT_EQ(pl::GetPrivateProfileInt("setup", "negative", 5, "system.ini"), -7);
    EXPECT_EQ(pl::GetPrivateProfileInt("setup", "hex", 5, "system.ini"), 31);
    EXPECT_EQ(pl::GetPrivateProfileInt("setup", "junk", 5, "system.ini"), 12);
    EXPECT_EQ(pl::GetPrivateProfileInt("setup", "current_device", 5, "system.ini"), 0);
    EXPECT_EQ(pl::GetPrivateProfileInt("setup", "empty", 5, "system.ini"), 5);
    EXPECT_EQ(pl::GetPrivateProfileInt("setup", "missing", 5, "system.ini"), 5);
}

TEST_F(PlatformProfile, ListsSectionsAndKeys)
{
    char buffer[256];
    unsigned n = pl::GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer,
                                             "system.ini");
    // Three names with a NUL each make 20 bytes, and the closing NUL makes 21. The returned count,
    // 20, leaves out just that last one. The length is given explicitly because a string built
    // from the literal alone would end at the first NUL. Blanks inside the brackets are gone, and
    // the repeated section is listed again.
    EXPECT_EQ(std::string(buffer, n + 1), std::string("Setup\0gtglide\0setup\0", 21));
    EXPECT_EQ(buffer[n], 0);

    n = pl::GetPrivateProfileString("gtglide", nullptr, "", buffer, sizeof buffer, "system.ini");
    EXPECT_EQ(std::string(buffer, n + 1), std::string("device_card\0\0", 13));

    // Too small: cut, two NULs, size - 2.
    n = pl::GetPrivateProfileString(nullptr, nullptr, "", buffer, 9, "system.ini");
    // "Setup" and its NUL take 6 of the 9 bytes and the two closing NULs take 2, which leaves one
    // for the "g".
    EXPECT_EQ(n, 7u);
    EXPECT_EQ(std::string(buffer, 9), std::string("Setup\0g\0\0", 9));
}

TEST_F(PlatformProfile, ListsThatFillTheBufferToItsLastByteEndInTwoNuls)
{
    // The names before the one that does not fit end one byte short of the
    // buffer: nothing of the next name fits, the list ends in two NULs.
    struct Case {
        const char* section; // null lists the sections
        unsigned size;
        std::string expected;
    } cases[] = {
        {nullptr, 15, std::string("Setup\0gtglide\0\0", 15)},
        {nullptr, 16, std::string("Setup\0gtglide\0\0\0", 16)},
        {nullptr, 7, std::string("Setup\0\0", 7)},
        {"setup", 16, std::string("current_device\0\0", 16)},
        {"setup", 33, std::string("current_device\0Current_Language\0\0", 33)},
    };
    // At size 15, "Setup" and "gtglide" with their NULs take 14 bytes, and the last byte is the
    // second closing NUL. At 16, one letter of the next name and two NULs would need 17, so the
    // rest is zeros. In each case the result is size - 2, the sign of a list that was cut.
    for (const Case& c : cases) {
        // Eight bytes beyond the size passed to the call show any write past the end.
        std::string buffer(c.size + 8, 'X');
        const unsigned n = pl::GetPrivateProfileString(c.section, nullptr, "", &buffer[0], c.size, "system.ini");
        EXPECT_EQ(n, c.size - 2) << c.size;
        EXPECT_EQ(buffer.substr(0, c.size), c.expected) << c.size;
        EXPECT_EQ(buffer.substr(c.size), std::string(8, 'X')) << c.size << ": nothing written past the buffer";
    }
}

TEST_F(PlatformProfile, RewritingKeepsLinesWithNulBytes)
{
    // The length, 24, must match the literal: without it the text would stop at the NUL inside x.
    const std::string ini("[a]\nk=1\n[b]\nx=ab\0cd\ny=2\n", 24);
    ASSERT_TRUE(ScratchDir::Write("nul.ini", ini));
    EXPECT_TRUE(pl::WritePrivateProfileString("a", "k", "2", "nul.ini"));
    // Only the key written changes; the value in the other section keeps
    // its bytes after the NUL.
    std::string want = ini;
    want.replace(want.find("k=1"), 3, "k=2");
    EXPECT_EQ(ScratchDir::Read("nul.ini"), want);
    char value[16];
    // Read directly and not with Get, which expects the length to equal strlen: here the count is
    // 5 and strlen would give 2.
    EXPECT_EQ(pl::GetPrivateProfileString("b", "x", "", value, sizeof value, "nul.ini"), 5u);
    EXPECT_EQ(std::string(value, 5), std::string("ab\0cd", 5));
}

TEST_F(PlatformProfile, WritesKeepOtherLines)
{
    const char* ini = "system.ini";
    // These three writes cover a key that exists, found in spite of its case, a new key in an
    // existing section, and a new section.
    EXPECT_TRUE(pl::WritePrivateProfileString("SETUP", "CURRENT_DEVICE", "gthal", ini));
    EXPECT_TRUE(pl::WritePrivateProfileString("setup", "first_time", "0", ini));
    EXPECT_TRUE(pl::WritePrivateProfileString("gthal", "device_card", "1", ini));
    EXPECT_EQ(Get("setup", "current_device"), "gthal");
    EXPECT_EQ(Get("setup", "first_time"), "0");
    EXPECT_EQ(Get("gthal", "device_card"), "1");

    std::string text = ScratchDir::Read("System.ini");
    // The key keeps its spelling, comments and line ends stay.
    EXPECT_NE(text.find("current_device=gthal\r\n"), std::string::npos);
    EXPECT_NE(text.find("; device setup\r\n"), std::string::npos);
    EXPECT_NE(text.find("; a comment = not a key\r\n"), std::string::npos);
    // A new key goes after the section's last line, before the blank line.
    EXPECT_NE(text.find("empty=\r\n; a comment = not a key\r\nfirst_time=0\r\n\r\n[ gtglide ]"),
              std::string::npos);
    EXPECT_NE(text.find("[gthal]\r\ndevice_card=1\r\n"), std::string::npos);

    // Null value deletes the key, null key the section.
    EXPECT_TRUE(pl::WritePrivateProfileString("setup", "number", nullptr, ini));
    EXPECT_EQ(Get("setup", "number"), "default");
    EXPECT_TRUE(pl::WritePrivateProfileString("gtglide", nullptr, nullptr, ini));
    EXPECT_EQ(Get("gtglide", "device_card"), "default");
    text = ScratchDir::Read("System.ini");
    // Searches for the old header with its inner blank, as the name gtglide alone would say less
    // about which line went.
    EXPECT_EQ(text.find("gtglide ]"), std::string::npos);
    EXPECT_NE(text.find("; device setup"), std::string::npos);

    // Without a section there is no place to write to, so the call fails.
    EXPECT_FALSE(pl::WritePrivateProfileString(nullptr, "a", "b", ini));
    // No stray temporary files.
    EXPECT_FALSE(pl::FileExists(("System.ini.tmp" + std::to_string(getpid())).c_str()));
}

TEST_F(PlatformProfile, WriteCreatesTheFile)
{
    EXPECT_TRUE(pl::WritePrivateProfileString("setup", "first_time", "1", "Fresh.ini"));
    // A new file gets plain line feeds, while lines added to System.ini above took over its
    // carriage returns.
    EXPECT_EQ(ScratchDir::Read("Fresh.ini"), "[setup]\nfirst_time=1\n");
    EXPECT_EQ(pl::GetPrivateProfileInt("SETUP", "first_time", 0, "fresh.ini"), 1);
    // A missing folder is not created for the file.
    EXPECT_FALSE(pl::WritePrivateProfileString("setup", "a", "b", "nowhere\\x.ini"));
}

} // namespace
