#pragma once
#include "voengine/net/NetPacket.h"

#include <atomic>
#include <cstdint>

// A reliable message goes again before its resend interval once
// acknowledgements of messages sent after it have passed it: a datagram
// dropped from a burst (a full socket buffer on a clean loopback) or by a
// lossy line then costs a round trip, not a whole interval during which the
// send window stands still behind it. Acknowledgements of duplicates do not
// count (the acknowledged message must still be waiting), so a peer's
// repeated answers resend nothing.
constexpr uint8_t kNetFastResendAcks = 3;

// The order of a sender's transmissions, resends included: which of two
// messages of one peer went last.
class NetSendOrder {
public:
    void Stamp(NetPacket& packet) { packet.sendOrder = ++m_last; }

private:
    std::atomic<uint32_t> m_last{0};
};

// `acked` (still in `out`) has been acknowledged. Every waiting message of
// the same connection that went out before it counts the pass; those passed
// kNetFastResendAcks times are handed to `resend`, which sends and stamps
// them again. Held messages (beyond the window) have not gone yet.
template <class List, class Resend> void NetCountPassedAcks(List& out, const NetPacket& acked, Resend resend)
{
    for (NetPacket& packet : out) {
        if (&packet == &acked || packet.connection != acked.connection || packet.held ||
            static_cast<int32_t>(packet.sendOrder - acked.sendOrder) >= 0)
            continue;
        if (++packet.passed >= kNetFastResendAcks) {
            packet.passed = 0;
            resend(packet);
        }
    }
}
