#pragma once
#include "voengine/core/event/NfEvent.h"

// A network type id and an object id (EVENT_CREATETYPEINSTANCE).
class NfEventTypeInstance : public NfEvent {
public:
    static constexpr unsigned kLength = 25;

    NfEventTypeInstance(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    int32_t GetTypeID() const { return GetI32(17); }
    void SetTypeID(int32_t v) { SetI32(17, v); }
    uint32_t GetUID() const { return GetU32(21); }
    void SetUID(uint32_t v) { SetU32(21, v); }
};
static_assert(sizeof(NfEventTypeInstance) == sizeof(NfEvent), "a payload class adds no data members");
