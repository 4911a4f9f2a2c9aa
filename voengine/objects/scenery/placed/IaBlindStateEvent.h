#pragma once
#include "voengine/objects/scenery/placed/IaStateRecord.h"

// A blind's state, 40 bytes. It carries a serial like every other record,
// so that a late unreliable record cannot move the shade back, and its
// speed per second, so that peers refreshing at other rates agree:
//   20 u32 serial   24 f32 shade height   28 f32 speed (travel per second)
//   32 f32 acceleration (per second squared)
//   36 opening   37 closing   38 open   39 closed
class IaBlindStateEvent : public IaStateRecord {
public:
    static constexpr unsigned kLength = 40;
    explicit IaBlindStateEvent(unsigned target = 0) : IaStateRecord(target, kLength) {}

    float GetHeight() const { return Float(24); }
    void SetHeight(float v) { SetFloat(24, v); }
    float GetSpeed() const { return Float(28); }
    void SetSpeed(float v) { SetFloat(28, v); }
    float GetAcceleration() const { return Float(32); }
    void SetAcceleration(float v) { SetFloat(32, v); }
    bool IsOpening() const { return Flag(36); }
    bool IsClosing() const { return Flag(37); }
    bool IsOpen() const { return Flag(38); }
    bool IsClosed() const { return Flag(39); }
    void SetFlags(bool opening, bool closing, bool open, bool closed)
    {
        SetFlag(36, opening);
        SetFlag(37, closing);
        SetFlag(38, open);
        SetFlag(39, closed);
    }
    static const IaBlindStateEvent* Take(const NfEvent* e) { return TakeAs<IaBlindStateEvent>(e, 3); }
};
static_assert(sizeof(IaBlindStateEvent) == sizeof(NfEvent), "a payload class adds no data members");
