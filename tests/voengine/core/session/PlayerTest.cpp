// Players with types and actors: spawning on the host's word and on every
// peer, respawning, boarding and leaving vehicles, the state a late peer
// asks for, and handlers that find their player gone after what they ran.
#include "voengine/core/NetGameKit.h"
#include "ek/collision/PhOBB.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/types/NfType.h"
#include "voengine/objects/VoVehicle.h"

#include <cmath>
#include <functional>
#include <utility>

using netgame::NetGame;
using netgame::PeerMain;

namespace {

// A vehicle with a body and entry points; it keeps the codes it is given
// and can run a hook on each.
class Plane : public VoVehicle {
public:
    // Every plane, whether made by a spawn or placed by a test, comes from
    // PlaneType::CreateInstance, which also hands it the hook.
    Plane(NfUIDHeap* heap, NfMain* main, NfType* type) : VoVehicle(heap, main, type, 0) {}
    // Time does not move a plane: its position and rotation change only through the two events
    // below or when a test writes the fields.
    void Refresh(int64_t) override {}
    // The order matters: the code is recorded first, then position and rotation are taken, then
    // the hook runs. Count and pos are therefore right even for an event the hook takes over, and
    // such an event never reaches VoVehicle.
    void ProcessEvent(NfEvent* event) override
    {
        codes.push_back(event->GetType());
        // The cast can yield null for an event of another class, so the code alone does not decide
        // that there is a value to read.
        if (event->GetType() == EVENT_SETPOS)
            if (const NfEventCoord3d* e = event->As<NfEventCoord3d>())
                pos = e->GetValue();
        if (event->GetType() == EVENT_SETMATRIXROT)
            if (const NfEventMatrixRotation* e = event->As<NfEventMatrixRotation>())
                rot = e->GetRotation();
        if (hook) {
            // The hook may end this object: nothing of it is used after.
            std::function<void(NfEvent*)> run = hook;
            // Called through a local copy, because deleting the plane would also destroy the hook
            // member while its own function is still running.
            run(event);
            return;
        }
        VoVehicle::ProcessEvent(event);
    }
    // The three calls leave their letters in the order they came, so a test can search for "HD" to
    // prove hiding came directly before deactivating. Unlike the other two, this one does not pass
    // on to VoVehicle.
    void SetHidden() override { calls += "H"; }
    void Activate() override
    {
        calls += "A";
        VoVehicle::Activate();
    }
    void Deactivate() override
    {
        calls += "D";
        VoVehicle::Deactivate();
    }
    // Only centre and axes follow the plane; the box's other members keep what PhOBB gives them by
    // default.
    PhOBB GetBody() override
    {
        PhOBB box;
        box.centre = pos;
        box.axes = rot;
        return box;
    }
    EkCoord3d GetPos() override { return pos; }
    EkRoom* GetRoom() override { return nullptr; }
    // Points are handed out exactly as stored, so a test gives them in world coordinates and they
    // do not follow pos or rot. False for an index past the end lets a caller count up from 0
    // until there are no more. The rotation argument is left unwritten.
    bool GetEntryPointByIndex(int index, EkCoord3d* point, EkMatrixRot*, float* radius) override
    {
        if (index < 0 || size_t(index) >= entries.size())
            return false;
        *point = entries[size_t(index)].first;
        *radius = entries[size_t(index)].second;
        return true;
    }
    // Counts every arrival since the plane was made, including those the hook took over; each
    // match adds 1.
    int Count(uint32_t code) const
    {
        int n = 0;
        for (uint32_t c : codes)
            n += c == code;
        return n;
    }

    EkCoord3d pos;
    EkMatrixRot rot;
    std::vector<std::pair<EkCoord3d, float>> entries;
    std::vector<uint32_t> codes;
    std::string calls;
    // Empty by default, which leaves events to VoVehicle. A plane takes the hook its type has when
    // it is made, and a test can replace it afterwards.
    std::function<void(NfEvent*)> hook;
};

class PlaneType : public NfType {
public:
    // The new type is reached through its database afterwards: Equip keeps no pointer, and TypeOf
    // finds it by the name set here.
    PlaneType(NfDatabase* database, const char* name, int id) : NfType(database)
    {
        SetName(name);
        SetModulePath(NfType::kInternal);
        SetTypeID(id);
        GetDependencies()->VerifyFiles();
    }
    // The hook is copied before the plane is returned, so it sees even the first event sent to the
    // new plane. Setting the type's hook later does not change planes that already exist.
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        Plane* plane = new Plane(heap, main, this);
        plane->hook = hook;
        return plane;
    }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
    std::function<void(NfEvent*)> hook;
};

