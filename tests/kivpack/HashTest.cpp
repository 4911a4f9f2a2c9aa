#include "kivpack/KpHash.h"
#include "kivpack/KpHashTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(KivpackHash, KnownValues)
{
    struct Case {
        const char* name;
        unsigned hash;
    } cases[] = {
        {"", 0},
        {"a", 486},
        {"AB", 1171},
        {"x.type", 7196},
        {"game\\types", 20119},
        {"System8.fnt", 24548},
        // Only the length and the last 15 characters count.
        {"abcdefghijklmnopqrstuvwxyz.txt", 49551},
        {"Zbcdefghijklmnopqrstuvwxyz.txt", 49551},
        // Bytes 0x80..0xFF are negative.
        {"\xe9t\xe9.wav", 4467},
        {"\xff", 4294967292u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KpHash(c.name), c.hash) << c.name;
    EXPECT_EQ(KpHash(nullptr), 0u);
    EXPECT_EQ(KpHash("SYSTEM8.FNT"), KpHash("system8.fnt"));
    // Only ASCII letters fold.
    EXPECT_NE(KpHash("\xc9"), KpHash("\xe9"));
}

TEST(KivpackHash, NamesCompareIgnoringAsciiCase)
{
    EXPECT_TRUE(KpNameEqual("Game\\Types", "game\\TYPES"));
    EXPECT_FALSE(KpNameEqual("game", "games"));
    EXPECT_FALSE(KpNameEqual("\xc9", "\xe9"));
    EXPECT_FALSE(KpNameEqual("a", nullptr));
}

// Names of more than 15 characters that differ only in their first one all
// share one hash.
std::string Colliding(int i)
{
    std::string name = "0123456789abcdefghij.dat";
    name[0] = static_cast<char>('A' + i % 26);
    name[1] = static_cast<char>('a' + i / 26);
    return name;
}

TEST(KivpackHashTable, LookupFindsEveryEntryOfEverySize)
{
    for (int size = 1; size <= 64; ++size) {
        // A mix of distinct hashes and runs of equal hashes, at the ends too.
        std::vector<std::string> names;
        for (int i = 0; i < size; ++i)
            names.push_back(i % 3 == 0 ? "file" + std::to_string(i) : Colliding(i));
        KpHashTable table(size);
        for (const std::string& n : names) {
            KpHashEntry e{};
            e.name = n.c_str();
            ASSERT_TRUE(table.Add(&e));
        }
        ASSERT_EQ(table.GetAdded(), size);
        for (int i = 1; i < size; ++i)
            ASSERT_LE(table.GetEntry(i - 1)->hash, table.GetEntry(i)->hash);
        for (const std::string& n : names) {
            KpHashEntry* found = table.Lookup(n.c_str());
            ASSERT_NE(found, nullptr) << "size " << size << " " << n;
            EXPECT_EQ(found->name, n) << "size " << size;
        }
        EXPECT_EQ(table.Lookup("absent.dat"), nullptr);
        EXPECT_EQ(table.Lookup(Colliding(70).c_str()), nullptr); // same hash, other name
    }
}

TEST(KivpackHashTable, LookupAtTheExtremesOfHash)
{
    // Hashes 0 (empty name) and close to 2^32 ("\xff") at both ends.
    KpHashTable table(4);
    const char* names[] = {"\xff", "", "a", "b"};
    for (const char* n : names) {
        KpHashEntry e{};
        e.name = n;
        ASSERT_TRUE(table.Add(&e));
    }
    EXPECT_EQ(table.GetEntry(0)->name, std::string(""));
    EXPECT_EQ(table.GetEntry(3)->name, std::string("\xff"));
    for (const char* n : names)
        EXPECT_NE(table.Lookup(n), nullptr) << n;
    EXPECT_EQ(table.Lookup(nullptr), table.GetEntry(0)); // null looks up as ""
}

TEST(KivpackHashTable, AddKeepsOrderAndRefusesWhenFull)
{
    KpHashTable table(3);
    EXPECT_EQ(table.GetSize(), 3);
    EXPECT_FALSE(table.Add(nullptr));
    std::string a = Colliding(1), b = Colliding(2);
    KpHashEntry e{};
    e.name = a.c_str();
    e.size = 1;
    EXPECT_TRUE(table.Add(&e));
    EXPECT_EQ(e.hash, KpHash(a.c_str())); // the caller's record gets the hash
    e.name = b.c_str();
    e.size = 2;
    EXPECT_TRUE(table.Add(&e));
    e.name = "z";
    e.size = 3;
    EXPECT_TRUE(table.Add(&e));
    EXPECT_FALSE(table.Add(&e));
    // Equal hashes keep the order they were added in.
    int first = table.GetEntry(0)->size == 3 ? 1 : 0;
    EXPECT_EQ(table.GetEntry(first)->size, 1u);
    EXPECT_EQ(table.GetEntry(first + 1)->size, 2u);
    EXPECT_EQ(table.Lookup(b.c_str())->size, 2u);
}

TEST(KivpackHashTable, ViewsAndReserve)
{
    KpHashEntry records[3] = {};
    records[0].name = "x";
    records[0].hash = KpHash("x");
    KpHashTable view(records, 3, 1);
    EXPECT_EQ(view.GetAdded(), 1);
    EXPECT_EQ(view.Lookup("X"), &records[0]);
    view.Reserve(5);
    EXPECT_EQ(view.GetAdded(), 3);

    KpHashTable empty(0);
    EXPECT_EQ(empty.Lookup("x"), nullptr);
    KpHashEntry e{};
    e.name = "x";
    EXPECT_FALSE(empty.Add(&e));
}

} // namespace
