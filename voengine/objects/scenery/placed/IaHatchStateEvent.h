/*
 * Carries a hatch's motion state inside the bytes of an event. IaHatch::FillRecord writes it
 * through the setters and ApplyRecord reads it back through the getters, so each pair must keep to
 * the same offset.
 */
#pragma once
#include "voengine/objects/scenery/placed/IaStateRecord.h"

// A hatch's state, 40 bytes:
//   20 u32 serial   24 f32 angle   28 f32 angular speed   32 f32 slide time
//   36 passed   37 at rest   38 swinging   39 sliding
class IaHatchStateEvent : public IaStateRecord {
public:
    // Four 4-byte values from 20 and four flag bytes from 36 end at byte 39; another field needs a
    // larger length.
    static constexpr unsigned kLength = 40;
    explicit IaHatchStateEvent(unsigned target = 0) : IaStateRecord(target, kLength) {}

    float GetAngle() const { return Float(24); }
    void SetAngle(float v) { SetFloat(24, v); }
    float GetAngularSpeed() const { return Float(28); }
    void SetAngularSpeed(float v) { SetFloat(28, v); }
    float GetSlideTime() const { return Float(32); }
    void SetSlideTime(float v) { SetFloat(32, v); }
    bool IsPassed() const { return Flag(36); }
    bool IsAtRest() const { return Flag(37); }
    bool IsSwinging() const { return Flag(38); }
    bool IsSliding() const { return Flag(39); }
    void SetFlags(bool passed, bool atRest, bool swinging, bool sliding)
    {
        SetFlag(36, passed);
        SetFlag(37, atRest);
        SetFlag(38, swinging);
        SetFlag(39, sliding);
    }
    static const IaHatchStateEvent* Take(const NfEvent* e) { return TakeAs<IaHatchStateEvent>(e, 3); }
};
static_assert(sizeof(IaHatchStateEvent) == sizeof(NfEvent), "a payload class adds no data members");