class VoPlayers : public NetGame {
protected:
    void SetUp() override
    {
        // Must come before Equip, which works on the host's main.
        NetGame::SetUp();
        Equip(hostMain.get());
    }
    // A database with the aircraft types and a world container.
    static void Equip(PeerMain* main)
    {
        // Each peer gets a database of its own, so the same aircraft is a different PlaneType
        // object on each. The ids 1 and 2 must be the same everywhere, since type events carry
        // them between peers.
        NfDatabase* database = main->MakeDatabase();
        main->MakeEngine();
        new PlaneType(database, "AcSpitfire", 1);
        new PlaneType(database, "AcZero", 2);
    }
    // Equips the peer before it connects, so its types exist by the time the host's events name
    // them. Returns null if the connection fails. The caller still has to run Admit, and may
    // choose a type before that.
    NfServer* JoinEquipped()
    {
        clientMains.emplace_back(new PeerMain);
        Equip(clientMains.back().get());
        NfServer* client = clientMains.back()->MakeServer();
        client->SetPort(port);
        // Set before Connect, because host and clients live in this one test and the others must
        // be polled while this client waits.
        client->SetIdleCallback(&NetGame::PollOthers, this);
        clients.push_back(client);
        if (!client->Connect("127.0.0.1", false))
            return nullptr;
        return client;
    }
    // The player's type, announced as the framework root does.
    static void ChooseType(NfServer* server, int id, const char* name)
    {
        // The name and id have to be a pair from Equip. Processing the event sets the type on the
        // sender's own peer; sending it then lets the host know the same.
        NfEventType type(0xF0000000u, EVENT_PLAYER_TYPE_SET);
        type.SetName(name);
        type.SetTypeID(id);
        type.Process(server->GetMain());
        type.SendToServerOnly(server, true);
    }
    // Null when the instance is no Plane. TypeOf below casts without a check, which holds because
    // Equip puts only PlaneTypes into the database.
    static Plane* PlaneOf(NfTypeInstance* instance) { return dynamic_cast<Plane*>(instance); }
    PlaneType* TypeOf(NfServer* server, const char* name)
    {
        return static_cast<PlaneType*>(server->GetMain()->GetDatabase()->GetType(name, true));
    }
};

} // namespace

