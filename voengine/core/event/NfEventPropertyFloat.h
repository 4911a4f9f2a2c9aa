/*
 * Sends a fractional value for a numbered property.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// A property number and a float value.
class NfEventPropertyFloat : public NfEventPayload<NfPayload::kPropertyFloat> {
public:
    // Keep the number first: swapped names would still compile through implicit conversion, and a
    // value of 0.75 would be stored as the integer 0.
    enum Field : unsigned { kProperty, kValue };

    NfEventPropertyFloat(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    int32_t GetProperty() const { return Get<kProperty>(); }
    void SetProperty(int32_t v) { Set<kProperty>(v); }
    float GetValue() const { return Get<kValue>(); }
    void SetValue(float v) { Set<kValue>(v); }
};
static_assert(sizeof(NfEventPropertyFloat) == sizeof(NfEvent), "a payload class adds no data members");
