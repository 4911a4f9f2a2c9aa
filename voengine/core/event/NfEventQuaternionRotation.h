/*
 * Carries a rotation as four separate floats, converted to and from a quaternion object here.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"
#include "ek/scene/math/EkQuaternion.h"

// A rotation quaternion (w, x, y, z); the identity from the constructor.
class NfEventQuaternionRotation : public NfEventPayload<NfPayload::kQuaternionRotation> {
public:
    enum Field : unsigned { kW, kX, kY, kZ };

    NfEventQuaternionRotation(unsigned target, NFEVENT type) : NfEventPayload(target, type)
    {
        // Four zeros would not be a rotation, so w starts at 1.
        SetRotation(EkQuaternion(1.0f, 0.0f, 0.0f, 0.0f));
    }

    EkQuaternion GetRotation() const { return EkQuaternion(Get<kW>(), Get<kX>(), Get<kY>(), Get<kZ>()); }
    // The parts are stored as given, without normalizing; a caller needing unit length must ensure
    // it beforehand.
    void SetRotation(const EkQuaternion& q)
    {
        Set<kW>(q.w);
        Set<kX>(q.x);
        Set<kY>(q.y);
        Set<kZ>(q.z);
    }
};
static_assert(sizeof(NfEventQuaternionRotation) == sizeof(NfEvent), "a payload class adds no data members");
