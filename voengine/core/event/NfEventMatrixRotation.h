#pragma once
#include "voengine/core/event/NfEventPayload.h"
#include "ek/scene/math/EkMatrixRot.h"

// A scaled rotation: nine floats (the three rows), the scale and the inverse
// squared scale; the identity with scale 1 from the constructor.
class NfEventMatrixRotation : public NfEventPayload<NfPayload::kMatrixRotation> {
public:
    enum Field : unsigned { kRow0, kRow1, kRow2, kScale, kInvScaleSq };

    NfEventMatrixRotation(unsigned target, NFEVENT type) : NfEventPayload(target, type)
    {
        SetRotation(EkMatrixRot());
    }

    EkMatrixRot GetRotation() const
    {
        EkMatrixRot m;
        m.row0 = Get<kRow0>();
        m.row1 = Get<kRow1>();
        m.row2 = Get<kRow2>();
        m.scale = Get<kScale>();
        m.invScaleSq = Get<kInvScaleSq>();
        return m;
    }
    void SetRotation(const EkMatrixRot& m)
    {
        Set<kRow0>(m.row0);
        Set<kRow1>(m.row1);
        Set<kRow2>(m.row2);
        Set<kScale>(m.scale);
        Set<kInvScaleSq>(m.invScaleSq);
    }
};
static_assert(sizeof(NfEventMatrixRotation) == sizeof(NfEvent), "a payload class adds no data members");
