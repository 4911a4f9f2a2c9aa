#include "voengine/net/NetInbox.h"

void NetInbox::Release(int32_t connection, NetReceiveOrder& order)
{
    for (bool found = true; found;) {
        found = false;
        for (NetPacket& p : m_packets) {
            if (p.connection == connection && p.reliable && !p.released && p.number == order.Expected()) {
                p.released = true;
                order.Advance();
                found = true;
                break;
            }
        }
    }
    for (auto it = m_packets.begin(); it != m_packets.end();) {
        if (it->connection == connection && it->reliable && !it->released) {
            order.Forget(it->number);
            it = m_packets.erase(it);
        } else {
            ++it;
        }
    }
}

bool NetInbox::Holds(int32_t connection) const
{
    for (const NetPacket& p : m_packets)
        if (p.connection == connection)
            return true;
    return false;
}
