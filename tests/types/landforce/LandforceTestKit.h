#pragma once

// Shared pieces of the ground-unit tests: the demo house of the aircraft
// tests with the four ground-unit types registered beside the aircraft,
// and units placed on its floor.
#include "types/aircraft/AircraftTestKit.h"
#include "types/landforce/GuUnitTypes.h"
#include "types/landforce/GuUnits.h"
#include "types/landforce/LandforceVehicle.h"

#include "voengine/core/event/NfEvent.h"

namespace landforcetest {

// The floor of the demo house's rooms.
constexpr float kFloor = -3.0f;
constexpr int kStepMs = 25;

class Ground : public aircrafttest::House {
public:
    void Open()
    {
        aircrafttest::House::Open();
        if (!main)
            return;
        for (const GuTypeEntry& e : kGuTypes)
            MakeGuType(database, e);
        database->Sync();
    }

    // A unit of the type at (x, z) on the floor of the room it is in (or at
    // height y when given), facing `forward`; mission-owned when `mission`.
    LandforceVehicle* Place(const char* type, float x, float z, const EkCoord3d& forward = EkCoord3d(0, 0, 1),
                            float y = 1.0e9f, bool mission = false)
    {
        NfType* t = database->GetType(type, true);
        if (!t)
            return nullptr;
        NfTypeInstance* i = t->CreatePublicInstance(mission ? nullptr : server->GetLocalPlayer());
        auto* unit = dynamic_cast<LandforceVehicle*>(i);
        if (!unit)
            return nullptr;
        const EkCoord3d box = unit->GetBody().extents;
        const EkCoord3d at(x, y < 1.0e8f ? y : kFloor + box.y + 0.002f, z);
        EkRoom* room = viewkit::RoomAround(world, at);
        EkMatrixRot heading;
        EkCoord3d f = forward;
        f.Normalize();
        heading.row2 = f;
        heading.row1 = EkCoord3d(0, 1, 0);
        heading.row0 = heading.row1.Cross(heading.row2);
        NfEventMatrixRotation turn(unit->GetUID(), EVENT_SETMATRIXROT);
        turn.SetRotation(heading);
        turn.Process(main.get());
        NfEventCoord3d pos(unit->GetUID(), EVENT_SETPOS);
        pos.SetValue(at);
        pos.Process(main.get());
        NfEventInteger inRoom(unit->GetUID(), EVENT_SETROOM);
        inRoom.SetValue(room ? room->GetRoomId() : 0);
        inRoom.Process(main.get());
        return unit;
    }
    void SetTeam(NfActor* a, int team)
    {
        NfEventInteger e(a->GetUID(), EVENT_SET_TEAM);
        e.SetValue(team);
        e.Process(main.get());
    }
    void SetSquad(NfActor* a, int squad)
    {
        NfEventInteger e(a->GetUID(), EVENT_SET_SQUAD);
        e.SetValue(squad);
        e.Process(main.get());
    }
    void Drive(VoVehicle* v, NFEVENT code, int value)
    {
        NfEventInteger e(v->GetUID(), code);
        e.SetValue(value);
        e.Process(main.get());
    }
    void StartAI(VoVehicle* v)
    {
        NfEvent on(v->GetUID(), EVENT_AI_ACTIVATE);
        on.Process(main.get());
        v->Tick(kStepMs);
    }
};

} // namespace landforcetest
