/*
 * Checks a pickup spawn point that is driven from outside by events and by fixed time steps. The
 * fixture builds one spawner in a hosted game, gives it a place and a room, and offers helpers
 * that send type and delay events in the name of a chosen sender. Time moves only when a helper
 * calls Refresh, and a new pickup is noticed by the change of the last spawned id. The last test
 * leaves the fixture aside and builds a spawner on a listening peer, where it has to stay idle.
 */
#include "PickupTypesKit.h"

#include "types/pickups/PuSpawn.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventFloat.h"

#include <cmath>
#include <limits>

namespace {

class SpawnPoint : public putest::Fixture {
protected:
    void SetUp() override
    {
        putest::Fixture::SetUp();
        // The cast is unchecked, so the name passed to Make has to be the one that yields a
        // PuSpawn; a null result ends SetUp and the test body is not run.
        spawn = static_cast<PuSpawn*>(Make("PuSpawn"));
        ASSERT_NE(spawn, nullptr);
        NfEventCoord3d pos(spawn->GetUID(), EVENT_SETPOS);
        pos.SetValue(EkCoord3d(1.0f, 2.0f, 3.0f));
        game.Send(pos);
        NfEventInteger room(spawn->GetUID(), EVENT_SETROOM);
        room.SetValue(game.roomB->GetRoomId());
        game.Send(room);
    }
    // What the mission's spawn built-in sends, from sender.
    void SetType(NfType* type, unsigned sender = 0) { SetType(type ? type->GetTypeID() : 12345, sender); }
    // The id goes in as an integer although the event is a float one: a float holds whole numbers
    // exactly only up to 24 bits. The top byte of sender names the peer, so 5u << 24 is peer 5.
    void SetType(int id, unsigned sender)
    {
        NfEventFloat e(spawn->GetUID(), EVENT_SPAWN_SETTYPE);
        e.SetInteger(id);
        e.SetSender(sender);
        game.Send(e);
    }
    void SetDelay(float seconds, unsigned sender = 0)
    {
        NfEventFloat e(spawn->GetUID(), EVENT_SPAWN_SETDELAY);
        e.SetValue(seconds);
        e.SetSender(sender);
        game.Send(e);
    }
    // Steps of 50 ms until a new pickup appears; -1 when none within limit.
    int StepsToSpawn(int limit)
    {
        // The id outlives the pickup it named, so a deleted pickup does not count as a change. The
        // result counts from 1: a pickup made by the first Refresh gives 1.
        const unsigned before = spawn->GetLastSpawned();
        for (int i = 1; i <= limit; ++i) {
            spawn->Refresh(VoPickup::kStep);
            if (spawn->GetLastSpawned() != before)
                return i;
        }
        return -1;
    }
    // Null both when nothing has the id any more and when the id now belongs to an object that is
    // not a pickup.
    PuPickup* Spawned() { return dynamic_cast<PuPickup*>(game.server->GetUID(spawn->GetLastSpawned())); }

    PuSpawn* spawn = nullptr;
};

TEST_F(SpawnPoint, MakesOnePickupAtOnceAndTheNextThirtySecondsAfterItWent)
{
    SetType(Type("PuFuel"));
    SetDelay(30.0f);
    EXPECT_EQ(StepsToSpawn(1), 1) << "the first at once";
    PuPickup* first = Spawned();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetType()->GetName(), "PuFuel");
    EXPECT_EQ(first->GetRoom(), game.roomB);
    EXPECT_FLOAT_EQ(first->GetPos().z, 3.0f);
    // 2000 steps are 100 s, more than three delays, so a timer that ran while the pickup is there
    // would show here.
    EXPECT_EQ(StepsToSpawn(2000), -1) << "one at a time: none while the first is there";
    delete first;
    // 30 s of 50 ms steps: nothing at 29.95 s, the new one by 30.1 s.
    EXPECT_EQ(StepsToSpawn(599), -1);
    // These are steps 600 to 602 after the deletion; any of them passes, which leaves room for
    // rounding in the summed time.
    EXPECT_GE(StepsToSpawn(3), 1);
    EXPECT_NE(Spawned(), nullptr);
    EXPECT_FALSE(spawn->OnPickedUp(Fly())) << "never taken";
    EXPECT_EQ(spawn->GetRoom(), game.roomB) << "never falls";
}

TEST_F(SpawnPoint, WithoutATypeMakesNothing)
{
    // A delay alone must not start the spawner: 100 steps are 5 s, five times this delay.
    SetDelay(1.0f);
    EXPECT_EQ(StepsToSpawn(100), -1);
    SetType(nullptr);
    EXPECT_EQ(spawn->GetSpawnType(), nullptr) << "an id no verified type has";
    EXPECT_EQ(StepsToSpawn(100), -1);
}

