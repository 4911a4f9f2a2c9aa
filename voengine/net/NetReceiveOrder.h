#pragma once
#include "voengine/net/NetProtocol.h"

#include <cstdint>
#include <set>
#include <vector>

// The receiving side of one peer's reliable stream: the next number to
// deliver and the numbers queued ahead of it. Numbers compare as serial
// numbers, so the stream survives the wrap at 2^32.
//
// Only messages less than a send window ahead of the next one to deliver
// are acknowledged when they arrive; later ones are queued but their
// acknowledgement waits until the game has taken enough to bring them
// within that window. A sender never has more than a send window beyond
// its oldest unacknowledged message, so it never sends beyond the receive
// window however long the game takes between its polls, and it learns at
// once when the game catches up.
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

    // Whether an accepted or duplicate message is acknowledged now: always
    // when it was delivered before (its acknowledgement was lost), not while
    // its acknowledgement waits (see Hold).
    bool AcknowledgesNow(uint32_t number) const
    {
        return IsBelow(number) || (number - m_expected < kNetSendWindow && !m_deferred.count(number));
    }

    // A packet with this number was queued; unless AcknowledgesNow, its
    // acknowledgement waits until the stream has moved on.
    void Hold(uint32_t number)
    {
        if (number - m_expected >= kNetSendWindow)
            m_deferred.insert(number);
        m_held.insert(number);
    }
    // A queued packet with this number was dropped.
    void Forget(uint32_t number)
    {
        m_held.erase(number);
        m_deferred.erase(number);
    }
    // The expected packet was taken from the queue; a waiting
    // acknowledgement that is now within the send window becomes due.
    void Advance()
    {
        m_held.erase(m_expected++);
        const uint32_t reached = m_expected + kNetSendWindow - 1;
        if (m_deferred.erase(reached))
            m_due.push_back(reached);
    }
    // The acknowledgements that became due since the last call.
    void TakeDue(std::vector<uint32_t>* numbers)
    {
        numbers->insert(numbers->end(), m_due.begin(), m_due.end());
        m_due.clear();
    }
    void Reset(uint32_t expected)
    {
        m_expected = expected;
        m_held.clear();
        m_deferred.clear();
        m_due.clear();
    }

private:
    uint32_t m_expected;
    std::set<uint32_t> m_held;
    std::set<uint32_t> m_deferred;
    std::vector<uint32_t> m_due;
};
