// The house's scenery in a network game over loopback: the host's hit
// opens a door and breaks an ornament on the client too, the client's own
// operating events are refused and reported on the host, and a player who
// joins late is told every state.
#include "voengine/core/NetGameKit.h"
#include "ek/scene/EkNull.h"
#include "ek/scene/EkWorld.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"
#include "voengine/objects/scenery/placed/IaBreakable.h"
#include "voengine/objects/scenery/placed/IaDoor.h"

#include <cstring>

namespace {

std::string Ins3(const char* type, const char* text)
{
    std::string data("INS3");
    std::string name(VoPlacementRecord::kNameSize, '\0');
    std::memcpy(&name[0], type, std::strlen(type));
    return data + name + text + '\0';
}

// One peer's house: its mission with a door and an ornament placed by
// nulls, and its copies of the two objects.
struct PeerHouse {
    void Build(coretest::TestMain* m)
    {
        main = m;
        m->MakeDatabase();
        m->MakeEngine();
        m->SetMission(new coretest::TestMission(m));
        EkRoom* room = m->GetCurrentMission()->GetWorld()->CreateRoom();
        Null(room, "door1", Ins3("IaDoor", "90"));
        Null(room, "vase1", Ins3("IaBreakable", "porcelain"));
    }
    EkNull* Null(EkRoom* room, const char* name, const std::string& data)
    {
        EkNull* n = new EkNull;
        n->name.SetName(name);
        n->SetUserData(data.data(), int(data.size()));
        n->AttachToRoom(room);
        return n;
    }
    // The host's own instances, or a client's copies of the host's.
    void MakeObjects(unsigned doorUid = 0, unsigned vaseUid = 0)
    {
        NfDatabase* db = main->GetDatabase();
        NfType* doorType = db->GetType("IaDoor", false);
        NfType* vaseType = db->GetType("IaBreakable", false);
        if (!doorUid) {
            doorType->ObtainID();
            vaseType->ObtainID();
            door = static_cast<IaDoor*>(doorType->CreatePublicInstance(nullptr));
            vase = static_cast<IaBreakable*>(vaseType->CreatePublicInstance(nullptr));
        } else {
            door = static_cast<IaDoor*>(doorType->CreateSlaveInstance(doorUid));
            vase = static_cast<IaBreakable*>(vaseType->CreateSlaveInstance(vaseUid));
        }
        Name(door, "door1");
        Name(vase, "vase1");
    }
    void Name(NfTypeInstance* o, const char* name)
    {
        NfEventString e(o->GetUID(), EVENT_SETNAME);
        e.SetString(name);
        e.Process(main);
    }
    void Tick(int64_t ms)
    {
        for (NfTypeInstance* o : {static_cast<NfTypeInstance*>(door), static_cast<NfTypeInstance*>(vase)}) {
            NfEventInt64 e(o->GetUID(), EVENT_REFRESH_REMOTE);
            e.SetValue(ms);
            e.Process(main);
        }
    }
    coretest::TestMain* main = nullptr;
    IaDoor* door = nullptr;
    IaBreakable* vase = nullptr;
};

class SceneryTwoPeers : public netgame::NetGame {
protected:
    void SetUp() override
    {
        NetGame::SetUp();
        client = Join();
        ASSERT_NE(client, nullptr);
        // A new mission deactivates the players: the houses come first.
        hostHouse.Build(hostMain.get());
        clientHouse.Build(MainOf(client));
        ASSERT_TRUE(Admit(client));
        hostHouse.MakeObjects();
        ASSERT_TRUE(hostHouse.door && hostHouse.vase);
        clientHouse.MakeObjects(hostHouse.door->GetUID(), hostHouse.vase->GetUID());
        ASSERT_TRUE(clientHouse.door && clientHouse.vase);
        ASSERT_TRUE(hostHouse.door->IsBound() && clientHouse.door->IsBound());
    }
    void TearDown() override
    {
        delete clientHouse.door;
        delete clientHouse.vase;
        NetGame::TearDown();
    }
    PeerHouse hostHouse;
    PeerHouse clientHouse;
    NfServer* client = nullptr;
};

} // namespace

