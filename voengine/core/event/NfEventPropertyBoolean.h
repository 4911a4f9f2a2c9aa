#pragma once
#include "voengine/core/event/NfEvent.h"

// A property number and a flag.
class NfEventPropertyBoolean : public NfEvent {
public:
    static constexpr unsigned kLength = 22;

    NfEventPropertyBoolean(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    int32_t GetProperty() const { return GetI32(17); }
    void SetProperty(int32_t v) { SetI32(17, v); }
    bool GetValue() const { return GetU8(21) != 0; }
    void SetValue(bool v) { SetU8(21, v ? 1 : 0); }
};
static_assert(sizeof(NfEventPropertyBoolean) == sizeof(NfEvent), "a payload class adds no data members");
