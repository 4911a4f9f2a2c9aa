/*
 * Carries a vector at byte 17 and an integer at byte 29, in a 33-byte record.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// A force vector and a 32-bit value, laid out as NfEventPosition.
class NfEventForce : public NfEventPayload<NfPayload::kForce> {
public:
    // The vector counts as one field, so kInteger is index 1 although it starts 12 bytes further
    // on.
    enum Field : unsigned { kForce, kInteger };

    NfEventForce(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    EkCoord3d GetForce() const { return Get<kForce>(); }
    void SetForce(const EkCoord3d& v) { Set<kForce>(v); }
    int32_t GetInteger() const { return Get<kInteger>(); }
    void SetInteger(int32_t v) { Set<kInteger>(v); }
};
static_assert(sizeof(NfEventForce) == sizeof(NfEvent), "a payload class adds no data members");
