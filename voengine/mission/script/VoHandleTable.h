#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// Hands out 32-bit handles for objects that script cells and code words
// refer to (strings, processes, threads, triggers). A handle is a slot index
// in the low kIndexBits and the slot's generation above it; a slot that is
// freed and used again gets the next generation, so a handle kept after its
// object went resolves to null instead of to whatever took the slot. Freed
// slots are reused oldest first, which keeps a stale handle stale for as
// long as possible. Handle 0 is null.
template <class T> class VoHandleTable {
public:
    static constexpr int kIndexBits = 22;
    static constexpr uint32_t kMaxSlots = (1u << kIndexBits) - 1;

    VoHandleTable() : m_slots(1), m_freeHead(0), m_freeTail(0), m_count(0) {}
    VoHandleTable(const VoHandleTable&) = delete;
    VoHandleTable& operator=(const VoHandleTable&) = delete;

    // A handle for item; 0 when the table is full.
    uint32_t Add(T* item)
    {
        assert(item);
        uint32_t index = m_freeHead;
        if (index) {
            m_freeHead = m_slots[index].nextFree;
            if (!m_freeHead)
                m_freeTail = 0;
        } else {
            if (m_slots.size() > kMaxSlots)
                return 0;
            index = static_cast<uint32_t>(m_slots.size());
            m_slots.push_back(Slot{nullptr, 0, 0});
        }
        Slot& slot = m_slots[index];
        slot.item = item;
        slot.nextFree = 0;
        ++m_count;
        return slot.generation << kIndexBits | index;
    }

    // The item of a live handle; null for 0 and for a stale handle.
    T* Get(uint32_t handle) const
    {
        const uint32_t index = handle & kMaxSlots;
        if (index >= m_slots.size())
            return nullptr;
        const Slot& slot = m_slots[index];
        return slot.generation == handle >> kIndexBits ? slot.item : nullptr;
    }

    // Frees the handle's slot; nothing for 0 or a stale handle.
    void Remove(uint32_t handle)
    {
        if (!Get(handle))
            return;
        const uint32_t index = handle & kMaxSlots;
        Slot& slot = m_slots[index];
        slot.item = nullptr;
        slot.generation = (slot.generation + 1) & (0xffffffffu >> kIndexBits);
        slot.nextFree = 0;
        if (m_freeTail)
            m_slots[m_freeTail].nextFree = index;
        else
            m_freeHead = index;
        m_freeTail = index;
        --m_count;
    }

    // Live handles.
    size_t GetCount() const { return m_count; }

    // Calls f(item) for every live item, in slot order.
    template <class F> void ForEach(F f) const
    {
        for (size_t i = 1; i < m_slots.size(); ++i)
            if (m_slots[i].item)
                f(m_slots[i].item);
    }

private:
    struct Slot {
        T* item;
        uint32_t generation;
        uint32_t nextFree;
    };
    std::vector<Slot> m_slots;
    uint32_t m_freeHead;
    uint32_t m_freeTail;
    size_t m_count;
};
