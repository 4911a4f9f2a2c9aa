#include "GlideTestUtil.h"

#include "drivers/gtglide/GtGlideTexture.h"
#include "drivers/gtglide/GtGlideTexturePool.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Texture objects as pool owners, without textures behind them.
struct Owners {
    HeadlessScope scope;
    GtGlideDevice device{nullptr};
    std::vector<std::unique_ptr<GtGlideTexture>> list;
    GtGlideTexture* Make()
    {
        list.emplace_back(new GtGlideTexture(&device, nullptr));
        return list.back().get();
    }
};

GtGlideTexturePool::Slot* Take(GtGlideTexturePool& pool, GtGlideTexture* owner, int sizeClass)
{
    GtGlideTexturePool::Slot* s = pool.Allocate(sizeClass);
    if (s) {
        s->owner = owner;
        owner->slot[0] = s;
    }
    return s;
}

} // namespace

TEST(GtglidePool, Layout)
{
    // 2 MB with mip-mapping: 2097152 / 174762 - 1 = 11 blocks.
    GtGlideTexturePool pool(0, 0, 2097152 / 174762 - 1, 174762);
    EXPECT_EQ(pool.GetBlockCount(), 11);
    // Blocks are spaced by the block size rounded up to 4096; slots of a
    // level split that spacing and start on 16 bytes.
    EXPECT_EQ(pool.GetSlot(0, 1)->address, 176128u);
    EXPECT_EQ(pool.GetSlot(1, 1)->address, 88064u);
    EXPECT_EQ(pool.GetSlot(7, 3)->address % 16, 0u);
    EXPECT_FLOAT_EQ(pool.GetSlot(2, 0)->size, 174762.0f / 4);
    // The slot reaching the 2 MB mark is never used.
    GtGlideTexturePool wide(0, 0, 23, 174762);
    int unusable = 0;
    for (int b = 0; b < 23; ++b)
        unusable += !wide.GetSlot(0, b)->usable;
    EXPECT_EQ(unusable, 1);
    EXPECT_FALSE(wide.GetSlot(0, 11)->usable);   // 11 x 176128 = 1937408 .. 2113536
}

TEST(GtglidePool, AllocationEvictionAndConversion)
{
    Owners o;
    GtGlideTexturePool pool(0, 0, 2, 131072);
    GtGlideTexture* a = o.Make();
    GtGlideTexture* b = o.Make();
    GtGlideTexture* c = o.Make();
    // Two full blocks for two big textures.
    auto* sa = Take(pool, a, 0);
    auto* sb = Take(pool, b, 0);
    ASSERT_TRUE(sa && sb);
    EXPECT_NE(sa, sb);
    pool.Touch(sa);   // a is used more: b goes first
    auto* sc = Take(pool, c, 0);
    EXPECT_EQ(sc, sb);
    EXPECT_EQ(b->slot[0], nullptr) << "the evicted owner lost its slot";
    EXPECT_EQ(a->slot[0], sa);
    // Ageing halves usage; a small texture converts the cheaper block.
    pool.Age();
    pool.Age();
    GtGlideTexture* small = o.Make();
    auto* ss = Take(pool, small, 3);
    ASSERT_NE(ss, nullptr);
    EXPECT_EQ(pool.GetBlockLevel(1), 3);
    EXPECT_EQ(c->slot[0], nullptr);
    EXPECT_EQ(ss->address, 131072u);
    // The next small texture takes a free slot of the converted block.
    GtGlideTexture* small2 = o.Make();
    auto* ss2 = Take(pool, small2, 3);
    ASSERT_NE(ss2, nullptr);
    EXPECT_EQ(ss2->address, 131072u + 16384u);
    EXPECT_EQ(small->slot[0], ss);
    // Release empties the slot and the owner's link.
    pool.Release(ss2);
    EXPECT_EQ(small2->slot[0], nullptr);
    EXPECT_EQ(ss2->owner, nullptr);
}

// With no block at all there is no candidate: allocation fails.
TEST(GtglidePool, NoCandidateFails)
{
    GtGlideTexturePool none(0, 0, -1, 174762);
    EXPECT_EQ(none.GetBlockCount(), 0);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(none.Allocate(k), nullptr);
    EXPECT_EQ(none.Allocate(8), nullptr);
    none.Age();
}

// Deleting a pool clears the links of the textures still in it.
TEST(GtglidePool, DestructionClearsOwners)
{
    Owners o;
    GtGlideTexture* a = o.Make();
    {
        GtGlideTexturePool pool(0, 0, 1, 131072);
        Take(pool, a, 0);
        EXPECT_NE(a->slot[0], nullptr);
    }
    EXPECT_EQ(a->slot[0], nullptr);
}
