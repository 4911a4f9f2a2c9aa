#pragma once
// A hosted game of one with a mission of the base class as the current
// mission, a world of two rooms, and actors with a place, a room, a team
// and a squad that the tests move about.
#include "MissionTestKit.h"
#include "ek/collision/PhOBB.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/ScratchDir.h"
#include "voengine/core/event/NfEvent2Integers.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfActor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace missiontest {

// Records every event it gets as "<code name> <payload in hex>" ("#<code>"
// for a code without a name, "AI+<n>" for a task).
class Body : public NfActor {
public:
    Body(NfUIDHeap* heap, NfMain* main, NfType* type) : NfActor(heap, main, type, 0) {}
    void Refresh(int64_t) override {}
    void ProcessEvent(NfEvent* event) override
    {
        std::string text = event->GetTypeName();
        if (text == "Unknown")
            text = "#" + std::to_string(event->GetType());
        if (event->GetType() > EVENT_AI)
            text = "AI+" + std::to_string(event->GetType() - EVENT_AI);
        text += " ";
        static const char kHex[] = "0123456789abcdef";
        for (int i = int(NfEvent::kHeaderSize); i < event->GetSize(); ++i) {
            text += kHex[event->GetData()[i] >> 4];
            text += kHex[event->GetData()[i] & 15];
        }
        seen.push_back(text);
        NfActor::ProcessEvent(event);
    }
    PhOBB GetBody() override { return PhOBB(); }
    EkCoord3d GetPos() override { return pos; }
    EkRoom* GetRoom() override { return room; }
    EkCoord3d GetSpeed() override { return speed; }
    void SetTeamAndSquad(int team, int squad)
    {
        m_team = team;
        m_squad = squad;
    }
    void SetHealth(float health) { m_health = health; }
    // What the camera calls asked: "T" let go of the camera, "C" take it.
    void SetThirdPerson() override { cameraCalls += "T"; }
    void SetCamera(EkCamera*) override { cameraCalls += "C"; }
    bool DisableBsp() override
    {
        cameraCalls += "D";
        return true;
    }
    bool EnableBsp() override
    {
        cameraCalls += "E";
        return true;
    }
    std::string cameraCalls;

    EkCoord3d pos;
    EkRoom* room = nullptr;
    EkCoord3d speed;
    std::vector<std::string> seen;
};

class BodyType : public NfType {
public:
    BodyType(NfDatabase* database, const char* name, int id) : NfType(database)
    {
        SetName(name);
        SetModulePath(NfType::kInternal);
        SetTypeID(id);
        GetDependencies()->VerifyFiles();
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Body(heap, main, this); }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

class TriggerGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        main.reset(new coretest::TestMain);
        main->MakeDatabase();
        main->MakeEngine();
        server = main->HostLocalGame();
        type = new BodyType(main->GetDatabase(), "Body", 1);
        mission = new BaseMission(main.get());
        main->SetMission(mission);
        world = mission->GetWorld();
        hall = NewRoom("hall");
        kitchen = NewRoom("kitchen");
        NfMission::SetTriggerClock(0.0f);
    }
    void TearDown() override { main.reset(); }

    EkRoom* NewRoom(const char* name)
    {
        EkRoom* room = new EkRoom(world);
        room->name.SetName(name);
        return room;
    }
    // An actor of that name (none for null) at a place.
    Body* NewBody(const char* name, EkRoom* room, EkCoord3d pos = EkCoord3d())
    {
        auto* body = static_cast<Body*>(type->CreatePrivateInstance(nullptr));
        if (name) {
            NfEventString named(body->GetUID(), EVENT_SETNAME);
            named.SetString(name);
            body->ProcessEvent(&named);
        }
        body->room = room;
        body->pos = pos;
        return body;
    }
    // The local player flies that actor.
    void Fly(NfActor* actor)
    {
        NfEventUID pick(server->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
        pick.SetUID(actor ? actor->GetUID() : 0);
        pick.Process(main.get());
    }
    // A game event to the mission with its two values, from this peer.
    void Tell(NFEVENT code, unsigned a, unsigned b = 0, unsigned sender = 0)
    {
        NfEvent2Integers e(0xFE000000u, code);
        e.SetFirst(int32_t(a));
        e.SetSecond(int32_t(b));
        e.SetSender(sender);
        mission->ProcessEvent(&e);
    }
    NfTriggerList* List() { return mission->GetTriggerList(); }

    ScratchDir dir;
    std::unique_ptr<coretest::TestMain> main;
    NfServer* server = nullptr;
    BodyType* type = nullptr;
    BaseMission* mission = nullptr;
    EkWorld* world = nullptr;
    EkRoom* hall = nullptr;
    EkRoom* kitchen = nullptr;
};

} // namespace missiontest
