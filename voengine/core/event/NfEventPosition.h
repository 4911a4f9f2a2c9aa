#pragma once
#include "voengine/core/event/NfEvent.h"

// A point and the id of its room.
class NfEventPosition : public NfEvent {
public:
    static constexpr unsigned kLength = 33;

    NfEventPosition(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
    }

    EkCoord3d GetPosition() const { return GetCoord(17); }
    void SetPosition(const EkCoord3d& v) { SetCoord(17, v); }
    int32_t GetRoomID() const { return GetI32(29); }
    void SetRoomID(int32_t v) { SetI32(29, v); }
};
static_assert(sizeof(NfEventPosition) == sizeof(NfEvent), "a payload class adds no data members");
