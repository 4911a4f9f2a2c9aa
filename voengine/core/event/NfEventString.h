/*
 * Carries one short text in a record of fixed length.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// A text of at most 63 characters.
class NfEventString : public NfEventPayload<NfPayload::kString> {
public:
    enum Field : unsigned { kText };

    // The base sets the full length here, so even a one-letter text starts with a record sized for
    // the whole field.
    NfEventString(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    static constexpr unsigned kTextSize = SizeOf<kText>();
    const char* GetString() const { return Get<kText>(); }
    void SetString(const char* text) { Set<kText>(text); }
};
static_assert(sizeof(NfEventString) == sizeof(NfEvent), "a payload class adds no data members");
