#pragma once
#include "voengine/core/event/NfEvent.h"

// A property number and a 32-bit handle of its text (texts do not travel
// as pointers).
class NfEventPropertyString : public NfEvent {
public:
    static constexpr unsigned kLength = 25;

    NfEventPropertyString(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    int32_t GetProperty() const { return GetI32(17); }
    void SetProperty(int32_t v) { SetI32(17, v); }
    uint32_t GetValue() const { return GetU32(21); }
    void SetValue(uint32_t v) { SetU32(21, v); }
};
static_assert(sizeof(NfEventPropertyString) == sizeof(NfEvent), "a payload class adds no data members");
