#pragma once
#include "voengine/core/event/NfEvent.h"

// An explosion: position, direction (the surface normal), room id, creator,
// radius, complexity, maximum damage and a flag byte.
class NfEventExplosion : public NfEvent {
public:
    static constexpr unsigned kLength = 62;

    NfEventExplosion(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    EkCoord3d GetPosition() const { return GetCoord(17); }
    void SetPosition(const EkCoord3d& v) { SetCoord(17, v); }
    EkCoord3d GetDirection() const { return GetCoord(29); }
    void SetDirection(const EkCoord3d& v) { SetCoord(29, v); }
    int32_t GetRoomID() const { return GetI32(41); }
    void SetRoomID(int32_t v) { SetI32(41, v); }
    uint32_t GetCreator() const { return GetU32(45); }
    void SetCreator(uint32_t v) { SetU32(45, v); }
    float GetRadius() const { return GetF32(49); }
    void SetRadius(float v) { SetF32(49, v); }
    float GetComplexity() const { return GetF32(53); }
    void SetComplexity(float v) { SetF32(53, v); }
    float GetMaxDamage() const { return GetF32(57); }
    void SetMaxDamage(float v) { SetF32(57, v); }
    uint8_t GetFlag() const { return GetU8(61); }
    void SetFlag(uint8_t v) { SetU8(61, v); }
};
static_assert(sizeof(NfEventExplosion) == sizeof(NfEvent), "a payload class adds no data members");
