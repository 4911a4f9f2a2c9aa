#pragma once
#include "voengine/core/event/NfEventPayload.h"

// A player record to be made (EVENT_PLAYER_CREATE): the 32-bit handle of
// the host's server transport that reaches the player (meaningful on the
// host only), the player id and the connection id.
class NfEventPlayerClient : public NfEventPayload<NfPayload::kPlayerClient> {
public:
    enum Field : unsigned { kTransport, kPlayerID, kConnection };

    NfEventPlayerClient(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    uint32_t GetTransport() const { return Get<kTransport>(); }
    void SetTransport(uint32_t v) { Set<kTransport>(v); }
    int32_t GetPlayerID() const { return Get<kPlayerID>(); }
    void SetPlayerID(int32_t v) { Set<kPlayerID>(v); }
    int32_t GetConnection() const { return Get<kConnection>(); }
    void SetConnection(int32_t v) { Set<kConnection>(v); }
};
static_assert(sizeof(NfEventPlayerClient) == sizeof(NfEvent), "a payload class adds no data members");
