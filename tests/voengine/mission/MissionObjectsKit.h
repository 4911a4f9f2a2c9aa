/*
 * Sets up a game on this machine with one local player and hands out actors whose place, heading
 * and team a test writes directly. SetUp builds the game, its database, its engine and the server
 * in that order and then adds the actor type; NewActor makes actors from that type, and Fly gives
 * one to the player through the same event the game processes.
 */
#pragma once

// A hosted game of one local player for the tests of the mission's
// bookkeeping: actors of a team with a place and a heading, and a way to
// give the local player its actor.
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfActor.h"

#include <gtest/gtest.h>

#include <memory>

namespace missiontest {

class TestActor : public NfActor {
public:
    TestActor(NfUIDHeap* heap, NfMain* main, NfType* type) : NfActor(heap, main, type, 0) {}
    // Does nothing with time, so an actor stays exactly where the test puts it.
    void Refresh(int64_t) override {}
    // Built from pos and rot at each call, so a change to either shows at once; the box's other
    // values stay at their defaults.
    PhOBB GetBody() override
    {
        PhOBB box;
        box.centre = pos;
        box.axes = rot;
        return box;
    }
    EkCoord3d GetPos() override { return pos; }
    EkRoom* GetRoom() override { return nullptr; }
    void SetTeam(int team) { m_team = team; }

    EkCoord3d pos;
    EkMatrixRot rot;
};

class TestActorType : public NfType {
public:
    explicit TestActorType(NfDatabase* database) : NfType(database)
    {
        SetName("TestActor");
        SetModulePath(NfType::kInternal);
        SetTypeID(1);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new TestActor(heap, main, this); }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

class HostedGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        main.reset(new coretest::TestMain);
        main->MakeDatabase();
        main->MakeEngine();
        server = main->HostLocalGame();
        // Needs the database, so it comes after MakeDatabase.
        type = new TestActorType(main->GetDatabase());
    }
    // Ends the game while the scratch directory still exists; server and type must not be used
    // after this.
    void TearDown() override { main.reset(); }

    TestActor* NewActor(int team)
    {
        auto* a = static_cast<TestActor*>(type->CreatePrivateInstance(nullptr));
        a->SetTeam(team);
        return a;
    }
    // The local player flies that actor (null: none).
    void Fly(TestActor* actor)
    {
        // The player's id goes into the top byte of the event's id: player 1 gives 0x01000000.
        NfEventUID pick(server->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
        pick.SetUID(actor ? actor->GetUID() : 0);
        pick.Process(main.get());
        // Stops at once if the event did not reach the player, rather than letting a later check
        // fail for an unclear reason.
        ASSERT_EQ(server->GetLocalPlayer()->GetPrimaryActor(), actor);
    }

    ScratchDir dir;
    std::unique_ptr<coretest::TestMain> main;
    NfServer* server = nullptr;
    TestActorType* type = nullptr;
};

} // namespace missiontest
