#pragma once
#include "voengine/core/event/NfEvent.h"

// A player record to be made (EVENT_PLAYER_CREATE): the 32-bit handle of
// the host's server transport that reaches the player (meaningful on the
// host only), the player id and the connection id.
class NfEventPlayerClient : public NfEvent {
public:
    static constexpr unsigned kLength = 29;

    NfEventPlayerClient(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    uint32_t GetTransport() const { return GetU32(17); }
    void SetTransport(uint32_t v) { SetU32(17, v); }
    int32_t GetPlayerID() const { return GetI32(21); }
    void SetPlayerID(int32_t v) { SetI32(21, v); }
    int32_t GetConnection() const { return GetI32(25); }
    void SetConnection(int32_t v) { SetI32(25, v); }
};
static_assert(sizeof(NfEventPlayerClient) == sizeof(NfEvent), "a payload class adds no data members");
