/*
 * Names the bytes of an elevator's state record for both ends of a transfer. FillRecord in the
 * elevator writes through the setters and ApplyRecord reads the same offsets back, so an offset
 * must change in getter and setter together. The floats come first and the one-byte flags after
 * them.
 */
#pragma once
#include "voengine/objects/scenery/placed/IaStateRecord.h"

// An elevator's state, 48 bytes:
//   20 u32 serial   24 f32 lever angle   28 f32 cabin height
//   32 f32 cabin speed   36 f32 timer
//   40 lever pulling   41 lever returning   42 falling   43 rising
//   44 landed   45 ready   46-47 reserved
class IaElevatorStateEvent : public IaStateRecord {
public:
    // The last flag is at byte 45; the two reserved bytes bring the length to 48.
    static constexpr unsigned kLength = 48;
    explicit IaElevatorStateEvent(unsigned target = 0) : IaStateRecord(target, kLength) {}

    float GetLeverAngle() const { return Float(24); }
    void SetLeverAngle(float v) { SetFloat(24, v); }
    float GetHeight() const { return Float(28); }
    void SetHeight(float v) { SetFloat(28, v); }
    float GetSpeed() const { return Float(32); }
    void SetSpeed(float v) { SetFloat(32, v); }
    float GetTimer() const { return Float(36); }
    void SetTimer(float v) { SetFloat(36, v); }
    bool IsPulling() const { return Flag(40); }
    bool IsReturning() const { return Flag(41); }
    bool IsFalling() const { return Flag(42); }
    bool IsRising() const { return Flag(43); }
    bool IsLanded() const { return Flag(44); }
    bool IsReady() const { return Flag(45); }
    // Six bools in a row are easily swapped, so callers must keep to this order.
    void SetFlags(bool pulling, bool returning, bool falling, bool rising, bool landed, bool ready)
    {
        SetFlag(40, pulling);
        SetFlag(41, returning);
        SetFlag(42, falling);
        SetFlag(43, rising);
        SetFlag(44, landed);
        SetFlag(45, ready);
    }
    // The 4 matches the four floats at 24 to 36.
    static const IaElevatorStateEvent* Take(const NfEvent* e) { return TakeAs<IaElevatorStateEvent>(e, 4); }
};
static_assert(sizeof(IaElevatorStateEvent) == sizeof(NfEvent), "a payload class adds no data members");
