#pragma once
#include "voengine/core/event/NfEvent.h"

// A text of at most 255 characters.
class NfEventString256 : public NfEvent {
public:
    static constexpr unsigned kLength = 273;

    NfEventString256(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    static constexpr unsigned kTextSize = 256;
    const char* GetString() const { return GetText(17, kTextSize); }
    void SetString(const char* text) { SetText(17, kTextSize, text); }
};
static_assert(sizeof(NfEventString256) == sizeof(NfEvent), "a payload class adds no data members");
