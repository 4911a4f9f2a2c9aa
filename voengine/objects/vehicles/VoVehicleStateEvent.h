#pragma once
#include "voengine/objects/VoBodyRecord.h"

#include <cmath>

// A vehicle's replicated state (EVENT_CUSTOM, 92 bytes): the body record
// (serial at 20, body from 24 to 80) and the controls the physics reads:
//
//   80 f32 throttle
//   84 f32 bank
//   88 f32 pitch
class VoVehicleStateEvent : public VoBodyRecord {
public:
    static constexpr unsigned kLength = 92;

    explicit VoVehicleStateEvent(unsigned target = 0) : VoBodyRecord(target, kLength) {}

    float GetThrottle() const { return GetF32(80); }
    float GetBank() const { return GetF32(84); }
    float GetPitch() const { return GetF32(88); }
    void SetControls(float throttle, float bank, float pitch)
    {
        SetF32(80, throttle);
        SetF32(84, bank);
        SetF32(88, pitch);
    }

    // The record as this class when it is exactly this long and every float
    // is finite; null otherwise (a record from a peer is never trusted).
    static const VoVehicleStateEvent* Take(const NfEvent* e)
    {
        if (!e || e->GetSize() != int(kLength))
            return nullptr;
        const VoVehicleStateEvent* r = static_cast<const VoVehicleStateEvent*>(e);
        if (!r->GetBodyState().IsSane() || !std::isfinite(r->GetThrottle()) || !std::isfinite(r->GetBank()) ||
            !std::isfinite(r->GetPitch()))
            return nullptr;
        return r;
    }
};
static_assert(sizeof(VoVehicleStateEvent) == sizeof(NfEvent), "a payload class adds no data members");
static_assert(VoVehicleStateEvent::kLength == VoBodyRecord::kBodyEnd + 3 * 4, "the three controls end the record");
