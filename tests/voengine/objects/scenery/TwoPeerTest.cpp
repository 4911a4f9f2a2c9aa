// The house's scenery in a network game over loopback: the host's hit
// opens a door, breaks an ornament and a window pane and darkens a room on
// the client too, the client's own operating events are refused and
// reported on the host, and a player who joins late is told every state.
#include "voengine/core/NetGameKit.h"
#include "voengine/mission/MissionScenarioKit.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"
#include "voengine/objects/scenery/placed/IaBreakable.h"
#include "voengine/objects/scenery/placed/IaDoor.h"
#include "voengine/objects/scenery/placed/IaLightSwitch.h"
#include "voengine/objects/scenery/placed/IaShot.h"
#include "voengine/objects/scenery/placed/IaWindow.h"

#include <cstring>

namespace {

// Builds a null's user data: the four-character tag, a name field of fixed width, the parameter
// text and a closing zero.
std::string Ins3(const char* type, const char* text)
{
    std::string data("INS3");
    std::string name(VoPlacementRecord::kNameSize, '\0');
    // Copies the name without its terminator; the rest of the field keeps its zero fill. The type
    // name must fit in kNameSize, as nothing here checks it.
    std::memcpy(&name[0], type, std::strlen(type));
    // The zero is appended as a character, so size() counts it and Null() passes it on with the
    // text.
    return data + name + text + '\0';
}

// One peer's house: its mission with a door and an ornament placed by
// nulls, and its copies of the two objects.
struct PeerHouse {
    // Sets up one peer from nothing: database and engine first, then a mission, whose world
    // supplies the room for the nulls. Host and clients run the same steps, so each has its own
    // nulls under the same names, and no object exists until MakeObjects().
    void Build(coretest::TestMain* m)
    {
        main = m;
        m->MakeDatabase();
        m->MakeEngine();
        m->SetMission(new coretest::TestMission(m));
        EkRoom* room = m->GetCurrentMission()->GetWorld()->CreateRoom();
        Null(room, "door1", Ins3("IaDoor", "90"));
        Null(room, "vase1", Ins3("IaBreakable", "porcelain"));
        Null(room, "pane1", Ins3("IaWindow", ""));
        Null(room, "switch1", Ins3("IaLightSwitch", ""));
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
    void MakeObjects(const PeerHouse* of = nullptr)
    {
        // With a house given, each object is made as a copy for the UID of its counterpart there.
        // That counterpart must exist: a null one would make Make() create an independent instance
        // instead, which the host's events would not reach.
        door = Make<IaDoor>("IaDoor", "door1", of ? of->door : nullptr);
        vase = Make<IaBreakable>("IaBreakable", "vase1", of ? of->vase : nullptr);
        pane = Make<IaWindow>("IaWindow", "pane1", of ? of->pane : nullptr);
        light = Make<IaLightSwitch>("IaLightSwitch", "switch1", of ? of->light : nullptr);
    }
    // Returns nullptr when the type is unknown or the instance is not a T. A non-null hosts
    // selects a copy under that UID, otherwise a new public instance is made.
    template <class T> T* Make(const char* typeName, const char* null, NfTypeInstance* hosts)
    {
        NfType* type = main->GetDatabase()->GetType(typeName, false);
        if (!type)
            return nullptr;
        // Only the side that creates public instances obtains a type ID here, and only if the type
        // has none yet.
        if (!hosts && type->GetTypeID() <= 0)
            type->ObtainID();
        T* o = dynamic_cast<T*>(hosts ? type->CreateSlaveInstance(hosts->GetUID()) : type->CreatePublicInstance(nullptr));
        // The name is what ties the object to the null of this peer's room, so it has to be sent
        // before IsBound() can be expected to hold.
        if (o)
            Name(o, null);
        return o;
    }
    std::vector<NfTypeInstance*> Objects() const { return {door, vase, pane, light}; }
    // Leaves the pointers as they are, so it may be called only once for a set of objects. Objects
    // that were never made are null, which delete ignores.
    void Delete()
    {
        for (NfTypeInstance* o : Objects())
            delete o;
    }
    void Name(NfTypeInstance* o, const char* name)
    {
        NfEventString e(o->GetUID(), EVENT_SETNAME);
        e.SetString(name);
        e.Process(main);
    }
    // Advances this peer's four objects by ms, without carrying anything between peers. All four
    // must exist, since each is asked for its UID.
    void Tick(int64_t ms)
    {
        for (NfTypeInstance* o : Objects()) {
            NfEventInt64 e(o->GetUID(), EVENT_REFRESH_REMOTE);
            e.SetValue(ms);
            e.Process(main);
        }
    }
    coretest::TestMain* main = nullptr;
    IaDoor* door = nullptr;
    IaBreakable* vase = nullptr;
    IaWindow* pane = nullptr;
    IaLightSwitch* light = nullptr;
};

// A hosted game with one admitted client, each side with its own house. The tests act on the
// host's objects, where Process() takes effect at once, and use Until() for whatever has to cross
// the network to the client's copies.
class SceneryTwoPeers : public netgame::NetGame {
protected:
    void SetUp() override
    {
        NetGame::SetUp();
        // The panes break into the pieces of the generated shard scene.
        const std::string data = VO_TEST_DATA_DIR;
        // The files must be in place before either peer loads the pack list.
        for (const char* file : {"demo.kp", "Packlist.ini"})
            ASSERT_TRUE(missiontest::Install(data + "/" + file, file)) << file;
        hostMain->LoadPackages("Packlist.ini");
        client = Join();
        ASSERT_NE(client, nullptr);
        MainOf(client)->LoadPackages("Packlist.ini");
        // A new mission deactivates the players: the houses come first.
        hostHouse.Build(hostMain.get());
        clientHouse.Build(MainOf(client));
        ASSERT_TRUE(Admit(client));
        hostHouse.MakeObjects();
        // Checked before the client's house is made, because its copies take their UIDs from these
        // objects.
        ASSERT_TRUE(hostHouse.door && hostHouse.vase && hostHouse.pane && hostHouse.light);
        clientHouse.MakeObjects(&hostHouse);
        ASSERT_TRUE(clientHouse.door && clientHouse.vase && clientHouse.pane && clientHouse.light);
        for (const PeerHouse* h : {&hostHouse, &clientHouse})
            ASSERT_TRUE(h->door->IsBound() && h->pane->IsBound() && h->light->IsBound());
    }
    void TearDown() override
    {
        // The copies go before the base class takes the game down. This also runs when SetUp()
        // stopped early, with the pointers still null.
        clientHouse.Delete();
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
    // 25 is enough to break the ornament, and the same amount breaks the pane below.
    hit.SetDamage(25.0f);
    hit.Process(hostMain.get());
    EXPECT_TRUE(hostHouse.vase->IsBroken());
    ASSERT_TRUE(Until([&] { return clientHouse.vase->IsBroken(); }));
    NfEventDamage shot(hostHouse.pane->GetUID(), EVENT_APPLYDAMAGE);
    shot.SetDamage(25.0f);
    shot.Process(hostMain.get());
    EXPECT_TRUE(hostHouse.pane->IsBroken());
    ASSERT_TRUE(Until([&] { return clientHouse.pane->IsBroken(); }));
    EXPECT_NE(clientHouse.pane->GetShardInstance(), nullptr) << "the client sees it shatter";
    hostHouse.light->OnShot(IaShot());
    EXPECT_TRUE(hostHouse.light->IsDark());
    ASSERT_TRUE(Until([&] { return clientHouse.light->IsDark(); }));
    // A 90 degree swing takes 3.15 s, or 315 steps of 10 ms, so 320 steps leave five to spare.
    // Both houses get the same steps because each peer turns its own door.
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
    // Addressed to the host's door but sent through the client's connection, so it arrives as a
    // client's request. Calling Process() on the host would make it the host's own act.
    NfEvent open(hostHouse.door->GetUID(), EVENT_IA_OPEN);
    open.SendToServerOnly(client, true);
    NfEventDamage hit(hostHouse.vase->GetUID(), EVENT_APPLYDAMAGE);
    // Four times the damage that breaks the vase in the other tests, so if it stays whole, that is
    // not for want of force.
    hit.SetDamage(100.0f);
    hit.SendToServerOnly(client, true);
    NfEvent clear(hostHouse.pane->GetUID(), EVENT_IA_CLEARED);
    clear.SendToServerOnly(client, true);
    // Damage is the host's to decide: the gate drops a client's before the
    // vase sees it.
    ASSERT_TRUE(Until([&] { return Shows(host, "only the host decides (EVENT_APPLYDAMAGE"); }));
    EXPECT_EQ(hostHouse.vase->GetAuthority().GetRefusals(), 0);
    // Unlike the damage, these two events reach their objects, which refuse them and count it.
    // Exactly one refusal each is expected.
    ASSERT_TRUE(Until([&] { return hostHouse.door->GetAuthority().GetRefusals() == 1; }));
    ASSERT_TRUE(Until([&] { return hostHouse.pane->GetAuthority().GetRefusals() == 1; }));
    // What follows checks that nothing happened, which Until() cannot wait for. Traffic has to
    // settle first, or a change still on its way to the client would be missed.
    Settle();
    EXPECT_FALSE(hostHouse.pane->IsBroken());
    EXPECT_FALSE(clientHouse.pane->IsBroken());
    EXPECT_TRUE(hostHouse.door->IsClosed());
    EXPECT_FALSE(hostHouse.door->IsOpening());
    EXPECT_FALSE(hostHouse.vase->IsBroken());
    EXPECT_FALSE(clientHouse.door->IsOpening());
    EXPECT_TRUE(Shows(host, "door1: EVENT_IA_OPEN from player 2 refused"));
}

TEST_F(SceneryTwoPeers, ALateJoinerIsToldEveryState)
{
    hostHouse.door->OnShot(IaShot());
    // 100 of the roughly 315 steps leave the door partly open and still moving, so the late joiner
    // has to learn an angle that neither a closed nor an open door would have.
    for (int i = 0; i < 100; ++i)
        hostHouse.Tick(IaDoor::kStepMs);
    // The casts give both pointers the one type that the braced list needs; a window is a
    // breakable too.
    for (IaBreakable* b : {static_cast<IaBreakable*>(hostHouse.vase), static_cast<IaBreakable*>(hostHouse.pane)}) {
        NfEventDamage hit(b->GetUID(), EVENT_APPLYDAMAGE);
        hit.SetDamage(25.0f);
        hit.Process(hostMain.get());
    }
    hostHouse.light->OnShot(IaShot());
    ASSERT_TRUE(hostHouse.light->IsDark());

    NfServer* late = Join();
    ASSERT_NE(late, nullptr);
    MainOf(late)->LoadPackages("Packlist.ini");
    PeerHouse lateHouse;
    lateHouse.Build(MainOf(late));
    ASSERT_TRUE(Admit(late));
    lateHouse.MakeObjects(&hostHouse);
    ASSERT_TRUE(lateHouse.door && lateHouse.vase && lateHouse.pane && lateHouse.light);
    // The new copies start whole and lit, so the changes awaited below can only come from the
    // host's answers.
    EXPECT_FALSE(lateHouse.pane->IsBroken());
    EXPECT_FALSE(lateHouse.light->IsDark());
    // What a joining peer asks of every object it copies.
    for (NfTypeInstance* o : lateHouse.Objects()) {
        NfEvent ask(o->GetUID(), EVENT_INIT_REQ);
        ask.SendToServerOnly(late, true);
    }
    ASSERT_TRUE(Until([&] { return lateHouse.vase->IsBroken(); }));
    ASSERT_TRUE(Until([&] { return lateHouse.pane->IsBroken(); }));
    ASSERT_TRUE(Until([&] { return lateHouse.light->IsDark(); }));
    // Exact equality is meant: neither door is ticked after the join, so the host's angle stands
    // still and must arrive unchanged.
    ASSERT_TRUE(Until([&] { return lateHouse.door->GetAngle() == hostHouse.door->GetAngle(); }));
    EXPECT_TRUE(lateHouse.door->IsOpening());
    // Told the state, not the event: the pane shows broken without
    // flying pieces.
    EXPECT_EQ(lateHouse.pane->GetShardInstance(), nullptr);
    // TearDown() knows only the first client's house, so this one is deleted here.
    lateHouse.Delete();
}

// A door the level's script locked before a player joined: the joiner
// learns the lock and the keys that open it, and an unlocked door stays
// unlocked there.
TEST_F(SceneryTwoPeers, ALateJoinerLearnsALockedDoorAndItsKeys)
{
    NfEvent lock(hostHouse.door->GetUID(), EVENT_IA_LOCK);
    lock.Process(hostMain.get());
    // Two keys in separate events: the second must add to the first, not replace it.
    for (int colour : {int(kKeyBlue), int(kKeyYellow)}) {
        NfEventInteger key(hostHouse.door->GetUID(), EVENT_IA_KEY);
        key.SetValue(colour);
        key.Process(hostMain.get());
    }
    ASSERT_TRUE(hostHouse.door->IsLocked());
    ASSERT_FALSE(hostHouse.pane->IsLocked());

    NfServer* late = Join();
    ASSERT_NE(late, nullptr);
    MainOf(late)->LoadPackages("Packlist.ini");
    PeerHouse lateHouse;
    lateHouse.Build(MainOf(late));
    ASSERT_TRUE(Admit(late));
    lateHouse.MakeObjects(&hostHouse);
    ASSERT_TRUE(lateHouse.door && lateHouse.pane);
    // The copy starts unlocked, so the lock seen later was learned from the host.
    ASSERT_FALSE(lateHouse.door->IsLocked());
    for (NfTypeInstance* o : lateHouse.Objects()) {
        NfEvent ask(o->GetUID(), EVENT_INIT_REQ);
        ask.SendToServerOnly(late, true);
    }
    // The wait is for yellow, the key set last. The checks after it do not wait, so the lock and
    // the blue key must have arrived by then.
    ASSERT_TRUE(Until([&] { return lateHouse.door->IsKeyRequired(kKeyYellow); }));
    EXPECT_TRUE(lateHouse.door->IsLocked());
    // Goes through every colour, so a key the host never set fails the test just as a missing one
    // does.
    for (int colour = 0; colour < kKeyColours; ++colour)
        EXPECT_EQ(lateHouse.door->IsKeyRequired(colour), colour == kKeyBlue || colour == kKeyYellow) << colour;
    // The pane was asked for its state as well, and the answer must not lock it.
    EXPECT_FALSE(lateHouse.pane->IsLocked());
    lateHouse.Delete();
}
