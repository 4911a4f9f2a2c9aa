/*
 * Pairs a float at byte 17 with an object id at byte 21, in a 25-byte record.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// An amount of damage and the object id of its source.
class NfEventDamage : public NfEventPayload<NfPayload::kDamage> {
public:
    enum Field : unsigned { kDamage, kSourceUID };

    NfEventDamage(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    float GetDamage() const { return Get<kDamage>(); }
    void SetDamage(float v) { Set<kDamage>(v); }
    // The top byte is the owner's id; 0 means no source, which NfEventGate accepts from a client.
    uint32_t GetSourceUID() const { return Get<kSourceUID>(); }
    void SetSourceUID(uint32_t v) { Set<kSourceUID>(v); }
};
static_assert(sizeof(NfEventDamage) == sizeof(NfEvent), "a payload class adds no data members");
