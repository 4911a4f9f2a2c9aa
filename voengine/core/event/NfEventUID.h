#pragma once
#include "voengine/core/event/NfEvent.h"

// One object id.
class NfEventUID : public NfEvent {
public:
    static constexpr unsigned kLength = 21;

    NfEventUID(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    uint32_t GetUID() const { return GetU32(17); }
    void SetUID(uint32_t v) { SetU32(17, v); }
};
static_assert(sizeof(NfEventUID) == sizeof(NfEvent), "a payload class adds no data members");
