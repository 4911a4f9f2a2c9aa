#pragma once
#include "voengine/core/event/NfEvent.h"

// One float (effect settings, tallies); the same four bytes read as an
// integer through GetInteger.
class NfEventFloat : public NfEvent {
public:
    static constexpr unsigned kLength = 21;

    NfEventFloat(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    float GetValue() const { return GetF32(17); }
    void SetValue(float v) { SetF32(17, v); }
    int32_t GetInteger() const { return GetI32(17); }
    void SetInteger(int32_t v) { SetI32(17, v); }
};
static_assert(sizeof(NfEventFloat) == sizeof(NfEvent), "a payload class adds no data members");
