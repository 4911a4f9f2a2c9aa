/*
 * Carries a complete placement in one record, taking the rotation apart into three rows and two
 * scalars on writing and putting it together again on reading.
 */
#pragma once
#include "voengine/core/event/NfEventPayload.h"
#include "ek/scene/math/EkMatrixRot.h"

// A frame: position, scaled rotation and room id; the identity rotation
// with scale 1 from the constructor.
class NfEventOrientation : public NfEventPayload<NfPayload::kOrientation> {
public:
    enum Field : unsigned { kPosition, kRow0, kRow1, kRow2, kScale, kInvScaleSq, kRoomID };

    NfEventOrientation(unsigned target, NFEVENT type) : NfEventPayload(target, type)
    {
        // Only the rotation gets a starting value in this constructor; position and room id are
        // left for the sender to set.
        SetRotation(EkMatrixRot());
    }

    EkCoord3d GetPosition() const { return Get<kPosition>(); }
    void SetPosition(const EkCoord3d& v) { Set<kPosition>(v); }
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
    // Both scale values are copied as given, not derived from each other, so the caller keeps them
    // in step: scale 2 goes with 0.25.
    void SetRotation(const EkMatrixRot& m)
    {
        Set<kRow0>(m.row0);
        Set<kRow1>(m.row1);
        Set<kRow2>(m.row2);
        Set<kScale>(m.scale);
        Set<kInvScaleSq>(m.invScaleSq);
    }
    int32_t GetRoomID() const { return Get<kRoomID>(); }
    void SetRoomID(int32_t v) { Set<kRoomID>(v); }
};
static_assert(sizeof(NfEventOrientation) == sizeof(NfEvent), "a payload class adds no data members");