TEST_F(VoPlayers, PlayersSpawnOnTheirOwnPeerAndAppearOnEveryOther)
{
    NfServer* client = JoinEquipped();
    ASSERT_NE(client, nullptr);
    ChooseType(client, 2, "AcZero");
    ASSERT_TRUE(Admit(client));
    ASSERT_TRUE(Until([&] { return host->GetPlayerByID(2)->GetType() != nullptr; }));
    EXPECT_STREQ(host->GetPlayerByID(2)->GetType()->GetName(), "AcZero");

    // The client asks; the host answers with where; the client makes it.
    client->GetLocalPlayer()->Spawn("0");
    ASSERT_TRUE(Until([&] { return host->GetPlayerByID(2)->GetPrimaryActor() != nullptr; }));
    NfActor* mine = client->GetLocalPlayer()->GetPrimaryActor();
    ASSERT_NE(mine, nullptr);
    // The owner is in the top byte and the serial below it: player 2's first object is 0x02000001.
    // The host's copy must carry the same id.
    EXPECT_EQ(mine->GetUID(), (2u << 24) + 1);
    EXPECT_EQ(mine->GetPlayer(), client->GetLocalPlayer());
    EXPECT_TRUE(Shows(host, "Got Spawn request"));
    EXPECT_TRUE(Shows(client, "Spawning player 'Player' (2) as a AcZero"));
    NfActor* copy = host->GetPlayerByID(2)->GetPrimaryActor();
    EXPECT_EQ(copy->GetUID(), mine->GetUID());
    // Compared with the host's own type object, not the client's, as each peer resolves the type
    // in its own database.
    EXPECT_EQ(copy->GetType(), TypeOf(host, "AcZero"));
    // Awaited separately, since the copy can already be the player's actor before its activation
    // has arrived.
    ASSERT_TRUE(Until([&] { return PlaneOf(copy)->Count(EVENT_ACTOR_ACTIVATE) == 1; }));
    EXPECT_EQ(PlaneOf(mine)->Count(EVENT_SETPOS), 1);

    // The host's own player spawns at once, and the client sees it.
    ChooseType(host, 1, "AcSpitfire");
    host->GetLocalPlayer()->Spawn("0");
    ASSERT_NE(host->GetLocalPlayer()->GetPrimaryActor(), nullptr);
    // The object can exist on the client before its player points to it, so the two states are
    // awaited one after the other.
    ASSERT_TRUE(Until([&] { return client->GetUID((1u << 24) + 1) != nullptr; }));
    ASSERT_TRUE(Until([&] { return client->GetPlayerByID(1)->GetPrimaryActor() != nullptr; }));
    EXPECT_EQ(client->GetPlayerByID(1)->GetPrimaryActor()->GetUID(), (1u << 24) + 1);
}

TEST_F(VoPlayers, APendingTypeWinsAtTheNextSpawn)
{
    NfPlayer* me = host->GetLocalPlayer();
    ChooseType(host, 1, "AcSpitfire");
    EXPECT_EQ(me->GetType(), TypeOf(host, "AcSpitfire"));
    // Type 2 is AcZero. The change only makes it pending; the ChooseType that follows asks for
    // AcSpitfire again and must not displace it. The spawn then uses the pending type and clears
    // it.
    NfEventType change(0xF0000000u, EVENT_PLAYER_TYPE_CHANGE);
    change.SetTypeID(2);
    change.Process(hostMain.get());
    ChooseType(host, 1, "AcSpitfire");
    EXPECT_EQ(me->GetPendingType(), TypeOf(host, "AcZero")) << "a type set waits while one is pending";
    me->Spawn("0");
    ASSERT_NE(me->GetPrimaryActor(), nullptr);
    EXPECT_EQ(me->GetPrimaryActor()->GetType(), TypeOf(host, "AcZero"));
    EXPECT_EQ(me->GetPendingType(), nullptr);

    // A spawn while an actor exists makes nothing.
    NfActor* first = me->GetPrimaryActor();
    // Processes the spawn itself instead of going through Spawn, which would replace the actor, as
    // the respawn test shows. The first actor has serial 1, so an empty serial 2 proves no second
    // one was made.
    NfEventOrientation again(0x01000000u, EVENT_PLAYER_SPAWN);
    again.Process(hostMain.get());
    EXPECT_EQ(me->GetPrimaryActor(), first);
    EXPECT_EQ(host->GetUID((1u << 24) + 2), nullptr);
}

TEST_F(VoPlayers, WithoutATypeNothingSpawns)
{
    // The request is received and logged, but it ends there because the player has neither a type
    // nor a pending one.
    host->GetLocalPlayer()->Spawn("0");
    EXPECT_EQ(host->GetLocalPlayer()->GetPrimaryActor(), nullptr);
    EXPECT_TRUE(Shows(host, "Got Spawn request"));
}

TEST_F(VoPlayers, ASpawnRequestIsTheHostsToAnswer)
{
    NfServer* client = JoinEquipped();
    ASSERT_NE(client, nullptr);
    ChooseType(client, 1, "AcSpitfire");
    // Processed directly on the client's main, with a type already chosen, so a missing type
    // cannot be the reason that nothing spawns.
    NfEventSpawn request(2u << 24, EVENT_PLAYER_SPAWN_REQ);
    request.Process(MainOf(client));
    EXPECT_FALSE(Shows(client, "Got Spawn request"));
    EXPECT_EQ(client->GetLocalPlayer()->GetPrimaryActor(), nullptr);
}

