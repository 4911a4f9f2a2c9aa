/*
 * Carries one text of medium length in a fixed-size record.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// A text of at most 127 characters.
class NfEventString128 : public NfEventPayload<NfPayload::kString128> {
public:
    enum Field : unsigned { kText };

    // NfEventLayout's table lists no code with this shape, so checking the length falls to the
    // receiver.
    NfEventString128(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    static constexpr unsigned kTextSize = SizeOf<kText>();
    const char* GetString() const { return Get<kText>(); }
    void SetString(const char* text) { Set<kText>(text); }
};
static_assert(sizeof(NfEventString128) == sizeof(NfEvent), "a payload class adds no data members");
