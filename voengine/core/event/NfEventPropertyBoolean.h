/*
 * Sends a yes-or-no value for a numbered property; both fields need setting, as the constructor
 * writes neither.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// A property number and a flag.
class NfEventPropertyBoolean : public NfEventPayload<NfPayload::kPropertyBoolean> {
public:
    enum Field : unsigned { kProperty, kValue };

    NfEventPropertyBoolean(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    // The number is stored as given, with no check here that it names a property holding a flag.
    int32_t GetProperty() const { return Get<kProperty>(); }
    void SetProperty(int32_t v) { Set<kProperty>(v); }
    bool GetValue() const { return Get<kValue>(); }
    void SetValue(bool v) { Set<kValue>(v); }
};
static_assert(sizeof(NfEventPropertyBoolean) == sizeof(NfEvent), "a payload class adds no data members");