TEST_F(VoPlayers, ARespawnReleasesTheVehicleAndEndsTheOldActor)
{
    NfPlayer* me = host->GetLocalPlayer();
    ChooseType(host, 1, "AcSpitfire");
    me->Spawn("0");
    Plane* old = PlaneOf(me->GetPrimaryActor());
    ASSERT_NE(old, nullptr);
    // Noted now because the second spawn deletes the old actor, after which the pointer must not
    // be used. The parked vehicle survives and can still be read.
    const unsigned oldId = old->GetUID();
    Plane* parked = PlaneOf(TypeOf(host, "AcZero")->CreatePublicInstance(nullptr));
    ASSERT_NE(parked, nullptr);
    NfEventUID board(0x01000000u, EVENT_PLAYER_SETSECONDARYACTOR);
    board.SetUID(parked->GetUID());
    board.Process(hostMain.get());
    ASSERT_EQ(me->GetSecondaryActor(), parked);

    me->Spawn("0");
    EXPECT_EQ(me->GetSecondaryActor(), nullptr);
    EXPECT_EQ(parked->GetPlayer(), nullptr);
    EXPECT_EQ(parked->Count(EVENT_ACTOR_DEACTIVATE), 1);
    EXPECT_EQ(host->GetUID(oldId), nullptr) << "killed and deleted";
    ASSERT_NE(me->GetPrimaryActor(), nullptr);
    // The freed id goes to the end of the heap's queue, and the heap reuses ids only when more
    // than 256 wait, so the new actor gets a fresh serial.
    EXPECT_NE(me->GetPrimaryActor()->GetUID(), oldId);
}

TEST_F(VoPlayers, BoardingTakesTheNearestVehicleAndLeavingPutsThePilotBeside)
{
    NfPlayer* me = host->GetLocalPlayer();
    ChooseType(host, 1, "AcSpitfire");
    me->Spawn("0");
    Plane* pilot = PlaneOf(me->GetPrimaryActor());
    ASSERT_NE(pilot, nullptr);
    // With the pilot at x = 10, the entry points at 10.5 and 9.5 are both 0.5 away and inside
    // their radius of 2. The one at 30 is 20 away and out of reach.
    pilot->pos = EkCoord3d(10.0f, 0.0f, 0.0f);
    // Two vehicles with entry points equally near; a farther third.
    Plane* first = PlaneOf(TypeOf(host, "AcZero")->CreatePublicInstance(nullptr));
    Plane* second = PlaneOf(TypeOf(host, "AcZero")->CreatePublicInstance(nullptr));
    Plane* far = PlaneOf(TypeOf(host, "AcZero")->CreatePublicInstance(nullptr));
    first->pos = EkCoord3d(11.0f, 0.0f, 0.0f);
    first->entries = {{EkCoord3d(10.5f, 0.0f, 0.0f), 2.0f}};
    second->pos = EkCoord3d(9.0f, 0.0f, 0.0f);
    second->entries = {{EkCoord3d(9.5f, 0.0f, 0.0f), 2.0f}};
    far->entries = {{EkCoord3d(30.0f, 0.0f, 0.0f), 2.0f}};
    NfEngine* engine = hostMain->GetEngine();
    int firstIndex = -1;
    int secondIndex = -1;
    // The order of creation is not taken to be the engine's order, so the test looks up which of
    // the two has the lower index. The loop ends at the first index without an actor.
    for (int i = 0; engine->GetActorByIndex(i); ++i) {
        if (engine->GetActorByIndex(i) == first)
            firstIndex = i;
        if (engine->GetActorByIndex(i) == second)
            secondIndex = i;
    }
    Plane* expected = firstIndex < secondIndex ? first : second;

    NfEvent enter(0xF0000000u, EVENT_ENTER);
    enter.Process(hostMain.get());
    ASSERT_EQ(me->GetSecondaryActor(), expected) << "the lower actor index on a tie";
    EXPECT_EQ(expected->GetPlayer(), me);
    EXPECT_EQ(expected->Count(EVENT_ACTOR_ACTIVATE), 1);
    EXPECT_NE(pilot->calls.find("HD"), std::string::npos) << "the pilot is hidden and deactivated";
    // Copied before leaving, to compare with afterwards. The offset runs from vehicle to pilot: 10
    // - 11 = -1 for the first vehicle, 10 - 9 = 1 for the second.
    const EkCoord3d offset = me->GetBoardOffset();
    EXPECT_FLOAT_EQ(offset.x, 10.0f - expected->pos.x);

    // The vehicle rolls over (upside down about its forward axis) and moves.
    expected->pos = EkCoord3d(0.0f, 5.0f, 0.0f);
    // Half a turn about z flips x and y. An offset of -1 becomes 1, so from a vehicle at x = 0 the
    // pilot lands at 1, which is -offset.x.
    expected->rot.row0 = EkCoord3d(-1.0f, 0.0f, 0.0f);
    expected->rot.row1 = EkCoord3d(0.0f, -1.0f, 0.0f);
    expected->rot.row2 = EkCoord3d(0.0f, 0.0f, 1.0f);
    NfEvent leave(0xF0000000u, EVENT_EXIT);
    leave.Process(hostMain.get());
    EXPECT_EQ(me->GetSecondaryActor(), nullptr);
    EXPECT_EQ(expected->GetPlayer(), nullptr);
    EXPECT_FLOAT_EQ(pilot->pos.x, -offset.x) << "sideways by the offset turned with the vehicle";
    EXPECT_FLOAT_EQ(pilot->pos.y, 5.0f) << "at the vehicle's height";
    EXPECT_FLOAT_EQ(pilot->pos.z, 0.0f);
    EXPECT_FLOAT_EQ(pilot->rot.row1.y, -1.0f) << "turned as the vehicle";
    EXPECT_EQ(pilot->GetPlayer(), me);

    // Nothing near: nothing boarded.
    pilot->pos = EkCoord3d(100.0f, 0.0f, 0.0f);
    // The entry points stayed where they were set: the closest is now the one at x = 30, which is
    // 70 away with a radius of 2.
    enter.Process(hostMain.get());
    EXPECT_EQ(me->GetSecondaryActor(), nullptr);
}

