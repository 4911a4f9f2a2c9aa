#pragma once
#include "voengine/core/event/NfEvent.h"

// One flag (EVENT_ACTOR_KILL and the like).
class NfEventBoolean : public NfEvent {
public:
    static constexpr unsigned kLength = 18;

    NfEventBoolean(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    bool GetValue() const { return GetU8(17) != 0; }
    void SetValue(bool v) { SetU8(17, v ? 1 : 0); }
};
static_assert(sizeof(NfEventBoolean) == sizeof(NfEvent), "a payload class adds no data members");
