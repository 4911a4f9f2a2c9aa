#pragma once
#include "voengine/core/event/NfEvent.h"
#include "ek/scene/math/EkAxisRot.h"

// Euler angles in radians and their order.
class NfEventAxisRotation : public NfEvent {
public:
    static constexpr unsigned kLength = 33;

    NfEventAxisRotation(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    EkAxisRot GetRotation() const
    {
        EkAxisRot r;
        r.x = GetF32(17);
        r.y = GetF32(21);
        r.z = GetF32(25);
        r.order = GetI32(29);
        return r;
    }
    void SetRotation(const EkAxisRot& r)
    {
        SetF32(17, r.x);
        SetF32(21, r.y);
        SetF32(25, r.z);
        SetI32(29, r.order);
    }
};
static_assert(sizeof(NfEventAxisRotation) == sizeof(NfEvent), "a payload class adds no data members");
