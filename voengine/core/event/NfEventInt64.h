#pragma once
#include "voengine/core/event/NfEventPayload.h"

// One signed 64-bit value: times and time steps in milliseconds.
class NfEventInt64 : public NfEventPayload<NfPayload::kInt64> {
public:
    enum Field : unsigned { kValue };

    NfEventInt64(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    int64_t GetValue() const { return Get<kValue>(); }
    void SetValue(int64_t v) { Set<kValue>(v); }
};
static_assert(sizeof(NfEventInt64) == sizeof(NfEvent), "a payload class adds no data members");
