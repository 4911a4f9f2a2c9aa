#pragma once
#include "voengine/net/NetPacket.h"
#include "voengine/net/NetReceiveOrder.h"

#include <cstddef>
#include <list>

// A transport's incoming queue. Unreliable messages (and local notices) are
// taken in arrival order; reliable ones strictly in their peer's number
// order, skipping over any that must wait. The owner's lock guards it.
class NetInbox {
public:
    void Push(NetPacket packet) { m_packets.push_back(std::move(packet)); }
    void PushFront(NetPacket packet) { m_packets.push_front(std::move(packet)); }

    // Takes the next deliverable packet. orderOf(connection) gives the
    // peer's NetReceiveOrder, or null when the peer is gone: its reliable
    // packets that were not released are dropped then, as are duplicates.
    // A reliable packet of type 0 only moves the order on.
    template <typename OrderOf> bool Take(OrderOf orderOf, NetPacket* out)
    {
        for (auto it = m_packets.begin(); it != m_packets.end();) {
            if (it->released && it->type == 0) {
                it = m_packets.erase(it);
                continue;
            }
            if (!it->reliable || it->released)
                return TakeAt(it, out);
            NetReceiveOrder* order = orderOf(it->connection);
            if (!order) {
                it = m_packets.erase(it);
                continue;
            }
            if (order->IsBelow(it->number)) {
                order->Forget(it->number);
                it = m_packets.erase(it);
                continue;
            }
            if (it->number != order->Expected()) {
                ++it;
                continue;
            }
            order->Advance();
            if (it->type == 0) {
                // Packets passed over before may be next now.
                m_packets.erase(it);
                it = m_packets.begin();
                continue;
            }
            return TakeAt(it, out);
        }
        return false;
    }

    // The peer is going: its reliable packets that are next in order become
    // deliverable as they stand in the queue; the others can never be
    // delivered in order and are dropped.
    void Release(int32_t connection, NetReceiveOrder& order);

    // True while any packet of that connection waits.
    bool Holds(int32_t connection) const;
    size_t Size() const { return m_packets.size(); }
    void Clear() { m_packets.clear(); }

private:
    bool TakeAt(std::list<NetPacket>::iterator it, NetPacket* out)
    {
        *out = std::move(*it);
        m_packets.erase(it);
        return true;
    }

    std::list<NetPacket> m_packets;
};
