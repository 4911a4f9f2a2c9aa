/*
 * Pairs a number with a short text in one fixed-length record.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// An integer and a text of at most 63 characters.
class NfEventIntStr : public NfEventPayload<NfPayload::kIntStr> {
public:
    enum Field : unsigned { kValue, kText };

    NfEventIntStr(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    int32_t GetValue() const { return Get<kValue>(); }
    void SetValue(int32_t v) { Set<kValue>(v); }
    // Bytes in the text field with its terminating NUL, hence one more than the longest text;
    // taken from the shape so the two cannot drift apart.
    static constexpr unsigned kTextSize = SizeOf<kText>();
    const char* GetString() const { return Get<kText>(); }
    void SetString(const char* text) { Set<kText>(text); }
};
static_assert(sizeof(NfEventIntStr) == sizeof(NfEvent), "a payload class adds no data members");
