#pragma once
#include "voengine/core/event/NfEvent.h"

// A property number and an integer value.
class NfEventPropertyInteger : public NfEvent {
public:
    static constexpr unsigned kLength = 25;

    NfEventPropertyInteger(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    int32_t GetProperty() const { return GetI32(17); }
    void SetProperty(int32_t v) { SetI32(17, v); }
    int32_t GetValue() const { return GetI32(21); }
    void SetValue(int32_t v) { SetI32(21, v); }
};
static_assert(sizeof(NfEventPropertyInteger) == sizeof(NfEvent), "a payload class adds no data members");
