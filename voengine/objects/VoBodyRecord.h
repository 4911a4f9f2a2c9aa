#pragma once
#include "voengine/core/event/NfEvent.h"
#include "voengine/objects/VoBodyState.h"

// The common front of the replicated body records (EVENT_CUSTOM addressed
// to the object): the 17-byte header, three reserved bytes, the sender's
// serial at 20 (0 in answers to EVENT_INIT_REQ: always taken) and the body
// from 24:
//
//   20 u32 serial
//   24 3 x f32 position
//   36 4 x f32 orientation w, x, y, z
//   52 3 x f32 linear momentum
//   64 3 x f32 angular momentum
//   76 i32 room id
//
// Derived records append their own fields from byte 80.
class VoBodyRecord : public NfEvent {
public:
    static constexpr unsigned kSerialOffset = 20;
    static constexpr unsigned kBodyOffset = 24;
    static constexpr unsigned kBodyEnd = 80;

    VoBodyRecord(unsigned target, unsigned length) : NfEvent(target, EVENT_CUSTOM) { SetSize(length); }

    unsigned GetSerial() const { return GetU32(kSerialOffset); }
    void SetSerial(unsigned serial) { SetU32(kSerialOffset, serial); }

    VoBodyState GetBodyState() const
    {
        VoBodyState s;
        s.pos = GetCoord(24);
        s.orientation = EkQuaternion(GetF32(36), GetF32(40), GetF32(44), GetF32(48));
        s.momentum = GetCoord(52);
        s.angularMomentum = GetCoord(64);
        s.roomId = GetI32(76);
        return s;
    }
    void SetBodyState(const VoBodyState& s)
    {
        SetCoord(24, s.pos);
        SetF32(36, s.orientation.w);
        SetF32(40, s.orientation.x);
        SetF32(44, s.orientation.y);
        SetF32(48, s.orientation.z);
        SetCoord(52, s.momentum);
        SetCoord(64, s.angularMomentum);
        SetI32(76, s.roomId);
    }
};
static_assert(sizeof(VoBodyRecord) == sizeof(NfEvent), "a payload class adds no data members");
static_assert(VoBodyRecord::kSerialOffset == NfEvent::kHeaderSize + 3, "three reserved bytes after the header");
static_assert(VoBodyRecord::kBodyOffset == VoBodyRecord::kSerialOffset + 4, "the body follows the serial");
static_assert(VoBodyRecord::kBodyEnd == VoBodyRecord::kBodyOffset + (3 + 4 + 3 + 3) * 4 + 4,
              "position, orientation, both momenta and the room id");
