/*
 * Puts aircraft into a House and steers them by sending events to their UIDs rather than by
 * setting their state directly. SpawnAI builds on Place: it spawns, moves, assigns and activates
 * an aircraft, then ticks it once, after which PilotOf can be asked for its pilot. SetSpeed and
 * AttackTask then act on an aircraft already in the house.
 */
#pragma once

// Computer pilots in the demo house: aircraft placed anywhere with a
// heading, team, squad and rank, their pilots switched on.
#include "AircraftTestKit.h"

#include "types/aircraft/AirCraftAI.h"
#include "voengine/objects/ai/VoAItaskEvent.h"

#include <cmath>

namespace aircrafttest {

constexpr int kTickMs = 12;

// Neither vector needs unit length, but nose must not be zero or parallel to up, or a division by
// zero spoils the rotation. The rows are side, up and nose: nose (0, 0, 2) with the default up
// gives the identity.
inline void Place(House& house, AirCraftVehicle* a, const EkCoord3d& at, const EkCoord3d& nose,
                  const EkCoord3d& up = EkCoord3d(0.0f, 1.0f, 0.0f))
{
    EkCoord3d z = nose * (1.0f / std::sqrt(nose.LengthSq()));
    EkCoord3d x = up.Cross(z);
    x = x * (1.0f / std::sqrt(x.LengthSq()));
    // Already of unit length, as z and x are unit vectors at right angles.
    const EkCoord3d y = z.Cross(x);
    EkMatrixRot r;
    r.row0 = x;
    r.row1 = y;
    r.row2 = z;
    NfEventMatrixRotation turn(a->GetUID(), EVENT_SETMATRIXROT);
    turn.SetRotation(r);
    turn.Process(house.main.get());
    NfEventCoord3d pos(a->GetUID(), EVENT_SETPOS);
    pos.SetValue(at);
    pos.Process(house.main.get());
    NfEventInteger inRoom(a->GetUID(), EVENT_SETROOM);
    // A position outside every room is sent as room 0.
    EkRoom* room = viewkit::RoomAround(house.world, at);
    inRoom.SetValue(room ? room->GetRoomId() : 0);
    inRoom.Process(house.main.get());
}

inline void SetSpeed(House& house, AirCraftVehicle* a, const EkCoord3d& v)
{
    NfEventCoord3d e(a->GetUID(), EVENT_SETSPEED);
    e.SetValue(v);
    e.Process(house.main.get());
}

// A computer-flown aircraft of a team, squad and rank.
inline AirCraftVehicle* SpawnAI(House& house, const EkCoord3d& at, const EkCoord3d& nose, int team, int rank = 0,
                                int squad = 0, const char* type = "AcHurricane")
{
    AirCraftVehicle* a = house.Spawn(type, "start2", false);
    if (!a)
        return nullptr;
    Place(house, a, at, nose);
    house.Control(a, EVENT_SET_TEAM, team);
    house.Control(a, EVENT_SET_SQUAD, squad);
    house.Control(a, EVENT_SET_RANK, rank);
    // Comes after team, squad and rank, so they are sent before the tick that makes the pilot.
    house.Control(a, EVENT_AI_ACTIVATE, 0);
    // The pilot is made on the first tick of the owning peer.
    a->Tick(kTickMs);
    return a;
}

inline AirCraftAI* PilotOf(AirCraftVehicle* a) { return a ? dynamic_cast<AirCraftAI*>(a->GetAI()) : nullptr; }

inline void AttackTask(House& house, AirCraftVehicle* a, AirCraftVehicle* target)
{
    VoAItaskEventInteger task(a->GetUID(), AIEVENT_ATTACK_ACTOR);
    task.SetUID(target->GetUID());
    task.SetActiveTime(VoAItaskEvent::kNeverMs + 1);
    task.Process(house.main.get());
}

inline bool Finite(const EkCoord3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace aircrafttest
