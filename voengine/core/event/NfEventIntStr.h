#pragma once
#include "voengine/core/event/NfEvent.h"

// An integer and a text of at most 63 characters.
class NfEventIntStr : public NfEvent {
public:
    static constexpr unsigned kLength = 85;

    NfEventIntStr(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    int32_t GetValue() const { return GetI32(17); }
    void SetValue(int32_t v) { SetI32(17, v); }
    static constexpr unsigned kTextSize = 64;
    const char* GetString() const { return GetText(21, kTextSize); }
    void SetString(const char* text) { SetText(21, kTextSize, text); }
};
static_assert(sizeof(NfEventIntStr) == sizeof(NfEvent), "a payload class adds no data members");
