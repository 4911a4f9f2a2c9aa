#pragma once
#include "voengine/core/event/NfEvent.h"

// A force vector and a 32-bit value, laid out as NfEventPosition.
class NfEventForce : public NfEvent {
public:
    static constexpr unsigned kLength = 33;

    NfEventForce(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    EkCoord3d GetForce() const { return GetCoord(17); }
    void SetForce(const EkCoord3d& v) { SetCoord(17, v); }
    int32_t GetInteger() const { return GetI32(29); }
    void SetInteger(int32_t v) { SetI32(29, v); }
};
static_assert(sizeof(NfEventForce) == sizeof(NfEvent), "a payload class adds no data members");
