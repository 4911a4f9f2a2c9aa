/*
 * Builds a fresh hosted game for each test and gives it types that a test can steer and read back.
 * Pickups and actors are made through their types and then placed, moved or assigned, mostly by
 * events processed against the main object. The pickup logs the event codes it gets and the actors
 * it asks, and the mission logs the takings, so a test arranges the scene, calls Update and
 * compares the logs. Drop and Fly rely on the world, server and types that SetUp makes.
 */
#pragma once
// A hosted game for the pickup tests: the mission world has two rooms
// joined by a portal (A: x, z in [-5, 5], y in [0, 4]; B beyond z = 5), a
// pickup type of the test's own, and actors that players fly.
#include "ek/TestWorld.h"
#include "ek/collision/PhOBB.h"
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/event/NfEvent2Integers.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventPlayerClient.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/objects/pickups/VoPickup.h"
#include "voengine/objects/pickups/VoPickupType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace puptest {

// An actor that stays where a test puts it: Refresh does nothing, and position, room and
// willingness are public fields that a test may change between steps.
class Actor : public NfActor {
public:
    Actor(NfUIDHeap* heap, NfMain* main, NfType* type) : NfActor(heap, main, type, 0) {}
    void Refresh(int64_t) override {}
    PhOBB GetBody() override
    {
        PhOBB box;
        box.centre = pos;
        return box;
    }
    EkCoord3d GetPos() override { return pos; }
    EkRoom* GetRoom() override { return room; }

    EkCoord3d pos;
    EkRoom* room = nullptr;
    bool accepts = true; // what the test pickup's OnPickedUp answers for it
};

class ActorType : public NfType {
public:
    explicit ActorType(NfDatabase* database) : NfType(database)
    {
        SetName("TestActor");
        SetModulePath(NfType::kInternal);
        SetTypeID(1);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Actor(heap, main, this); }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

// A pickup of the plug-ins' make: radius 0.8, gravity 9.82.
class Pickup : public VoPickup {
public:
    Pickup(NfUIDHeap* heap, NfMain* main, VoPickupType* type) : VoPickup(heap, main, type)
    {
        m_radius = 0.8f;
        m_acceleration = EkCoord3d(0.0f, -9.82f, 0.0f);
    }
    void Refresh(int64_t elapsed) override { Update(elapsed); }
    void ProcessEvent(NfEvent* event) override
    {
        // Logged before the base class handles the event, so events that come back during the
        // handling stand later in the list.
        codes.push_back(event->GetType());
        VoPickup::ProcessEvent(event);
    }
    bool OnPickedUp(NfActor* actor) override
    {
        // Logged whatever the answer is, so a test also sees who was asked and refused.
        asked.push_back(actor->GetUID());
        // The cast holds as long as the actors flown in a test come from ActorType.
        return static_cast<Actor*>(actor)->accepts;
    }
    std::vector<unsigned> asked;
    std::vector<uint32_t> codes;
};

class PickupType : public VoPickupType {
public:
    PickupType(NfDatabase* database, const char* name) : VoPickupType(database)
    {
        SetName(name);
        SetModulePath(NfType::kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Pickup(heap, main, this); }
    bool IsLastTypeOfModule() override { return false; }
    bool OnLoad() override
    {
        // Counts the loads that get this far, which lets a test tell a real load from one that was
        // refused or skipped.
        ++onLoads;
        // An unset name is passed as a null pointer, not as an empty string.
        return LoadScene(nullptr, nullptr, nullName.empty() ? nullptr : nullName.c_str());
    }
    std::string nullName;
    int onLoads = 0;
};

// The test mission, also keeping the pickup and actor of every taking.
class Mission : public coretest::TestMission {
public:
    using coretest::TestMission::TestMission;
    void ProcessEvent(NfEvent* event) override
    {
        // A taking is kept only if the event really carries two integers; the base mission gets
        // the event in either case.
        if (event->GetType() == EVENT_ITEM_PICKEDUP)
            if (const auto* e = event->As<NfEvent2Integers>())
                taken.push_back({unsigned(e->GetFirst()), unsigned(e->GetSecond())});
        coretest::TestMission::ProcessEvent(event);
    }
    std::vector<std::pair<unsigned, unsigned>> taken;
};

class Game : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        main.reset(new coretest::TestMain);
        main->MakeDatabase();
        main->MakeEngine();
        server = main->HostLocalGame();
        mission = new Mission(main.get());
        main->SetMission(mission);
        kit.world = mission->GetWorld();
        EkMaterial m;
        kit.material = m.AddToWorld(kit.world);
        a = kit.world->CreateRoom();
        b = kit.world->CreateRoom();
        kit.Place(kit.ShellMesh(EkCoord3d(-5, 0, -5), EkCoord3d(5, 4, 5), false, true), a, EkCoord3d());
        // The shells meet at z = 5: A reaches from -5 to 5 and B from 5 to 15. Both portals, one
        // for each direction, stand in that plane.
        kit.Place(kit.ShellMesh(EkCoord3d(-5, 0, 5), EkCoord3d(5, 4, 15), true, false), b, EkCoord3d());
        EkMesh* quad = kit.PortalMesh(1, 1);
        kit.PlacePortal(quad, a, b, EkCoord3d(0, 2, 5), false);
        kit.PlacePortal(quad, b, a, EkCoord3d(0, 2, 5), true);
        kit.BuildBsps();
        actorType = new ActorType(main->GetDatabase());
        type = new PickupType(main->GetDatabase(), "PuTest");
        type->ObtainID();
    }
    // Members are destroyed in reverse order, which would take kit away before main. The reset
    // here lets main go while kit and dir still exist.
    void TearDown() override { main.reset(); }

