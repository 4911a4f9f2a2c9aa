// The key-name table: its rows, names and look-ups.
#include "app/input/KeyNameTable.h"

#include "voengine/core/console/NfZone.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

TEST(KeyNameTable, HasOneRowPerKeyInCodeOrder)
{
    std::set<std::string> names;
    // Rows must rise strictly from here, so no row has code 0. That leaves 0 free for CodeOf to
    // return when it finds no key.
    int previous = 0;
    for (int row = 0; row < KeyNameTable::kRows; ++row) {
        const KeyNameTable::Row& r = KeyNameTable::RowAt(row);
        EXPECT_GT(r.code, previous) << r.name;
        previous = r.code;
        EXPECT_TRUE(names.insert(r.name).second) << r.name;
        // RowOf has to undo RowAt for each row, whatever gaps the codes have between them.
        EXPECT_EQ(KeyNameTable::RowOf(r.code), row);
    }
    EXPECT_EQ(KeyNameTable::RowAt(0).code, 1);
    EXPECT_EQ(KeyNameTable::RowAt(KeyNameTable::kRows - 1).code, 221);
    EXPECT_STREQ(KeyNameTable::NameOf(40), "\xB4");
    EXPECT_STREQ(KeyNameTable::NameOf(41), "\xA7");
    EXPECT_EQ(KeyNameTable::NameOf(84), nullptr); // no such key
    EXPECT_EQ(KeyNameTable::NameOf(197), nullptr); // Pause has no name
}

TEST(KeyNameTable, FindsNamesWithoutRegardToCase)
{
    // The whole name has to match: "Escape2" finds nothing although it begins with a key's name.
    // Names not in the table, the empty one included, give 0.
    const struct {
        const char* name;
        int code;
    } cases[] = {{"p", 25}, {"P", 25}, {"escape", 1}, {"ESCAPE", 1}, {"KP0", 82}, {"kp0", 82}, {"Scroll Lock", 70},
                 {"sysreq", 183}, {"App", 221}, {"\xA7", 41}, {"Escape2", 0}, {"", 0}, {"mbutton0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyNameTable::CodeOf(c.name), c.code);
    }
    EXPECT_EQ(KeyNameTable::CodeOf(nullptr), 0);
}

TEST(KeyNameTable, ShowsAndFindsTranslatedNames)
{
    // An array and not a pointer to a literal, because mkstemp writes the name it chose over the
    // X's.
    char path[] = "/tmp/vo_keys_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* f = fdopen(fd, "w");
    // A key's text has the number 500 plus its code, so 557 is for key 57. Key 30 would need 530,
    // which is left out here.
    std::fputs("557 \"Mellanslag\"\n544 \"Esc\"\n", f);
    std::fclose(f);
    NfZone zone;
    ASSERT_TRUE(zone.Load(path));
    std::remove(path);
    EXPECT_STREQ(KeyNameTable::NameOf(57, &zone), "Mellanslag");
    EXPECT_STREQ(KeyNameTable::NameOf(57), "Space");
    EXPECT_STREQ(KeyNameTable::NameOf(30, &zone), "a"); // no text of its own
    EXPECT_STREQ(KeyNameTable::NameOf(14, &zone), "---------"); // the table lacks it
    EXPECT_EQ(KeyNameTable::CodeOf("mellanslag", &zone), 57);
    // With the zone, key 57 goes by its translated name and its English one is no longer found.
    EXPECT_EQ(KeyNameTable::CodeOf("Space", &zone), 0);
}
