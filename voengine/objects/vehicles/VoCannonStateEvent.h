#pragma once
#include "voengine/core/event/NfEvent.h"

#include <cmath>
#include <initializer_list>

// One cannon's aim and fire (code 0x1000002, 36 bytes, addressed to its
// vehicle):
//
//   17 i8  cannon id
//   18 u8  firing (0 or 1)
//   19     reserved
//   20 f32 turn rate
//   24 f32 pitch rate
//   28 f32 pitch angle (about x)
//   32 f32 turn angle (about y)
class VoCannonStateEvent : public NfEvent {
public:
    static constexpr unsigned kLength = 36;
    static constexpr NFEVENT kCode = NFEVENT(EVENT_CUSTOM + 2);

    explicit VoCannonStateEvent(unsigned target = 0) : NfEvent(target, kCode) { SetSize(kLength); }

    signed char GetCannonID() const { return static_cast<signed char>(GetU8(17)); }
    void SetCannonID(signed char id) { SetU8(17, static_cast<uint8_t>(id)); }
    bool IsFiring() const { return GetU8(18) != 0; }
    void SetFiring(bool on) { SetU8(18, on ? 1 : 0); }
    float GetTurnRate() const { return GetF32(20); }
    float GetPitchRate() const { return GetF32(24); }
    float GetPitchAngle() const { return GetF32(28); }
    float GetTurnAngle() const { return GetF32(32); }
    void SetAim(float turnRate, float pitchRate, float pitchAngle, float turnAngle)
    {
        SetF32(20, turnRate);
        SetF32(24, pitchRate);
        SetF32(28, pitchAngle);
        SetF32(32, turnAngle);
    }

    // Exactly this long with finite values, else null.
    static const VoCannonStateEvent* Take(const NfEvent* e)
    {
        if (!e || e->GetSize() != int(kLength))
            return nullptr;
        const VoCannonStateEvent* r = static_cast<const VoCannonStateEvent*>(e);
        for (float v : {r->GetTurnRate(), r->GetPitchRate(), r->GetPitchAngle(), r->GetTurnAngle()})
            if (!std::isfinite(v))
                return nullptr;
        return r;
    }
};
static_assert(sizeof(VoCannonStateEvent) == sizeof(NfEvent), "a payload class adds no data members");
static_assert(NfEvent::kHeaderSize == 17, "the cannon id follows the header");
static_assert(VoCannonStateEvent::kLength == 32 + 4, "the turn angle ends the record");
