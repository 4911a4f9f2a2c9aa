#pragma once
#include "voengine/core/event/NfEvent.h"

#include <cstdint>

// The bathtub's state as its owner sends it (EVENT_CUSTOM, little-endian):
//   0  17  event header
//  17   3  reserved
//  20   4  u32 serial (0 in the answer to a joining peer)
//  24   4  f32 water level
//  28   4  f32 handle angle, radians
//  32   5  flags: full, empty, filling, draining, handle returning
//  37   3  reserved
class IaBathtubStateEvent : public NfEvent {
public:
    static constexpr unsigned kLength = 40;

    explicit IaBathtubStateEvent(unsigned target) : NfEvent(target, EVENT_CUSTOM) { SetSize(kLength); }

    uint32_t GetSerial() const { return GetU32(20); }
    void SetSerial(uint32_t s) { SetU32(20, s); }
    float GetLevel() const { return GetF32(24); }
    void SetLevel(float v) { SetF32(24, v); }
    float GetHandleAngle() const { return GetF32(28); }
    void SetHandleAngle(float v) { SetF32(28, v); }
    bool IsFull() const { return GetU8(32) != 0; }
    bool IsEmpty() const { return GetU8(33) != 0; }
    bool IsFilling() const { return GetU8(34) != 0; }
    bool IsDraining() const { return GetU8(35) != 0; }
    bool IsHandleReturning() const { return GetU8(36) != 0; }
    void SetFlags(bool full, bool empty, bool filling, bool draining, bool returning)
    {
        SetU8(32, full ? 1 : 0);
        SetU8(33, empty ? 1 : 0);
        SetU8(34, filling ? 1 : 0);
        SetU8(35, draining ? 1 : 0);
        SetU8(36, returning ? 1 : 0);
    }
};
static_assert(sizeof(IaBathtubStateEvent) == sizeof(NfEvent), "a payload class adds no data members");
