#pragma once
#include "voengine/core/event/NfEvent.h"
#include "ek/scene/math/EkMatrixRot.h"

// A frame: position, scaled rotation and room id; the identity rotation
// with scale 1 from the constructor.
class NfEventOrientation : public NfEvent {
public:
    static constexpr unsigned kLength = 77;

    NfEventOrientation(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
        SetRotation(EkMatrixRot());
    }

    EkCoord3d GetPosition() const { return GetCoord(17); }
    void SetPosition(const EkCoord3d& v) { SetCoord(17, v); }
    EkMatrixRot GetRotation() const
    {
        EkMatrixRot m;
        m.row0 = GetCoord(29);
        m.row1 = GetCoord(41);
        m.row2 = GetCoord(53);
        m.scale = GetF32(65);
        m.invScaleSq = GetF32(69);
        return m;
    }
    void SetRotation(const EkMatrixRot& m)
    {
        SetCoord(29, m.row0);
        SetCoord(41, m.row1);
        SetCoord(53, m.row2);
        SetF32(65, m.scale);
        SetF32(69, m.invScaleSq);
    }
    int32_t GetRoomID() const { return GetI32(73); }
    void SetRoomID(int32_t v) { SetI32(73, v); }
};
static_assert(sizeof(NfEventOrientation) == sizeof(NfEvent), "a payload class adds no data members");