TEST_F(VoPlayers, ALatePeerLearnsAPlayersStateWhenItAsks)
{
    ChooseType(host, 1, "AcSpitfire");
    NfEventString name(0xF0000000u, EVENT_PLAYER_NAME_SET);
    name.SetString("Biggles");
    name.Process(hostMain.get());
    host->GetLocalPlayer()->Spawn("0");
    ASSERT_NE(host->GetLocalPlayer()->GetPrimaryActor(), nullptr);

    // Joins only after name, type and actor are settled, so it cannot have followed those events
    // as they happened.
    NfServer* client = JoinEquipped();
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(Admit(client));
    // The host's player comes in its own message after the admission.
    ASSERT_TRUE(Until([&] { return client->GetPlayerByID(1) != nullptr; }));
    // Addressed to player 1, whose state is wanted, but sent to the host, which owns that player
    // and answers.
    NfEvent ask(0x01000000u, EVENT_INIT_REQ);
    ask.SendToServerOnly(client, true);
    ASSERT_TRUE(Until([&] { return client->GetPlayerByID(1)->GetPrimaryActor() != nullptr; }));
    NfPlayer* seen = client->GetPlayerByID(1);
    EXPECT_STREQ(seen->GetName(), "Biggles");
    EXPECT_EQ(seen->GetType(), TypeOf(client, "AcSpitfire"));
    NfActor* actor = seen->GetPrimaryActor();
    EXPECT_EQ(actor->GetUID(), (1u << 24) + 1);
    EXPECT_EQ(actor->GetPlayer(), seen);
    ASSERT_TRUE(Until([&] { return PlaneOf(actor)->Count(EVENT_ACTOR_ACTIVATE) == 1; }));
}