    // A loaded pickup at p in room (none: placed nowhere).
    Pickup* Drop(EkRoom* room, const EkCoord3d& p)
    {
        // A function that returns a value cannot use the ASSERT macros, so a failed load is noted
        // and a failed creation goes back to the caller as null.
        EXPECT_TRUE(type->Load());
        auto* pickup = static_cast<Pickup*>(type->CreatePublicInstance(nullptr));
        if (!pickup)
            return nullptr;
        NfEventCoord3d pos(pickup->GetUID(), EVENT_SETPOS);
        pos.SetValue(p);
        pos.Process(main.get());
        if (room) {
            NfEventInteger r(pickup->GetUID(), EVENT_SETROOM);
            r.SetValue(room->GetRoomId());
            r.Process(main.get());
        }
        return pickup;
    }
    // A player of that id (the local one for 0) flying a new actor at p.
    Actor* Fly(int id, EkRoom* room, const EkCoord3d& p)
    {
        NfPlayer* player = id ? server->GetPlayerByID(id) : server->GetLocalPlayer();
        // An id the server does not know yet gets its player through the create event, so a test
        // can fly player 5 without further setup.
        if (!player) {
            NfEventPlayerClient create(0xFD000000u, EVENT_PLAYER_CREATE);
            create.SetPlayerID(id);
            create.Process(main.get());
            player = server->GetPlayerByID(id);
        }
        EXPECT_NE(player, nullptr);
        auto* actor = static_cast<Actor*>(actorType->CreatePrivateInstance(player));
        actor->pos = p;
        actor->room = room;
        // The player id goes into the top byte of the target, so player 5 is addressed as
        // 0x05000000.
        NfEventUID pick(player->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
        pick.SetUID(actor->GetUID());
        pick.Process(main.get());
        EXPECT_EQ(player->GetPrimaryActor(), actor);
        return actor;
    }
    // The count runs from the start of the game, so a test with several takings compares it before
    // and after each step.
    int PickedUpSeen() const
    {
        int n = 0;
        for (const coretest::Seen& s : mission->seen)
            n += s.code == EVENT_ITEM_PICKEDUP && s.target == 0xFE000000u;
        return n;
    }

    ScratchDir dir;
    std::unique_ptr<coretest::TestMain> main;
    NfServer* server = nullptr;
    Mission* mission = nullptr;
    ektest::TestWorld kit;
    EkRoom* a = nullptr;
    EkRoom* b = nullptr;
    ActorType* actorType = nullptr;
    PickupType* type = nullptr;
};

} // namespace puptest