TEST_F(SceneryTwoPeers, TheHostsHitOpensTheDoorAndBreaksTheOrnamentOnBoth)
{
    hostHouse.door->OnShot(IaShot());
    ASSERT_TRUE(Until([&] { return clientHouse.door->IsOpening(); }));
    NfEventDamage hit(hostHouse.vase->GetUID(), EVENT_APPLYDAMAGE);
    hit.SetDamage(25.0f);
    hit.Process(hostMain.get());
    EXPECT_TRUE(hostHouse.vase->IsBroken());
    ASSERT_TRUE(Until([&] { return clientHouse.vase->IsBroken(); }));
    for (int i = 0; i < 320; ++i) {
        hostHouse.Tick(IaDoor::kStepMs);
        clientHouse.Tick(IaDoor::kStepMs);
    }
    EXPECT_TRUE(hostHouse.door->IsOpen());
    EXPECT_TRUE(clientHouse.door->IsOpen());
    EXPECT_FLOAT_EQ(clientHouse.door->GetAngle(), hostHouse.door->GetAngle());
}

TEST_F(SceneryTwoPeers, AClientsOperatingEventsAreRefusedOnTheHost)
{
    NfEvent open(hostHouse.door->GetUID(), EVENT_IA_OPEN);
    open.SendToServerOnly(client, true);
    NfEventDamage hit(hostHouse.vase->GetUID(), EVENT_APPLYDAMAGE);
    hit.SetDamage(100.0f);
    hit.SendToServerOnly(client, true);
    ASSERT_TRUE(Until([&] { return hostHouse.vase->GetAuthority().GetRefusals() == 1; }));
    ASSERT_TRUE(Until([&] { return hostHouse.door->GetAuthority().GetRefusals() == 1; }));
    Settle();
    EXPECT_TRUE(hostHouse.door->IsClosed());
    EXPECT_FALSE(hostHouse.door->IsOpening());
    EXPECT_FALSE(hostHouse.vase->IsBroken());
    EXPECT_FALSE(clientHouse.door->IsOpening());
    EXPECT_TRUE(Shows(host, "door1: EVENT_IA_OPEN from player 2 refused"));
}

TEST_F(SceneryTwoPeers, ALateJoinerIsToldEveryState)
{
    hostHouse.door->OnShot(IaShot());
    for (int i = 0; i < 100; ++i)
        hostHouse.Tick(IaDoor::kStepMs);
    NfEventDamage hit(hostHouse.vase->GetUID(), EVENT_APPLYDAMAGE);
    hit.SetDamage(25.0f);
    hit.Process(hostMain.get());

    NfServer* late = Join();
    ASSERT_NE(late, nullptr);
    PeerHouse lateHouse;
    lateHouse.Build(MainOf(late));
    ASSERT_TRUE(Admit(late));
    lateHouse.MakeObjects(hostHouse.door->GetUID(), hostHouse.vase->GetUID());
    ASSERT_TRUE(lateHouse.door && lateHouse.vase);
    // What a joining peer asks of every object it copies.
    for (NfTypeInstance* o :
         {static_cast<NfTypeInstance*>(lateHouse.door), static_cast<NfTypeInstance*>(lateHouse.vase)}) {
        NfEvent ask(o->GetUID(), EVENT_INIT_REQ);
        ask.SendToServerOnly(late, true);
    }
    ASSERT_TRUE(Until([&] { return lateHouse.vase->IsBroken(); }));
    ASSERT_TRUE(Until([&] { return lateHouse.door->GetAngle() == hostHouse.door->GetAngle(); }));
    EXPECT_TRUE(lateHouse.door->IsOpening());
    delete lateHouse.door;
    delete lateHouse.vase;
}
