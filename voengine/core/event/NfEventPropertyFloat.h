#pragma once
#include "voengine/core/event/NfEvent.h"

// A property number and a float value.
class NfEventPropertyFloat : public NfEvent {
public:
    static constexpr unsigned kLength = 25;

    NfEventPropertyFloat(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    int32_t GetProperty() const { return GetI32(17); }
    void SetProperty(int32_t v) { SetI32(17, v); }
    float GetValue() const { return GetF32(21); }
    void SetValue(float v) { SetF32(21, v); }
};
static_assert(sizeof(NfEventPropertyFloat) == sizeof(NfEvent), "a payload class adds no data members");
