/*
 * Reads and writes the two vectors of an impulse event as fields of the record in the base event,
 * with no copy held here.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// An impulse: the point it acts on and the impulse vector.
class NfEventImpulse : public NfEventPayload<NfPayload::kImpulse> {
public:
    // Both fields are vectors, so swapping these names would still compile and silently exchange
    // point and impulse.
    enum Field : unsigned { kPoint, kImpulse };

    NfEventImpulse(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    EkCoord3d GetPoint() const { return Get<kPoint>(); }
    void SetPoint(const EkCoord3d& v) { Set<kPoint>(v); }
    EkCoord3d GetImpulse() const { return Get<kImpulse>(); }
    void SetImpulse(const EkCoord3d& v) { Set<kImpulse>(v); }
};
static_assert(sizeof(NfEventImpulse) == sizeof(NfEvent), "a payload class adds no data members");
