/*
 * Settles a departing peer's packets in the queue and tells whether any remain. Release marks the
 * packets that continue the stream, gathers them in number order, then erases the peer's other
 * reliable ones; its unreliable packets stay queued.
 */
#include "voengine/net/NetInbox.h"

#include <algorithm>
#include <vector>

void NetInbox::Release(int32_t connection, NetReceiveOrder& order)
{
    // The packets that continue the peer's stream, in number order.
    std::vector<std::list<NetPacket>::iterator> run;
    // Each match restarts the scan from the front, since the next number may sit earlier: with 5
    // expected and 7, 5, 6, 9 queued, the run is 5, 6, 7, and 9 is erased below.
    for (bool found = true; found;) {
        found = false;
        for (auto it = m_packets.begin(); it != m_packets.end(); ++it) {
            if (it->connection == connection && it->reliable && !it->released && it->number == order.Expected()) {
                it->released = true;
                run.push_back(it);
                order.Advance();
                found = true;
                break;
            }
        }
    }
    // They move together, in that order, to where the first of them waited.
    if (!run.empty()) {
        auto inRun = [&run](std::list<NetPacket>::iterator it) {
            return std::find(run.begin(), run.end(), it) != run.end();
        };
        auto anchor = m_packets.begin();
        while (!inRun(anchor))
            ++anchor;
        // The anchor must lie outside the run, whose nodes are about to move to another list; it
        // may be end().
        while (anchor != m_packets.end() && inRun(anchor))
            ++anchor;
        std::list<NetPacket> ordered;
        for (auto it : run)
            ordered.splice(ordered.end(), m_packets, it);
        m_packets.splice(anchor, ordered);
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
