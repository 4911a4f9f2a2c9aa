#pragma once
#include "voengine/core/event/NfEventPayload.h"

// A spawn request: a start number, or -1 for the explicit place given by
// position, room id and heading (radians).
class NfEventSpawn : public NfEventPayload<NfPayload::kSpawn> {
public:
    enum Field : unsigned { kStart, kPosition, kRoomID, kHeading };

    NfEventSpawn(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    int32_t GetStart() const { return Get<kStart>(); }
    void SetStart(int32_t v) { Set<kStart>(v); }
    EkCoord3d GetPosition() const { return Get<kPosition>(); }
    void SetPosition(const EkCoord3d& v) { Set<kPosition>(v); }
    int32_t GetRoomID() const { return Get<kRoomID>(); }
    void SetRoomID(int32_t v) { Set<kRoomID>(v); }
    float GetHeading() const { return Get<kHeading>(); }
    void SetHeading(float v) { Set<kHeading>(v); }
};
static_assert(sizeof(NfEventSpawn) == sizeof(NfEvent), "a payload class adds no data members");
