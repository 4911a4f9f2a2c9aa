#pragma once
#include "voengine/core/event/NfEvent.h"

// A type name of at most 63 characters and its network type id.
class NfEventType : public NfEvent {
public:
    static constexpr unsigned kLength = 85;

    NfEventType(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    static constexpr unsigned kTextSize = 64;
    const char* GetName() const { return GetText(17, kTextSize); }
    void SetName(const char* text) { SetText(17, kTextSize, text); }
    int32_t GetTypeID() const { return GetI32(81); }
    void SetTypeID(int32_t v) { SetI32(81, v); }
};
static_assert(sizeof(NfEventType) == sizeof(NfEvent), "a payload class adds no data members");
