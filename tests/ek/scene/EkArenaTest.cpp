// The frame arena: records made, dropped together and their memory handed
// out again, rounds of different sizes.
#include "ek/scene/util/EkArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

struct Record {
    double value;
    Record* next;
    int id;
    Record(int i, Record* n) : value(i * 0.5), next(n), id(i) {}
};
static_assert(sizeof(Record) == 24, "three words");

// Makes a chain of n records and checks that each kept its own values.
Record* MakeChain(EkArena& arena, int n)
{
    Record* head = nullptr;
    for (int i = 0; i < n; ++i)
        head = arena.Make<Record>(i, head);
    int expect = n - 1;
    for (const Record* r = head; r; r = r->next, --expect) {
        EXPECT_EQ(r->id, expect);
        EXPECT_EQ(r->value, expect * 0.5);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % alignof(Record), 0u);
    }
    EXPECT_EQ(expect, -1);
    return head;
}

} // namespace

// Rounds of different sizes: the arena grows to the largest round and takes
// nothing more from the heap, a smaller round reuses the first block.
TEST(EkArenaTest, RoundsOfDifferentSizesReuseTheBlocks)
{
    // 240 bytes a block: ten records each.
    EkArena arena(240);
    struct Round {
        int records;
        size_t blocksAfter;
    };
    const Round rounds[] = {
        {1, 1},   // the first record takes a block
        {10, 1},  // the last that fits in one block
        {11, 2},  // the first that does not
        {3, 2},   // smaller: nothing new
        {35, 4},  // larger
        {0, 4},   // empty
        {30, 4},  // the largest that fits the blocks there are
        {40, 4},
        {41, 5},
    };
    const Record* firstOfRound = nullptr;
    for (const Round& r : rounds) {
        arena.Reset();
        EXPECT_EQ(arena.Used(), 0u);
        Record* head = MakeChain(arena, r.records);
        EXPECT_EQ(arena.Used(), r.records * sizeof(Record)) << r.records;
        EXPECT_EQ(arena.Blocks(), r.blocksAfter) << r.records;
        // The round's first record is where the round before began.
        const Record* first = head;
        while (first && first->next)
            first = first->next;
        if (first && firstOfRound) {
            EXPECT_EQ(first, firstOfRound) << r.records;
        }
        if (first)
            firstOfRound = first;
    }
}

// Records of mixed sizes and alignments keep to their alignment and never
// overlap within a round.
TEST(EkArenaTest, MixedRecordsAreAlignedAndApart)
{
    struct Byte {
        char c;
    };
    struct Wide {
        alignas(16) float v[4];
    };
    EkArena arena(64);
    std::vector<std::pair<uintptr_t, size_t>> spans;
    for (int i = 0; i < 40; ++i) {
        if (i % 3 == 0) {
            Wide* w = arena.Make<Wide>();
            EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 16, 0u);
            spans.emplace_back(reinterpret_cast<uintptr_t>(w), sizeof(Wide));
        } else {
            Byte* b = arena.Make<Byte>(Byte{char(i)});
            EXPECT_EQ(b->c, char(i));
            spans.emplace_back(reinterpret_cast<uintptr_t>(b), sizeof(Byte));
        }
    }
    std::set<std::pair<uintptr_t, size_t>> sorted(spans.begin(), spans.end());
    uintptr_t end = 0;
    for (const auto& s : sorted) {
        EXPECT_GE(s.first, end);
        end = s.first + s.second;
    }
    // A record as large as a block fills one of its own.
    EkArena exact(sizeof(Record));
    exact.Make<Record>(1, nullptr);
    exact.Make<Record>(2, nullptr);
    EXPECT_EQ(exact.Blocks(), 2u);
}

// Arrays in a row: up to a block's worth, none for nothing or for more.
TEST(EkArenaTest, ArraysFitOneBlockOrNone)
{
    EkArena arena(240);
    struct Case {
        size_t floats;
        bool made;
    };
    const Case cases[] = {{0, false}, {1, true}, {60, true}, {61, false}};
    for (const Case& c : cases) {
        arena.Reset();
        float* a = arena.MakeArray<float>(c.floats);
        EXPECT_EQ(a != nullptr, c.made) << c.floats;
        EXPECT_EQ(arena.Used(), c.made ? c.floats * sizeof(float) : 0u) << c.floats;
        for (size_t i = 0; a && i < c.floats; ++i)
            a[i] = float(i);
    }
    // A full block after a record starts the next one.
    arena.Reset();
    arena.Make<Record>(1, nullptr);
    ASSERT_NE(arena.MakeArray<float>(60), nullptr);
    EXPECT_EQ(arena.Blocks(), 2u);
}
