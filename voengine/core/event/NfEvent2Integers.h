#pragma once
#include "voengine/core/event/NfEvent.h"

// Two signed 32-bit values.
class NfEvent2Integers : public NfEvent {
public:
    static constexpr unsigned kLength = 25;

    NfEvent2Integers(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    int32_t GetFirst() const { return GetI32(17); }
    void SetFirst(int32_t v) { SetI32(17, v); }
    int32_t GetSecond() const { return GetI32(21); }
    void SetSecond(int32_t v) { SetI32(21, v); }
};
static_assert(sizeof(NfEvent2Integers) == sizeof(NfEvent), "a payload class adds no data members");
