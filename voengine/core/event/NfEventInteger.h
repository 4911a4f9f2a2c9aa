#pragma once
#include "voengine/core/event/NfEvent.h"

// One signed 32-bit value (player ids, teams, room ids); the same four
// bytes read as a float through GetFloat.
class NfEventInteger : public NfEvent {
public:
    static constexpr unsigned kLength = 21;

    NfEventInteger(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    int32_t GetValue() const { return GetI32(17); }
    void SetValue(int32_t v) { SetI32(17, v); }
    float GetFloat() const { return GetF32(17); }
    void SetFloat(float v) { SetF32(17, v); }
};
static_assert(sizeof(NfEventInteger) == sizeof(NfEvent), "a payload class adds no data members");
