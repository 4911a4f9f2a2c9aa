/*
 * Gives names to the bytes of a door's state record, so that sender and receiver share one layout.
 * The sender fills it through the setters, and the receiver gets a typed view from Take, or null.
 */
#pragma once
#include "voengine/objects/scenery/placed/IaStateRecord.h"

// A door's state, 36 bytes:
//   20 u32 serial   24 f32 current angle (radians)   28 f32 step
//   32 opening   33 closing   34 open   35 closed
class IaDoorStateEvent : public IaStateRecord {
public:
    // The last flag sits at byte 35, so the record ends at 36; a new field must raise this.
    static constexpr unsigned kLength = 36;
    explicit IaDoorStateEvent(unsigned target = 0) : IaStateRecord(target, kLength) {}

    float GetAngle() const { return Float(24); }
    void SetAngle(float v) { SetFloat(24, v); }
    float GetStep() const { return Float(28); }
    void SetStep(float v) { SetFloat(28, v); }
    bool IsOpening() const { return Flag(32); }
    bool IsClosing() const { return Flag(33); }
    bool IsOpen() const { return Flag(34); }
    bool IsClosed() const { return Flag(35); }
    void SetFlags(bool opening, bool closing, bool open, bool closed)
    {
        SetFlag(32, opening);
        SetFlag(33, closing);
        SetFlag(34, open);
        SetFlag(35, closed);
    }
    // The 2 matches the two floats, angle and step.
    static const IaDoorStateEvent* Take(const NfEvent* e) { return TakeAs<IaDoorStateEvent>(e, 2); }
};
static_assert(sizeof(IaDoorStateEvent) == sizeof(NfEvent), "a payload class adds no data members");
