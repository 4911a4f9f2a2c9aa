// Profile files the fuzz target found damaging, and damaged ones made by
// hand: lists into every small buffer end in two NULs inside it, and
// writing one key keeps every other line.
#include "FuzzFixtures.h"
#include "platform/ScratchDir.h"
#include "platform/sys/Profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PlatformProfileFuzz, FindingsStayFixed)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    for (const std::string& fixture : FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/fuzz/profile")) {
        SCOPED_TRACE(fixture);
        FILE* f = fopen(fixture.c_str(), "rb");
        // ScratchDir::Read would turn a file that cannot be opened into an empty string; here it
        // stops the test.
        ASSERT_NE(f, nullptr);
        std::string bytes;
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
            bytes.append(chunk, n);
        fclose(f);
        ASSERT_TRUE(ScratchDir::Write("case.ini", bytes));
        // Two bytes is the smallest buffer that can hold the two closing NULs.
        for (unsigned size = 2; size < 40; ++size) {
            for (const char* section : {static_cast<const char*>(nullptr), "a", "b"}) {
                // Eight guard bytes follow the size passed to the call, and must come back
                // unchanged.
                std::vector<char> buffer(size + 8, '#');
                // With a null key this lists names: those of the sections when section is null
                // too, else the keys of that section.
                const unsigned got = pl::GetPrivateProfileString(section, nullptr, "", buffer.data(), size, "case.ini");
                // Stops the test when broken, because the next line uses got as an index.
                ASSERT_LE(got, size - 1);
                EXPECT_EQ(buffer[got], 0);
                EXPECT_EQ(std::string(buffer.data() + size, 8), std::string(8, '#')) << size;
            }
        }
        // These names must not occur in a fixture: an existing line for the key would be replaced,
        // and the loop below would report it as lost.
        ASSERT_TRUE(pl::WritePrivateProfileString("zq9s", "zq9k", "v", "case.ini"));
        const std::string after = ScratchDir::Read("case.ini");
        for (size_t at = 0; at < bytes.size();) {
            size_t end = bytes.find('\n', at);
            if (end == std::string::npos)
                end = bytes.size();
            std::string line = bytes.substr(at, end - at);
            // The carriage return is dropped so that a line is found whichever line end it now
            // has.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            EXPECT_NE(after.find(line), std::string::npos) << "a line was lost";
            at = end + 1;
        }
    }
}
