#pragma once
#include "voengine/core/event/NfEvent.h"

// One point or vector.
class NfEventCoord3d : public NfEvent {
public:
    static constexpr unsigned kLength = 29;

    NfEventCoord3d(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    EkCoord3d GetValue() const { return GetCoord(17); }
    void SetValue(const EkCoord3d& v) { SetCoord(17, v); }
};
static_assert(sizeof(NfEventCoord3d) == sizeof(NfEvent), "a payload class adds no data members");
