/*
 * Views an event record as a single unsigned 32-bit object id, read and written through the
 * payload base without adding storage.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// One object id.
class NfEventUID : public NfEventPayload<NfPayload::kUID> {
public:
    enum Field : unsigned { kUID };

    NfEventUID(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    uint32_t GetUID() const { return Get<kUID>(); }
    void SetUID(uint32_t v) { Set<kUID>(v); }
};
static_assert(sizeof(NfEventUID) == sizeof(NfEvent), "a payload class adds no data members");
