/*
 * Gives names to the fields of a mailbox's record: each getter and setter works on a fixed byte
 * offset inside the event's own data, so the class holds nothing itself. A sender fills the fields
 * and sets the serial through the base class. A receiver goes through Take, which returns the same
 * event seen as this class, or null.
 */
#pragma once
#include "voengine/objects/scenery/placed/IaStateRecord.h"

// A mailbox's state, 48 bytes:
//   20 u32 serial   24 f32 lid angle   28 f32 angular speed
//   32 f32 flag angle   36 f32 timer
//   40 flag lowering   41 flag raising   42 swinging   43 closing
//   44 mission told   45 closed   46-47 reserved
class IaMailboxStateEvent : public IaStateRecord {
public:
    static constexpr unsigned kLength = 48;
    explicit IaMailboxStateEvent(unsigned target = 0) : IaStateRecord(target, kLength) {}

    float GetLidAngle() const { return Float(24); }
    void SetLidAngle(float v) { SetFloat(24, v); }
    float GetAngularSpeed() const { return Float(28); }
    void SetAngularSpeed(float v) { SetFloat(28, v); }
    float GetFlagAngle() const { return Float(32); }
    void SetFlagAngle(float v) { SetFloat(32, v); }
    float GetTimer() const { return Float(36); }
    void SetTimer(float v) { SetFloat(36, v); }
    bool IsFlagLowering() const { return Flag(40); }
    bool IsFlagRaising() const { return Flag(41); }
    bool IsSwinging() const { return Flag(42); }
    bool IsClosing() const { return Flag(43); }
    bool IsMissionTold() const { return Flag(44); }
    bool IsClosed() const { return Flag(45); }
    void SetFlags(bool lowering, bool raising, bool swinging, bool closing, bool told, bool closed)
    {
        SetFlag(40, lowering);
        SetFlag(41, raising);
        SetFlag(42, swinging);
        SetFlag(43, closing);
        SetFlag(44, told);
        SetFlag(45, closed);
    }
    // The 4 covers the floats at 24, 28, 32 and 36, so NaN or infinity in one of them refuses the
    // record. The flag bytes are not checked: any nonzero value reads as true.
    static const IaMailboxStateEvent* Take(const NfEvent* e) { return TakeAs<IaMailboxStateEvent>(e, 4); }
};
static_assert(sizeof(IaMailboxStateEvent) == sizeof(NfEvent), "a payload class adds no data members");
