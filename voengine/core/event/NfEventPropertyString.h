#pragma once
#include "voengine/core/event/NfEventPayload.h"

// A property number and a 32-bit handle of its text (texts do not travel
// as pointers).
class NfEventPropertyString : public NfEventPayload<NfPayload::kPropertyString> {
public:
    enum Field : unsigned { kProperty, kValue };

    NfEventPropertyString(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    int32_t GetProperty() const { return Get<kProperty>(); }
    void SetProperty(int32_t v) { Set<kProperty>(v); }
    uint32_t GetValue() const { return Get<kValue>(); }
    void SetValue(uint32_t v) { Set<kValue>(v); }
};
static_assert(sizeof(NfEventPropertyString) == sizeof(NfEvent), "a payload class adds no data members");
