#pragma once
#include "voengine/net/NetProtocol.h"

#include <cstdint>
#include <set>

// The receiving side of one peer's reliable stream: the next number to
// deliver and the numbers queued ahead of it. Numbers compare as serial
// numbers, so the stream survives the wrap at 2^32.
class NetReceiveOrder {
public:
    enum class Verdict {
        Duplicate, // delivered before or already queued: acknowledge and drop
        Accept,    // new and within the window: acknowledge and queue
        Beyond     // too far ahead: drop without acknowledging
    };

    explicit NetReceiveOrder(uint32_t expected = 0) : m_expected(expected) {}

    Verdict Classify(uint32_t number) const
    {
        const uint32_t ahead = number - m_expected;
        if (static_cast<int32_t>(ahead) < 0 || m_held.count(number))
            return Verdict::Duplicate;
        return ahead < kNetReceiveWindow ? Verdict::Accept : Verdict::Beyond;
    }
    bool IsBelow(uint32_t number) const { return static_cast<int32_t>(number - m_expected) < 0; }
    uint32_t Expected() const { return m_expected; }

    // A packet with this number was queued.
    void Hold(uint32_t number) { m_held.insert(number); }
    // A queued packet with this number was dropped.
    void Forget(uint32_t number) { m_held.erase(number); }
    // The expected packet was taken from the queue.
    void Advance() { m_held.erase(m_expected++); }
    void Reset(uint32_t expected)
    {
        m_expected = expected;
        m_held.clear();
    }

private:
    uint32_t m_expected;
    std::set<uint32_t> m_held;
};
