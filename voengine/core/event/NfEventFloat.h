#pragma once
#include "voengine/core/event/NfEventPayload.h"

// One float (effect settings, tallies); the same four bytes read as an
// integer through GetInteger.
class NfEventFloat : public NfEventPayload<NfPayload::kFloat> {
public:
    enum Field : unsigned { kValue };

    NfEventFloat(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    float GetValue() const { return Get<kValue>(); }
    void SetValue(float v) { Set<kValue>(v); }
    int32_t GetInteger() const { return GetI32(OffsetOf<kValue>()); }
    void SetInteger(int32_t v) { SetI32(OffsetOf<kValue>(), v); }
};
static_assert(sizeof(NfEventFloat) == sizeof(NfEvent), "a payload class adds no data members");
