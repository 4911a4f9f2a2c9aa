#pragma once
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/VoEventCheck.h"

// What a piece of scenery tells the mission when it is cleared (broken,
// shattered): EVENT_IA_CLEARED addressed to the mission (TARGET_MISSION) with
// the world position of the object's null, 29 bytes:
//
//   0-16  event header
//   17    f32 x, 21 f32 y, 25 f32 z: the null's world position
//
// Every sender of EVENT_IA_CLEARED to the mission sends this record, and the
// mission's "cleared" trigger reads the point from it (Take).
class IaClearedEvent : public NfEventCoord3d {
public:
    static constexpr unsigned kLength = NfEventCoord3d::kLength;

    explicit IaClearedEvent(const EkCoord3d& where) : NfEventCoord3d(TARGET_MISSION, EVENT_IA_CLEARED)
    {
        SetValue(where);
    }

    // The record as a cleared note: exactly this long, the right code and
    // a finite point; else null.
    static const IaClearedEvent* Take(const NfEvent* e)
    {
        if (!e || e->GetType() != EVENT_IA_CLEARED || e->GetSize() != int(kLength))
            return nullptr;
        const IaClearedEvent* c = static_cast<const IaClearedEvent*>(e);
        return voevent::Finite(c->GetValue()) ? c : nullptr;
    }
};
static_assert(IaClearedEvent::kLength == 29, "the cleared note carries one point");
static_assert(sizeof(IaClearedEvent) == sizeof(NfEvent), "a payload class adds no data members");
