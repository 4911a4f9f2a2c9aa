/*
 * Carries one long text in a fixed-size record.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// A text of at most 255 characters.
class NfEventString256 : public NfEventPayload<NfPayload::kString256> {
public:
    enum Field : unsigned { kText };

    NfEventString256(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    // Includes the terminating NUL, so a buffer of this many bytes holds the longest text, 255
    // characters, whole.
    static constexpr unsigned kTextSize = SizeOf<kText>();
    const char* GetString() const { return Get<kText>(); }
    void SetString(const char* text) { Set<kText>(text); }
};
static_assert(sizeof(NfEventString256) == sizeof(NfEvent), "a payload class adds no data members");
