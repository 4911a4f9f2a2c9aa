/*
 * Stores a place as a point plus a room id, each set on its own.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"

// A point and the id of its room.
class NfEventPosition : public NfEventPayload<NfPayload::kPosition> {
public:
    // Moving to another room takes both setters, since neither updates the other and a new point
    // would otherwise keep the old room id.
    enum Field : unsigned { kPosition, kRoomID };

    NfEventPosition(unsigned target, NFEVENT type) : NfEventPayload(target, type) {}

    EkCoord3d GetPosition() const { return Get<kPosition>(); }
    void SetPosition(const EkCoord3d& v) { Set<kPosition>(v); }
    int32_t GetRoomID() const { return Get<kRoomID>(); }
    void SetRoomID(int32_t v) { Set<kRoomID>(v); }
};
static_assert(sizeof(NfEventPosition) == sizeof(NfEvent), "a payload class adds no data members");
