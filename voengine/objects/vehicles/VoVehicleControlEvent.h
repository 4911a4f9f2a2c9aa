/*
 * Carries throttle, bank and pitch as three floats in an event of fixed length. A sender fills it
 * with SetControls; a receiver passes the incoming event through Take before reading it, because
 * the getters check neither length nor values. Take does not compare the event code, so the caller
 * must have matched kCode already.
 */
#pragma once
#include "voengine/core/event/NfEvent.h"

#include <cmath>

// The controls alone (code 0x1000001, 32 bytes): three reserved bytes, then
//
//   20 f32 throttle
//   24 f32 bank
//   28 f32 pitch
class VoVehicleControlEvent : public NfEvent {
public:
    static constexpr unsigned kLength = 32;
    static constexpr NFEVENT kCode = NFEVENT(EVENT_CUSTOM + 1);

    explicit VoVehicleControlEvent(unsigned target = 0) : NfEvent(target, kCode) { SetSize(kLength); }

    float GetThrottle() const { return GetF32(20); }
    float GetBank() const { return GetF32(24); }
    float GetPitch() const { return GetF32(28); }
    void SetControls(float throttle, float bank, float pitch)
    {
        SetF32(20, throttle);
        SetF32(24, bank);
        SetF32(28, pitch);
    }

    // Exactly this long with finite values, else null.
    static const VoVehicleControlEvent* Take(const NfEvent* e)
    {
        if (!e || e->GetSize() != int(kLength))
            return nullptr;
        // The cast relies on this class adding no data members, which the assert below enforces.
        const VoVehicleControlEvent* r = static_cast<const VoVehicleControlEvent*>(e);
        if (!std::isfinite(r->GetThrottle()) || !std::isfinite(r->GetBank()) || !std::isfinite(r->GetPitch()))
            return nullptr;
        return r;
    }
};
static_assert(sizeof(VoVehicleControlEvent) == sizeof(NfEvent), "a payload class adds no data members");
static_assert(VoVehicleControlEvent::kLength == 28 + 4, "the pitch ends the record");
