/*
 * Carries three floats as one field at byte 17, for a record of 29 bytes.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// One point or vector.
class NfEventCoord3d : public NfEventPayload<NfPayload::kCoord3d> {
public:
    enum Field : unsigned { kValue };

    NfEventCoord3d(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    // Returned by value, assembled from the record's bytes; changing the copy leaves the event
    // alone.
    EkCoord3d GetValue() const { return Get<kValue>(); }
    void SetValue(const EkCoord3d& v) { Set<kValue>(v); }
};
static_assert(sizeof(NfEventCoord3d) == sizeof(NfEvent), "a payload class adds no data members");
