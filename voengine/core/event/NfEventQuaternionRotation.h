#pragma once
#include "voengine/core/event/NfEvent.h"
#include "ek/scene/math/EkQuaternion.h"

// A rotation quaternion (w, x, y, z); the identity from the constructor.
class NfEventQuaternionRotation : public NfEvent {
public:
    static constexpr unsigned kLength = 33;

    NfEventQuaternionRotation(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
        SetRotation(EkQuaternion(1.0f, 0.0f, 0.0f, 0.0f));
    }

    EkQuaternion GetRotation() const { return EkQuaternion(GetF32(17), GetF32(21), GetF32(25), GetF32(29)); }
    void SetRotation(const EkQuaternion& q)
    {
        SetF32(17, q.w);
        SetF32(21, q.x);
        SetF32(25, q.y);
        SetF32(29, q.z);
    }
};
static_assert(sizeof(NfEventQuaternionRotation) == sizeof(NfEvent), "a payload class adds no data members");
