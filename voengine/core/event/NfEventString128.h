#pragma once
#include "voengine/core/event/NfEvent.h"

// A text of at most 127 characters.
class NfEventString128 : public NfEvent {
public:
    static constexpr unsigned kLength = 145;

    NfEventString128(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    static constexpr unsigned kTextSize = 128;
    const char* GetString() const { return GetText(17, kTextSize); }
    void SetString(const char* text) { SetText(17, kTextSize, text); }
};
static_assert(sizeof(NfEventString128) == sizeof(NfEvent), "a payload class adds no data members");