// Only the host's mission chooses what and how often, and only pickups at
// a finite delay of at least a second; each spawn point says so once.
TEST_F(SpawnPoint, TakesTypeAndDelayOnlyFromTheHostsMission)
{
    SetType(Type("PuFuel"));
    SetDelay(30.0f);
    ASSERT_EQ(spawn->GetSpawnType(), Type("PuFuel"));
    // Capturing starts after the two accepted settings, so only what the cases below cause is
    // counted.
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct DelayCase {
        float seconds;
        unsigned sender;
        float kept;
    };
    // The rows share one spawner and run in order: a refused row keeps the value of the last
    // accepted one, which is why 1.0 repeats.
    const DelayCase delays[] = {
        {5.0f, 0xFE000000u, 5.0f},  // the mission's own heap
        {1.0f, 0, 1.0f},            // the last accepted
        {0.999f, 0, 1.0f},          // the first refused
        {0.0f, 0, 1.0f},   {-30.0f, 0, 1.0f}, {nan, 0, 1.0f}, {inf, 0, 1.0f},
        {60.0f, 5u << 24, 1.0f},    // another peer's player
    };
    for (const DelayCase& c : delays) {
        SetDelay(c.seconds, c.sender);
        EXPECT_FLOAT_EQ(spawn->GetDelay(), c.kept) << c.seconds << " from " << c.sender;
    }
    // Not a pickup: a weapon type's id; from another peer: a pickup's.
    auto* gun = new putest::GunType(game.database, "WpRocket");
    // The type has to be verified and found by its id first; otherwise the refusal below could
    // come from an unknown id instead of from the wrong kind of type.
    Verify(gun);
    ASSERT_EQ(game.database->GetType(gun->GetTypeID()), gun);
    SetType(gun);
    EXPECT_EQ(spawn->GetSpawnType(), Type("PuFuel"));
    SetType(Type("PuKit")->GetTypeID(), 5u << 24);
    EXPECT_EQ(spawn->GetSpawnType(), Type("PuFuel"));
    // The same id was refused from peer 5 just above, so the sender alone made the difference.
    SetType(Type("PuKit"));
    EXPECT_EQ(spawn->GetSpawnType(), Type("PuKit"));
    std::vector<std::string> all = log.Lines();
    if (NfConsole* console = game.main->GetConsole())
        for (const std::string& line : coretest::ConsoleLines(console))
            all.push_back(line);
    int lines = 0;
    for (const std::string& line : all)
        lines += line.find("PuSpawn") != std::string::npos;
    // Eight settings were refused, six delays and two types, yet one line names the spawner.
    EXPECT_EQ(lines, 1) << "refusals are logged once";
}

// The last spawned id passed to an object of another kind: the spawner
// goes on.
TEST_F(SpawnPoint, AnIdReusedByAnotherObjectDoesNotStopIt)
{
    SetType(Type("PuKit"));
    SetDelay(1.0f);
    ASSERT_EQ(StepsToSpawn(1), 1);
    PuPickup* first = Spawned();
    // Read before the delete, since first dangles afterwards.
    const unsigned uid = first->GetUID();
    delete first;
    putest::Vehicle* squatter = Fly();
    squatter->SetUID(uid);
    ASSERT_EQ(game.server->GetUID(uid), squatter);
    // A delay of 1 s is 20 steps, so fewer would mean the wait was cut short; -1, no pickup at
    // all, fails too.
    EXPECT_GE(StepsToSpawn(25), 20);
    delete squatter;
}

TEST(SpawnPointOnAClient, DoesNothing)
{
    objtest::Listener peer;
    const PuRow* row = PuFindRow("PuSpawn");
    auto* type = new PuType(peer.database, *row);
    type->SetModulePath(NfType::kInternal);
    auto* spawn = static_cast<PuSpawn*>(type->CreateSlaveInstance(0xFE000100u));
    ASSERT_NE(spawn, nullptr);
    NfEventFloat e(spawn->GetUID(), EVENT_SPAWN_SETDELAY);
    e.SetValue(5.0f);
    // Handled directly with the peer's main object, not sent through a hosted game as in the
    // fixture.
    e.Process(peer.main.get());
    EXPECT_FLOAT_EQ(spawn->GetDelay(), 0.0f) << "a client's spawn point is the host's business";
    for (int i = 0; i < 100; ++i)
        spawn->Refresh(VoPickup::kStep);
    EXPECT_EQ(spawn->GetLastSpawned(), 0u);
    delete spawn;
}

} // namespace
