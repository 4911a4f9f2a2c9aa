#pragma once
#include <cstdint>
#include <vector>

// A stack of (value, cells) pairs that also counts cells: depth is the sum
// of the cells of the pairs on it, maximum the largest depth reached since
// the last reset. The compiler keeps the types of the values its code holds
// on a thread's value stack here (their depth gives the stack size an event
// needs) and the starts of enclosing loops.
class VocCountedStack {
public:
    void Push(uint32_t value, int cells)
    {
        m_items.push_back(Item{value, cells});
        m_depth += cells;
        if (m_depth > m_maximum)
            m_maximum = m_depth;
    }
    // The top value, removed; 0 when empty.
    uint32_t Pop()
    {
        if (m_items.empty())
            return 0;
        const Item top = m_items.back();
        m_items.pop_back();
        m_depth -= top.cells;
        return top.value;
    }
    // The top value; 0 when empty.
    uint32_t Peek() const { return m_items.empty() ? 0 : m_items.back().value; }
    void Reset()
    {
        m_items.clear();
        m_depth = 0;
        m_maximum = 0;
    }

    bool IsEmpty() const { return m_items.empty(); }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetDepth() const { return m_depth; }
    int GetMaximum() const { return m_maximum; }

private:
    struct Item {
        uint32_t value;
        int cells;
    };
    std::vector<Item> m_items;
    int m_depth = 0;
    int m_maximum = 0;
};
