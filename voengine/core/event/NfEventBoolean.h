/*
 * Carries a single flag in the one byte after the header, which makes an 18-byte record.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// One flag (EVENT_ACTOR_KILL and the like).
class NfEventBoolean : public NfEventPayload<NfPayload::kBoolean> {
public:
    enum Field : unsigned { kValue };

    NfEventBoolean(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    // As returns null for a bare 17-byte record, before this could be read.
    bool GetValue() const { return Get<kValue>(); }
    void SetValue(bool v) { Set<kValue>(v); }
};
static_assert(sizeof(NfEventBoolean) == sizeof(NfEvent), "a payload class adds no data members");
