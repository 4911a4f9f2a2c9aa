#pragma once
#include "voengine/core/event/NfEvent.h"

// A text of at most 63 characters.
class NfEventString : public NfEvent {
public:
    static constexpr unsigned kLength = 81;

    NfEventString(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    static constexpr unsigned kTextSize = 64;
    const char* GetString() const { return GetText(17, kTextSize); }
    void SetString(const char* text) { SetText(17, kTextSize, text); }
};
static_assert(sizeof(NfEventString) == sizeof(NfEvent), "a payload class adds no data members");
