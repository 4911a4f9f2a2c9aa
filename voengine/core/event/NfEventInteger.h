#pragma once
#include "voengine/core/event/NfEventPayload.h"

// One signed 32-bit value (player ids, teams, room ids); the same four
// bytes read as a float through GetFloat.
class NfEventInteger : public NfEventPayload<NfPayload::kInteger> {
public:
    enum Field : unsigned { kValue };

    NfEventInteger(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    int32_t GetValue() const { return Get<kValue>(); }
    void SetValue(int32_t v) { Set<kValue>(v); }
    float GetFloat() const { return GetF32(OffsetOf<kValue>()); }
    void SetFloat(float v) { SetF32(OffsetOf<kValue>(), v); }
};
static_assert(sizeof(NfEventInteger) == sizeof(NfEvent), "a payload class adds no data members");
