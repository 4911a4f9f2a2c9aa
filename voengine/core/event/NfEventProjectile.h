#pragma once
#include "voengine/core/event/NfEvent.h"

// A projectile's launch: start, velocity, start room id, creator and target
// object ids.
class NfEventProjectile : public NfEvent {
public:
    static constexpr unsigned kLength = 53;

    NfEventProjectile(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    EkCoord3d GetStart() const { return GetCoord(17); }
    void SetStart(const EkCoord3d& v) { SetCoord(17, v); }
    EkCoord3d GetVelocity() const { return GetCoord(29); }
    void SetVelocity(const EkCoord3d& v) { SetCoord(29, v); }
    int32_t GetRoomID() const { return GetI32(41); }
    void SetRoomID(int32_t v) { SetI32(41, v); }
    uint32_t GetCreator() const { return GetU32(45); }
    void SetCreator(uint32_t v) { SetU32(45, v); }
    uint32_t GetTargetUID() const { return GetU32(49); }
    void SetTargetUID(uint32_t v) { SetU32(49, v); }
};
static_assert(sizeof(NfEventProjectile) == sizeof(NfEvent), "a payload class adds no data members");
