#pragma once

// Shared pieces of the aircraft tests: the generated data as a data root,
// the demo house as the mission's level, the four aircraft types and
// aircraft placed at the house's start nulls, flown by control events on
// the vehicles' 12 ms tick.
#include "types/aircraft/AirCraftType.h"
#include "types/aircraft/AirCraftVehicle.h"

#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "Tour.h"
#include "DemoHouseMission.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventMatrixRotation.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/mission/NfMission.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace aircrafttest {

// Links the generated data into the scratch data root.
inline void LinkGeneratedData(const ScratchDir& dir)
{
    for (const char* name : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "Graphics", "User"}) {
        const std::string from = std::string(VO_DATA_DIR) + "/" + name;
        ASSERT_EQ(access(from.c_str(), F_OK), 0) << "the generated data lacks " << from;
        ASSERT_EQ(symlink(from.c_str(), (dir.Path() + "/" + name).c_str()), 0) << name;
    }
}

// The hosted one-player game in the demo house.
class House {
public:
    void Open()
    {
        ASSERT_TRUE(dir.Ok());
        LinkGeneratedData(dir);
        main.reset(new coretest::TestMain);
        if (mainHook)
            mainHook(*main);
        main->LoadPackages("Packlist.ini");
        database = main->MakeDatabase();
        engine = main->MakeEngine();
        server = main->HostLocalGame();
        mission = new DemoHouseMission(main.get(), main->GetTextureBank());
        main->SetMission(mission);
        ASSERT_TRUE(mission->Load());
        world = mission->GetWorld();
        for (const AirCraftModel& m : kAirCraftModels)
            new AirCraftType(database, m);
        ASSERT_TRUE(database->Sync());
    }
    // Players' objects go before the mission's world, as the game stops a
    // mission.
    ~House() { Close(); }
    void Close()
    {
        if (server)
            server->FreePlayerUIDs();
        server = nullptr;
        main.reset();
    }

    // An aircraft of the local player at the start null, turned as it is.
    AirCraftVehicle* Spawn(const char* type, const char* null, bool playerFlown = true)
    {
        NfType* t = database->GetType(type, true);
        if (!t)
            return nullptr;
        auto* a = static_cast<AirCraftVehicle*>(t->CreatePublicInstance(server->GetLocalPlayer()));
        if (!a)
            return nullptr;
        EkNull* start = world->GetNullByName(null, nullptr);
        if (!start)
            return nullptr;
        start->GetWorldRelation();
        EkRoom* room = start->GetRoom();
        if (!room || room == world)
            room = viewkit::RoomAround(world, start->world.pos);
        EkMatrixRot heading = start->world;
        heading.ScaleTo(1.0f);
        NfEventMatrixRotation turn(a->GetUID(), EVENT_SETMATRIXROT);
        turn.SetRotation(heading);
        turn.Process(main.get());
        NfEventCoord3d pos(a->GetUID(), EVENT_SETPOS);
        pos.SetValue(start->world.pos);
        pos.Process(main.get());
        NfEventInteger inRoom(a->GetUID(), EVENT_SETROOM);
        inRoom.SetValue(room ? room->GetRoomId() : 0);
        inRoom.Process(main.get());
        if (playerFlown) {
            NfEventInteger pilot(a->GetUID(), EVENT_ACTOR_ACTIVATE);
            pilot.SetValue(int32_t(server->GetLocalPlayer()->GetID()));
            pilot.Process(main.get());
        }
        return a;
    }
    void Control(AirCraftVehicle* a, NFEVENT code, int value)
    {
        NfEventInteger e(a->GetUID(), code);
        e.SetValue(value);
        e.Process(main.get());
    }

    // Runs on the new framework before anything is loaded (a render device
    // for the texture bank, a screen).
    std::function<void(coretest::TestMain&)> mainHook;
    ScratchDir dir;
    std::unique_ptr<coretest::TestMain> main;
    NfDatabase* database = nullptr;
    NfEngine* engine = nullptr;
    NfServer* server = nullptr;
    DemoHouseMission* mission = nullptr;
    EkWorld* world = nullptr;
};

} // namespace aircrafttest
