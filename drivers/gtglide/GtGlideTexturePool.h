#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class GtGlideTexture;

// One texture unit's memory as fixed power-of-two slots. Memory is split
// into blocks of B bytes; a block at level k holds 2^k slots of B / 2^k
// bytes. Allocation takes the slot (or converts the block) whose eviction
// costs least, usage x size, with usage halved every frame, so recently and
// often used textures stay.
class GtGlideTexturePool {
public:
    static constexpr int kLevels = 8;

    struct Slot {
        uint32_t address = 0;           // rounded up to 16
        GtGlideTexture* owner = nullptr;
        bool usable = false;            // does not cross a 2 MB boundary
        float usage = 0.0f;
        float size = 0.0f;              // B / 2^k
    };

    // blocks may be 0 (nothing fits): every allocation then fails.
    GtGlideTexturePool(int unit, uint32_t start, int blocks, uint32_t blockSize);
    // Clears the slot link of every texture still resident.
    ~GtGlideTexturePool();
    GtGlideTexturePool(const GtGlideTexturePool&) = delete;
    GtGlideTexturePool& operator=(const GtGlideTexturePool&) = delete;

    // A slot of size class k (0 to 7) for a new owner, null when no slot or
    // block can take it. The evicted owners lose their slot links.
    Slot* Allocate(int sizeClass);
    // Inline: every triangle touches its textures' slots.
    void Touch(Slot* slot)
    {
        if (slot)
            slot->usage += 1.0f;
    }
    void Release(Slot* slot);
    void Age();

    int GetBlockCount() const { return blocks; }
    uint32_t GetBlockSize() const { return blockSize; }
    int GetBlockLevel(int block) const { return level[std::size_t(block)]; }
    Slot* GetSlot(int sizeClass, int index);

private:
    void Evict(Slot& slot);

    int unit;
    int blocks;
    uint32_t blockSize;
    std::vector<int> level;               // per block
    std::vector<Slot> slots[kLevels];     // level k: blocks x 2^k
};
