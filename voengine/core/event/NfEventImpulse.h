#pragma once
#include "voengine/core/event/NfEvent.h"

// An impulse: the point it acts on and the impulse vector.
class NfEventImpulse : public NfEvent {
public:
    static constexpr unsigned kLength = 41;

    NfEventImpulse(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    EkCoord3d GetPoint() const { return GetCoord(17); }
    void SetPoint(const EkCoord3d& v) { SetCoord(17, v); }
    EkCoord3d GetImpulse() const { return GetCoord(29); }
    void SetImpulse(const EkCoord3d& v) { SetCoord(29, v); }
};
static_assert(sizeof(NfEventImpulse) == sizeof(NfEvent), "a payload class adds no data members");
