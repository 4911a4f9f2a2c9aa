#pragma once
#include "voengine/core/event/NfEvent.h"

// A spawn request: a start number, or -1 for the explicit place given by
// position, room id and heading (radians).
class NfEventSpawn : public NfEvent {
public:
    static constexpr unsigned kLength = 41;

    NfEventSpawn(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    int32_t GetStart() const { return GetI32(17); }
    void SetStart(int32_t v) { SetI32(17, v); }
    EkCoord3d GetPosition() const { return GetCoord(21); }
    void SetPosition(const EkCoord3d& v) { SetCoord(21, v); }
    int32_t GetRoomID() const { return GetI32(33); }
    void SetRoomID(int32_t v) { SetI32(33, v); }
    float GetHeading() const { return GetF32(37); }
    void SetHeading(float v) { SetF32(37, v); }
};
static_assert(sizeof(NfEventSpawn) == sizeof(NfEvent), "a payload class adds no data members");
