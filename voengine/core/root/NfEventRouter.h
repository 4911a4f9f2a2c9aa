#pragma once

class NfEvent;
class NfMain;
class NfPlayer;
class NfServer;

// Delivers events. Locally, by the owner byte of the target
// (NfEventTarget.h): the root, the world container, the type database, the
// game server, the local player, the mission and the objects of the id
// heaps each take what is addressed to them, and an event for a receiver
// that does not exist (no game, no mission, an object since deleted) is
// dropped without a word. Remotely, through the game server: to the host,
// to one client or to every other peer. The event's own Process, Forward,
// Send and Save come here, so the value type knows nothing of the
// receivers.
class NfEventRouter {
public:
    explicit NfEventRouter(NfMain& main) : m_main(main) {}

    // Hands the event to the receiver its target names on this peer.
    void Deliver(NfEvent& event) const;
    // Appends the event to the root's record file while one is open; true
    // when none is open or the whole record was written.
    bool Record(const NfEvent& event) const;

    // To the host: processed here when this peer hosts. With hostSkips, a
    // host does nothing at all.
    static void ToServer(NfEvent& event, NfServer* server, bool reliable, bool hostSkips);
    static void ToClient(NfEvent& event, NfServer* server, NfPlayer* player, bool reliable);
    // To every other active peer; only the host does this.
    static void ToAll(NfEvent& event, NfServer* server, bool reliable);

private:
    NfMain& m_main;
};
