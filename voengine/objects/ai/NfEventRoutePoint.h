#pragma once
#include "voengine/core/event/NfEvent.h"

#include <cstdint>

// One point of a vehicle AI's route (EVENT_AI_ADD_ROUTE_POINT):
//   0  17  event header
//  17   3  reserved
//  20   4  i32 index: the route is kept sorted by it
//  24  12  position x, y, z (3 x f32)
class NfEventRoutePoint : public NfEvent {
public:
    static constexpr unsigned kLength = 36;

    explicit NfEventRoutePoint(unsigned target) : NfEvent(target, EVENT_AI_ADD_ROUTE_POINT) { SetSize(kLength); }

    int32_t GetIndex() const { return GetI32(20); }
    void SetIndex(int32_t index) { SetI32(20, index); }
    EkCoord3d GetPosition() const { return GetCoord(24); }
    void SetPosition(const EkCoord3d& p) { SetCoord(24, p); }
};
static_assert(sizeof(NfEventRoutePoint) == sizeof(NfEvent), "a payload class adds no data members");
