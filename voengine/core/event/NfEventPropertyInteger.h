/*
 * Sends a whole-number value for a numbered property.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// A property number and an integer value.
class NfEventPropertyInteger : public NfEventPayload<NfPayload::kPropertyInteger> {
public:
    // With two integers the compiler cannot notice a swap: property 3 set to 7 would arrive as
    // property 7 set to 3.
    enum Field : unsigned { kProperty, kValue };

    NfEventPropertyInteger(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    int32_t GetProperty() const { return Get<kProperty>(); }
    void SetProperty(int32_t v) { Set<kProperty>(v); }
    int32_t GetValue() const { return Get<kValue>(); }
    void SetValue(int32_t v) { Set<kValue>(v); }
};
static_assert(sizeof(NfEventPropertyInteger) == sizeof(NfEvent), "a payload class adds no data members");
