#pragma once
#include "voengine/core/event/NfEvent.h"

// An amount of damage and the object id of its source.
class NfEventDamage : public NfEvent {
public:
    static constexpr unsigned kLength = 25;

    NfEventDamage(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    float GetDamage() const { return GetF32(17); }
    void SetDamage(float v) { SetF32(17, v); }
    uint32_t GetSourceUID() const { return GetU32(21); }
    void SetSourceUID(uint32_t v) { SetU32(21, v); }
};
static_assert(sizeof(NfEventDamage) == sizeof(NfEvent), "a payload class adds no data members");