// A peer that joins during a match sees the score so far in its score
// window, not a table of zeros for the players it found there.
TEST_F(VoPlayers, ALatePeerLearnsTheScoreSoFarWhenItAsks)
{
    NfPlayer* me = host->GetLocalPlayer();
    // Three different values, so that two counters swapped on the way would show.
    me->stats.frags = 3;
    me->stats.playerDeaths = 2;
    me->stats.deaths = 1;
    NfServer* client = JoinEquipped();
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(Admit(client));
    // The host's player comes in its own message after the admission.
    ASSERT_TRUE(Until([&] { return client->GetPlayerByID(1) != nullptr; }));
    NfEvent ask(0x01000000u, EVENT_INIT_REQ);
    ask.SendToServerOnly(client, true);
    NfPlayer* seen = client->GetPlayerByID(1);
    // Only the deaths are awaited; the frags and player deaths checked next must have arrived by
    // then.
    ASSERT_TRUE(Until([&] { return seen->stats.deaths == 1; }));
    EXPECT_EQ(seen->GetFrags(), 3);
    EXPECT_EQ(seen->stats.playerDeaths, 2);
    // The host's own count stays as it was.
    EXPECT_EQ(me->GetFrags(), 3);
    EXPECT_EQ(me->stats.playerDeaths, 2);
}

TEST_F(VoPlayers, AHandlerThatEndsTheGameLeavesTheSpawnSafely)
{
    // The new actor's first event runs something that ends the game (as a
    // wait for the network can): the player record is gone afterwards.
    TypeOf(host, "AcSpitfire")->hook = [this](NfEvent* event) {
        // The hook sits on the type because the actor does not exist until Spawn makes it. The
        // position event arrives while Spawn is still running, so the player is destroyed beneath
        // its own call.
        if (event->GetType() == EVENT_SETPOS)
            host->DestroyPlayers();
    };
    ChooseType(host, 1, "AcSpitfire");
    host->GetLocalPlayer()->Spawn("0");
    // Asked of the host, as a pointer to the player taken earlier would no longer be valid.
    EXPECT_EQ(host->GetLocalPlayer(), nullptr);
    EXPECT_EQ(host->GetNextPlayer(nullptr), nullptr);
    EXPECT_TRUE(Shows(host, "Spawning player"));
    EXPECT_FALSE(Shows(host, "camera ")) << "nothing after the end";
}

TEST_F(VoPlayers, AHandlerThatEndsTheGameLeavesBoardingSafely)
{
    NfPlayer* me = host->GetLocalPlayer();
    ChooseType(host, 1, "AcSpitfire");
    me->Spawn("0");
    ASSERT_NE(me->GetPrimaryActor(), nullptr);
    Plane* car = PlaneOf(TypeOf(host, "AcZero")->CreatePublicInstance(nullptr));
    car->entries = {{EkCoord3d(0.0f, 0.0f, 0.0f), 5.0f}};
    // Set on this one vehicle after it was made, so the pilot, of the other type, still handles
    // its events normally. Activation comes in the middle of boarding, and from there on the
    // boarding player is gone.
    car->hook = [this](NfEvent* event) {
        if (event->GetType() == EVENT_ACTOR_ACTIVATE)
            host->DestroyPlayers();
    };
    NfEvent enter(0xF0000000u, EVENT_ENTER);
    enter.Process(hostMain.get());
    EXPECT_EQ(host->GetLocalPlayer(), nullptr);
}

TEST_F(VoPlayers, DestroyingAPlayerKillsItsActor)
{
    NfServer* client = JoinEquipped();
    ASSERT_NE(client, nullptr);
    ChooseType(client, 1, "AcSpitfire");
    ASSERT_TRUE(Admit(client));
    client->GetLocalPlayer()->Spawn("0");
    ASSERT_TRUE(Until([&] { return host->GetPlayerByID(2)->GetPrimaryActor() != nullptr; }));
    Plane* copy = PlaneOf(host->GetPlayerByID(2)->GetPrimaryActor());
    int kills = 0;
    // Set only now, so events from the spawn are not counted. The count lives in the test because
    // the copy belongs to player 2's heap and goes with that player; it must not be read after
    // DestroyPlayer.
    copy->hook = [&](NfEvent* event) { kills += event->GetType() == EVENT_ACTOR_KILL; };
    host->DestroyPlayer(2);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(host->GetPlayerByID(2), nullptr);
}
