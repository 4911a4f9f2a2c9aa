#pragma once
#include <cstdint>

class NfEvent;
class NfMain;
class NfTypeInstance;

// Who an effect's values come from. On the hosting peer an event a client
// sent carries the client's player id in its sender byte; effects made by a
// client live on that client's id heap.
namespace fxpeer {

// The id of the other player that sent the event to this host; 0 for
// events of this peer and on a client.
unsigned SenderPeer(NfMain* main, const NfEvent* event);
// The id of the other player whose id heap holds the instance, on the
// host; 0 for this peer's instances and on a client.
unsigned OwnerPeer(NfMain* main, const NfTypeInstance* instance);
// creator when it names an actor of the peer's own id heap, else 0.
uint32_t PeerCreator(NfMain* main, unsigned peer, uint32_t creator);

} // namespace fxpeer
