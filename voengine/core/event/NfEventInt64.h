#pragma once
#include "voengine/core/event/NfEvent.h"

// One signed 64-bit value: times and time steps in milliseconds.
class NfEventInt64 : public NfEvent {
public:
    static constexpr unsigned kLength = 25;

    NfEventInt64(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    int64_t GetValue() const { return GetI64(17); }
    void SetValue(int64_t v) { SetI64(17, v); }
};
static_assert(sizeof(NfEventInt64) == sizeof(NfEvent), "a payload class adds no data members");
