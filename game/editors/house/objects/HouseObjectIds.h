#pragma once
#include <cstdint>

// The object ids the house view gives scene nodes, so that a pick finds the
// placed or interactive object a node belongs to. One allocator serves both
// kinds, so no two objects of a world share an id. The first ids are
// 0x010B0000 + i x 0x10000 plus a common low part; after 245 of them the
// upper part would reach the top byte, so further ids go round the same
// upper parts with the next low part.
class HouseObjectIds {
public:
    static constexpr uint32_t kFirst = 0x010B0000u;
    static constexpr uint32_t kStep = 0x10000u;
    // Upper parts below 0x02000000.
    static constexpr uint32_t kRound = (0x02000000u - kFirst) / kStep;
    static constexpr uint32_t kCommonLow = 0x0E00u;
    // Low parts left above the common one.
    static constexpr uint32_t kRounds = 0x10000u - kCommonLow;

    // The id of the k-th object of a world (0 for none past the last).
    static uint32_t IdOf(uint32_t k);
    uint32_t Next() { return IdOf(m_next++); }
    void Reset() { m_next = 0; }
    uint32_t Count() const { return m_next; }

private:
    uint32_t m_next = 0;
};
