/*
 * Carries three angles and an order value in a 33-byte record, converting to and from EkAxisRot
 * one field at a time.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"
#include "ek/scene/math/EkAxisRot.h"

// Euler angles in radians and their order.
class NfEventAxisRotation : public NfEventPayload<NfPayload::kAxisRotation> {
public:
    // Positions in the kAxisRotation shape: floats at 17, 21 and 25, the integer at 29.
    enum Field : unsigned { kX, kY, kZ, kOrder };

    NfEventAxisRotation(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    EkAxisRot GetRotation() const
    {
        EkAxisRot r;
        r.x = Get<kX>();
        r.y = Get<kY>();
        r.z = Get<kZ>();
        r.order = Get<kOrder>();
        return r;
    }
    // The order is stored unchecked, so a reader gets whatever the sender wrote.
    void SetRotation(const EkAxisRot& r)
    {
        Set<kX>(r.x);
        Set<kY>(r.y);
        Set<kZ>(r.z);
        Set<kOrder>(r.order);
    }
};
static_assert(sizeof(NfEventAxisRotation) == sizeof(NfEvent), "a payload class adds no data members");
