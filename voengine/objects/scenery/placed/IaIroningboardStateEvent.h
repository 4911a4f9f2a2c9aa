/*
 * Carries an ironing board's motion state inside the bytes of an event. IaIroningboard::FillRecord
 * writes it and ApplyRecord reads it, so a getter and its setter must share an offset.
 */
#pragma once
#include "voengine/objects/scenery/placed/IaStateRecord.h"

// An ironing board's state, 40 bytes:
//   20 u32 serial   24 f32 board angle   28 f32 angular speed   32 f32 timer
//   36 falling   37 rising   38 thud played   39 at rest
class IaIroningboardStateEvent : public IaStateRecord {
public:
    // The last flag sits at byte 39, so 40 bytes just hold the record.
    static constexpr unsigned kLength = 40;
    explicit IaIroningboardStateEvent(unsigned target = 0) : IaStateRecord(target, kLength) {}

    float GetAngle() const { return Float(24); }
    void SetAngle(float v) { SetFloat(24, v); }
    float GetAngularSpeed() const { return Float(28); }
    void SetAngularSpeed(float v) { SetFloat(28, v); }
    float GetTimer() const { return Float(32); }
    void SetTimer(float v) { SetFloat(32, v); }
    bool IsFalling() const { return Flag(36); }
    bool IsRising() const { return Flag(37); }
    bool IsThudPlayed() const { return Flag(38); }
    bool IsAtRest() const { return Flag(39); }
    // The flags follow each other as neighbouring bytes; the argument order here is the byte
    // order, and four bools in a row are easily swapped by a caller.
    void SetFlags(bool falling, bool rising, bool thud, bool atRest)
    {
        SetFlag(36, falling);
        SetFlag(37, rising);
        SetFlag(38, thud);
        SetFlag(39, atRest);
    }
    static const IaIroningboardStateEvent* Take(const NfEvent* e) { return TakeAs<IaIroningboardStateEvent>(e, 3); }
};
static_assert(sizeof(IaIroningboardStateEvent) == sizeof(NfEvent), "a payload class adds no data members");
