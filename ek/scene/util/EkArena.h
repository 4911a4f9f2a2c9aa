#pragma once
#include <cassert>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Records that all die at the same moment (those of one frame) taken from
// blocks by moving a mark: making one costs a few instructions, and Reset
// drops them all at once. The blocks stay for the next round, so the arena
// grows to the largest round and then takes nothing more from the heap.
// Records are never destroyed: only trivially destructible types are made.
class EkArena {
public:
    explicit EkArena(size_t blockBytes = 16384) : blockSize(blockBytes) {}
    EkArena(const EkArena&) = delete;
    EkArena& operator=(const EkArena&) = delete;

    template <class T, class... Args> T* Make(Args&&... args)
    {
        static_assert(std::is_trivially_destructible<T>::value, "arena records are never destroyed");
        static_assert(alignof(T) <= alignof(std::max_align_t), "blocks are aligned for any scalar");
        return new (Take(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    }

    // Room for n records of a plain type in a row, left unset; null for none
    // or when they would not fit in one block.
    template <class T> T* MakeArray(size_t n)
    {
        static_assert(std::is_trivial<T>::value, "arrays are left unset and never destroyed");
        static_assert(alignof(T) <= alignof(std::max_align_t), "blocks are aligned for any scalar");
        if (n == 0 || n > blockSize / sizeof(T))
            return nullptr;
        return static_cast<T*>(Take(n * sizeof(T), alignof(T)));
    }

    // Every record made so far is gone; their memory is handed out again.
    void Reset()
    {
        block = 0;
        mark = 0;
        used = 0;
    }

    // Bytes handed out since the last Reset (alignment padding included).
    size_t Used() const { return used; }
    // Blocks taken from the heap since the arena was made.
    size_t Blocks() const { return blocks.size(); }

private:
    void* Take(size_t size, size_t align)
    {
        assert(size <= blockSize);
        size_t at = (mark + align - 1) & ~(align - 1);
        if (block == blocks.size() || at + size > blockSize) {
            if (block < blocks.size())
                ++block;
            if (block == blocks.size())
                blocks.emplace_back(new std::max_align_t[(blockSize + sizeof(std::max_align_t) - 1) /
                                                         sizeof(std::max_align_t)]);
            mark = at = 0;
        }
        used += at + size - mark;
        mark = at + size;
        return reinterpret_cast<unsigned char*>(blocks[block].get()) + at;
    }

    size_t blockSize;
    std::vector<std::unique_ptr<std::max_align_t[]>> blocks;
    size_t block = 0; // the block the mark is in
    size_t mark = 0;  // bytes of that block handed out
    size_t used = 0;
};
