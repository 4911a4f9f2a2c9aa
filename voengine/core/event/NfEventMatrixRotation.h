#pragma once
#include "voengine/core/event/NfEvent.h"
#include "ek/scene/math/EkMatrixRot.h"

// A scaled rotation: nine floats (the three rows), the scale and the inverse
// squared scale; the identity with scale 1 from the constructor.
class NfEventMatrixRotation : public NfEvent {
public:
    static constexpr unsigned kLength = 61;

    NfEventMatrixRotation(unsigned target, NFEVENT type) : NfEvent(target, type)
    {
        SetSize(kLength);
        SetRotation(EkMatrixRot());
    }

    EkMatrixRot GetRotation() const
    {
        EkMatrixRot m;
        m.row0 = GetCoord(17);
        m.row1 = GetCoord(29);
        m.row2 = GetCoord(41);
        m.scale = GetF32(53);
        m.invScaleSq = GetF32(57);
        return m;
    }
    void SetRotation(const EkMatrixRot& m)
    {
        SetCoord(17, m.row0);
        SetCoord(29, m.row1);
        SetCoord(41, m.row2);
        SetF32(53, m.scale);
        SetF32(57, m.invScaleSq);
    }
};
static_assert(sizeof(NfEventMatrixRotation) == sizeof(NfEvent), "a payload class adds no data members");
