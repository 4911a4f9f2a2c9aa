/*
 * Hands out a unit's texture memory and decides which textures lose their place. The slots of all
 * levels are laid out once in the constructor and overlap in memory, and a block's level tells
 * which set is in force. The slot vectors keep their size afterwards, so Slot pointers stay valid
 * for the pool's life. Slot and texture point at each other, and Evict undoes both links together.
 */
#include "drivers/gtglide/GtGlideTexturePool.h"

#include "drivers/gtglide/GtGlideTexture.h"

namespace {

constexpr uint32_t kTwoMegabytes = 2u * 1024 * 1024;

uint32_t RoundUp(uint32_t v, uint32_t to) { return (v + to - 1) / to * to; }

} // namespace

GtGlideTexturePool::GtGlideTexturePool(int unit, uint32_t start, int blockCount, uint32_t size)
    : unit(unit), blocks(blockCount > 0 ? blockCount : 0), blockSize(size)
{
    level.assign(std::size_t(blocks), 0);
    // Blocks start at multiples of 4096 from start, though sizes keep the unrounded figure. A
    // blockSize of 5000 gives a spacing of 8192, so level 1 slots lie 4096 apart with a size of
    // 2500.
    const uint32_t spacing = RoundUp(blockSize, 4096);
    for (int k = 0; k < kLevels; ++k) {
        const int per = 1 << k;
        slots[k].resize(std::size_t(blocks) * std::size_t(per));
        for (int b = 0; b < blocks; ++b) {
            const uint32_t base = start + uint32_t(b) * spacing;
            for (int j = 0; j < per; ++j) {
                Slot& s = slots[k][std::size_t(b) * per + j];
                s.address = RoundUp(base + uint32_t(j) * (spacing >> k), 16);
                const uint32_t next = RoundUp(base + uint32_t(j + 1) * (spacing >> k), 16);
                // The end is taken as the next slot's start, so a slot that ends exactly on a 2 MB
                // multiple is marked unusable too.
                s.usable = s.address / kTwoMegabytes == next / kTwoMegabytes;
                s.size = float(blockSize) / float(per);
            }
        }
    }
}

GtGlideTexturePool::~GtGlideTexturePool()
{
    for (auto& list : slots)
        for (Slot& s : list)
            if (s.owner && s.owner->slot[unit] == &s)
                s.owner->slot[unit] = nullptr;
}

GtGlideTexturePool::Slot* GtGlideTexturePool::GetSlot(int sizeClass, int index)
{
    if (sizeClass < 0 || sizeClass >= kLevels || index < 0 || std::size_t(index) >= slots[sizeClass].size())
        return nullptr;
    return &slots[sizeClass][std::size_t(index)];
}

void GtGlideTexturePool::Evict(Slot& s)
{
    // The texture's link is cleared only if it names this very slot. Its next Bind on this unit
    // then finds no slot and downloads again.
    if (s.owner && s.owner->slot[unit] == &s)
        s.owner->slot[unit] = nullptr;
    s.owner = nullptr;
}

GtGlideTexturePool::Slot* GtGlideTexturePool::Allocate(int k)
{
    if (k < 0 || k >= kLevels)
        return nullptr;
    const int per = 1 << k;
    Slot* best = nullptr;
    int convert = -1;   // the block to convert when the best candidate is one
    float bestCost = 0.0f;
    for (int b = 0; b < blocks; ++b) {
        if (level[std::size_t(b)] == k) {
            for (int j = 0; j < per; ++j) {
                Slot& s = slots[k][std::size_t(b) * per + j];
                const float cost = s.usage * s.size;
                // The comparison is strict, so the first of equal candidates wins. An unused slot
                // costs 0 and cannot be beaten.
                if (s.usable && (!best || cost < bestCost)) {
                    best = &s;
                    // An earlier block may have been the best as a conversion, so that choice has
                    // to be dropped here.
                    convert = -1;
                    bestCost = cost;
                }
            }
        } else {
            const int old = level[std::size_t(b)];
            Slot& first = slots[old][std::size_t(b) << old];
            const float cost = float(1 << old) * (first.usage * first.size);
            if (first.usable && (!best || cost < bestCost)) {
                best = &slots[k][std::size_t(b) * per];
                convert = b;
                bestCost = cost;
            }
        }
    }
    if (!best)
        return nullptr;
    if (convert >= 0) {
        const int old = level[std::size_t(convert)];
        for (int j = 0; j < (1 << old); ++j) {
            Slot& s = slots[old][(std::size_t(convert) << old) + j];
            if (s.usable)
                Evict(s);
        }
        // Usage left from the last time the block was at this level is cleared, or it would
        // distort later costs.
        for (int j = 0; j < per; ++j) {
            Slot& s = slots[k][std::size_t(convert) * per + j];
            if (s.usable) {
                Evict(s);
                s.usage = 0.0f;
            }
        }
        level[std::size_t(convert)] = k;
    } else {
        Evict(*best);
    }
    best->usage = 1.0f;
    return best;
}

void GtGlideTexturePool::Release(Slot* s)
{
    if (!s)
        return;
    s->usage = 0.0f;
    Evict(*s);
}

void GtGlideTexturePool::Age()
{
    for (int b = 0; b < blocks; ++b) {
        // Only slots of the block's current level age. A texture touched once a frame settles at a
        // usage of 2 before the halving and 1 after it.
        const int k = level[std::size_t(b)];
        for (int j = 0; j < (1 << k); ++j)
            slots[k][(std::size_t(b) << k) + j].usage *= 0.5f;
    }
}
