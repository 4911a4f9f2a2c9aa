// Triggers: what sets each kind, which kinds latch, the watched actor found
// by name or as the local player's, spheres and rooms re-tested by the
// mission's budget, and the events only the owner of their subject may
// send.
#include "FuzzFixtures.h"
#include "TriggerKit.h"
#include "ek/scene/nodes/EkNull.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/mission/NfTrigger.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using missiontest::Body;

// Adds nothing to the shared fixture but a suite name. The game, mission, rooms and the helpers
// NewBody, Fly and Tell come from TriggerGame, and gtest builds a new fixture for each test.
class Triggers : public missiontest::TriggerGame {};

// Who an event of a step names: the watched actor, another one, or none.
enum Who { kWatched, kOther, kNobody };

// One event and the state the trigger must have after it. a and b become the first and second id
// of the event, and expected is the resulting state, not whether this step changed it.
struct Step {
    NFEVENT code;
    Who a;
    Who b;
    int expected;
};

// Runs a table of event sequences, one trigger per case. State carries over between the steps of a
// case, so their order matters: the killed trigger ignores the other actor's death and a mere hit,
// is set by the tank's death and stays set through a spawn, while the open trigger goes 0, 1, 0, 1
// with the door events.
TEST_F(Triggers, EachEventKindSetsItsTriggerAndTheLatchingOnesStay)
{
    const struct {
        NFTRIGGER kind;
        std::vector<Step> steps;
    } cases[] = {
        {NFTRIGGER_KILLED,
         {{EVENT_KILLED, kOther, kNobody, 0},
          {EVENT_TARGETHIT, kWatched, kNobody, 0},
          {EVENT_KILLED, kWatched, kNobody, 1},
          {EVENT_SPAWNED, kWatched, kNobody, 1}}},
        {NFTRIGGER_HIT,
         {{EVENT_TARGETHIT, kOther, kNobody, 0}, {EVENT_TARGETHIT, kWatched, kNobody, 1},
          {EVENT_KILLED, kOther, kNobody, 1}}},
        {NFTRIGGER_WIMPY, {{EVENT_AI_IDLE, kWatched, kWatched, 0}, {EVENT_AI_WIMPY, kWatched, kNobody, 1}}},
        {NFTRIGGER_OPEN,
         {{EVENT_IA_OPEN, kOther, kNobody, 0},
          {EVENT_IA_OPEN, kWatched, kNobody, 1},
          {EVENT_IA_CLOSE, kWatched, kNobody, 0},
          {EVENT_IA_OPEN, kWatched, kNobody, 1}}},
        {NFTRIGGER_CLOSED,
         {{EVENT_IA_CLOSE, kWatched, kNobody, 1}, {EVENT_IA_OPEN, kWatched, kNobody, 0},
          {EVENT_IA_CLOSE, kOther, kNobody, 0}}},
        // Idle reports carry the flag first and the actor second.
        {NFTRIGGER_IDLE,
         {{EVENT_AI_IDLE, kNobody, kWatched, 0},
          {EVENT_AI_IDLE, kWatched, kWatched, 1},
          {EVENT_AI_IDLE, kWatched, kOther, 1},
          {EVENT_AI_IDLE, kNobody, kWatched, 0}}},
    };
    Body* tank = NewBody("tank", hall);
    Body* other = NewBody("other", hall);
    // Nobody becomes id 0. In the idle rows the first value is a flag rather than an actor, so
    // kWatched there only supplies a non-zero flag and kNobody a zero one.
    auto uid = [&](Who who) { return who == kWatched ? tank->GetUID() : who == kOther ? other->GetUID() : 0u; };
    for (const auto& c : cases) {
        NfTrigger* trigger = new NfTrigger(main.get(), List(), c.kind, "tank", nullptr);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            Tell(s.code, uid(s.a), uid(s.b));
            EXPECT_EQ(trigger->GetState(), s.expected != 0) << "kind " << c.kind << " step " << i;
        }
        // The trigger was given only the name, so this checks that it was resolved to the tank's
        // id.
        EXPECT_EQ(trigger->GetPersonID(), tank->GetUID()) << "kind " << c.kind;
        // Deleted before the next case, so that one trigger at a time hears the events.
        delete trigger;
    }
}

TEST_F(Triggers, AKilledTriggerStaysSetAfterTheActorIsGoneAndResetClearsIt)
{
    Body* tank = NewBody("tank", hall);
    const unsigned id = tank->GetUID();
    NfTrigger* trigger = new NfTrigger(main.get(), List(), NFTRIGGER_KILLED, "tank", nullptr);
    Tell(EVENT_KILLED, id);
    delete tank;
    // An event about some other id, sent when the watched actor no longer exists, must neither
    // clear the latch nor reach for the deleted body.
    Tell(EVENT_KILLED, 12345);
    EXPECT_TRUE(trigger->GetState());
    trigger->Reset();
    EXPECT_FALSE(trigger->GetState());
}

// A trigger whose actor was never found watches nobody: an event naming
// no actor (id 0) does not match its unknown id.
TEST_F(Triggers, AnUnfoundActorIsNotMatchedByAnEventOfNoActor)
{
    std::vector<NfTrigger*> made;
    // These kinds take their actor from the first id of the event. No body in this test is called
    // "ghost", so their own id stays 0.
    for (NFTRIGGER kind : {NFTRIGGER_KILLED, NFTRIGGER_HIT, NFTRIGGER_WIMPY, NFTRIGGER_OPEN})
        made.push_back(new NfTrigger(main.get(), List(), kind, "ghost", nullptr));
    // Both sides are 0 here, so a plain comparison of ids would set the triggers. The unknown id
    // has to be ruled out first.
    for (NFEVENT code : {EVENT_KILLED, EVENT_TARGETHIT, EVENT_AI_WIMPY, EVENT_IA_OPEN})
        Tell(code, 0, 0);
    Tell(EVENT_AI_IDLE, 1, 0);
    for (NfTrigger* t : made) {
        EXPECT_FALSE(t->GetState()) << t->GetTriggerType();
        EXPECT_EQ(t->GetPersonID(), 0u);
    }
}

TEST_F(Triggers, ShortRecordsChangeNothing)
{
    Body* tank = NewBody("tank", hall);
    NfTrigger* killed = new NfTrigger(main.get(), List(), NFTRIGGER_KILLED, "tank", nullptr);
    NfTrigger* idle = new NfTrigger(main.get(), List(), NFTRIGGER_IDLE, "tank", nullptr);
    NfTrigger* cleared = new NfTrigger(main.get(), List(), NFTRIGGER_CLEARED, nullptr, EkPosition(), 5.0f, nullptr);
    // The base event class carries no value at all, so there is no actor id for the killed trigger
    // to read.
    NfEvent bare(0xFE000000u, EVENT_KILLED);
    mission->ProcessEvent(&bare);
    // One value where the idle report needs two: the actor is not read.
    NfEventFloat one(0xFE000000u, EVENT_AI_IDLE);
    // The single value sits where the flag belongs. The tank's id there makes the flag non-zero
    // but must not be taken for the missing actor.
    one.SetInteger(int32_t(tank->GetUID()));
    mission->ProcessEvent(&one);
    // A clear report needs a point of three floats, and this record holds one.
    NfEventFloat shortPoint(0xFE000000u, EVENT_IA_CLEARED);
    mission->ProcessEvent(&shortPoint);
    EXPECT_FALSE(killed->GetState());
    EXPECT_FALSE(idle->GetState());
    EXPECT_FALSE(cleared->GetState());
    // The same records at their length do set them.
    NfEventCoord3d point(0xFE000000u, EVENT_IA_CLEARED);
    mission->ProcessEvent(&point);
    EXPECT_TRUE(cleared->GetState()) << "no breakable inside: the first clear inside sets it";
}

TEST_F(Triggers, ASquadIsDownWhenItsLastLivingMemberIsKilled)
{
    Body* a = NewBody("a", hall);
    Body* b = NewBody("b", hall);
    Body* c = NewBody("c", hall);
    Body* stranger = NewBody("d", hall);
    for (Body* m : {a, b, c})
        m->SetTeamAndSquad(2, 5);
    // Same team, other squad. The stranger stays alive throughout, so a count that looked at the
    // team alone would never let the squad trigger be set.
    stranger->SetTeamAndSquad(2, 6);
    // The constructor takes the squad first and the team second, the reverse of SetTeamAndSquad:
    // 5, 2 here means the members given 2, 5 above.
    NfTrigger* squad = new NfTrigger(main.get(), List(), NFTRIGGER_SQUADKILLED, 5, 2, nullptr);
    NfTrigger* empty = new NfTrigger(main.get(), List(), NFTRIGGER_SQUADKILLED, 9, 2, nullptr);
    // A dying actor leaves the game-time heap: its keep-alive flag goes.
    a->Remove();
    // Remove comes before the event because the survivors are counted when the kill is handled.
    // With a gone, b and c still stand and the state stays false.
    Tell(EVENT_KILLED, a->GetUID());
    EXPECT_FALSE(squad->GetState());
    b->Remove();
    Tell(EVENT_KILLED, b->GetUID());
    EXPECT_FALSE(squad->GetState());
    // The killed actor itself is not counted, whatever its flag says.
    Tell(EVENT_KILLED, c->GetUID());
    EXPECT_TRUE(squad->GetState());
    EXPECT_TRUE(empty->GetState()) << "a squad nobody is in is down";
}

// A breakable's null in a room: "INS3" and the type name.
EkNull* Breakable(EkRoom* room, EkCoord3d pos, const char* type = "IaBreakable")
{
    // The extra byte is an empty, terminated text after the fixed part. The zero fill also
    // terminates the type name, since the copy below writes at most kNameSize - 1 characters.
    std::vector<char> data(VoPlacementRecord::kTextOffset + 1, 0);
    std::memcpy(data.data(), "INS3", 4);
    std::strncpy(data.data() + VoPlacementRecord::kNameOffset, type, VoPlacementRecord::kNameSize - 1);
    EkNull* null = new EkNull;
    null->SetUserData(data.data(), int(data.size()));
    null->localPos = pos;
    // localPos was written directly, so the node has to be told that it moved before its position
    // is relied on.
    null->NotifyChange();
    null->SetRoom(room, false);
    // The caller owns the null and deletes it at the end of its test.
    return null;
}

TEST_F(Triggers, AClearedTriggerCountsTheBreakablesInsideAtCreation)
{
    // One of them stands in the world's own room.
    std::vector<EkNull*> nulls = {Breakable(hall, EkCoord3d(1, 0, 0)), Breakable(kitchen, EkCoord3d(0, 0, 2)),
                                  Breakable(hall, EkCoord3d(9, 0, 0)), Breakable(hall, EkCoord3d(0, 1, 0), "IaDoor"),
                                  Breakable(mission->GetWorld(), EkCoord3d(0, 0, -3))};
    // No room is set, so only distance decides: breakables in the hall, the kitchen and the world
    // itself are counted alike.
    EkPosition centre;
    NfTrigger* trigger = new NfTrigger(main.get(), List(), NFTRIGGER_CLEARED, nullptr, centre, 5.0f, nullptr);
    // Distances 1, 2 and 3 lie within the radius of 5. The breakable at 9 is too far, and the one
    // at distance 1 named IaDoor is of the wrong type.
    EXPECT_EQ(trigger->GetBreakables(), 3);
    // The event carries only a position, not the object. The trigger can therefore tell its own
    // breakables from others only by whether the point lies inside the sphere.
    auto clear = [&](EkCoord3d at) {
        NfEventCoord3d e(0xFE000000u, EVENT_IA_CLEARED);
        e.SetValue(at);
        mission->ProcessEvent(&e);
    };
    clear(EkCoord3d(9, 0, 0));
    EXPECT_EQ(trigger->GetBreakables(), 3) << "outside the radius";
    clear(EkCoord3d(1, 0, 0));
    clear(EkCoord3d(0, 0, 2));
    EXPECT_FALSE(trigger->GetState()) << "the world's own breakable still stands";
    clear(EkCoord3d(0, 0, -3));
    EXPECT_TRUE(trigger->GetState());
    delete trigger;
    for (EkNull* n : nulls)
        delete n;
}

// A placed object whose type the game does not know is named in the log
// and left out; the others are counted all the same.
TEST_F(Triggers, PlacedObjectsOfAnUnknownTypeAreNamedAndSkipped)
{
    std::vector<EkNull*> nulls = {Breakable(hall, EkCoord3d(1, 0, 0), "IaNoSuchThing"),
                                  Breakable(kitchen, EkCoord3d(0, 0, 2), "IaNorThis")};
    // Unknown types do not make the call fail; they show only in the log.
    ASSERT_TRUE(mission->InitWorld(nullptr, false));
    EXPECT_TRUE(coretest::ConsoleShows(main->GetConsole(), "InitWorld: Type IaNoSuchThing not found."));
    EXPECT_TRUE(coretest::ConsoleShows(main->GetConsole(), "InitWorld: Type IaNorThis not found."));
    // The two unknown types appear in the "correct" figure, not among the ignored nulls.
    EXPECT_TRUE(coretest::ConsoleShows(main->GetConsole(), "2 correct and 0 ignored nulls, Done!"));
    for (EkNull* n : nulls)
        delete n;
}

TEST_F(Triggers, APickupTriggerWantsItsTypeTakenByItsActor)
{
    auto* fuel = new missiontest::BodyType(main->GetDatabase(), "PuFuel", 7);
    auto* star = new missiontest::BodyType(main->GetDatabase(), "PuStar", 8);
    NfTypeInstance* can = fuel->CreatePublicInstance(mission);
    NfTypeInstance* medal = star->CreatePublicInstance(mission);
    ASSERT_NE(can, nullptr);
    Body* me = NewBody(nullptr, hall);
    Body* other = NewBody("other", hall);
    // Makes this unnamed body the local player's aircraft, which is what a trigger created with a
    // null actor name watches.
    Fly(me);
    // The type is given as "pufuel" although it was registered as "PuFuel", so the lookup must not
    // depend on case.
    NfTrigger* trigger = new NfTrigger(main.get(), List(), NFTRIGGER_PICKEDUP, nullptr, "pufuel", nullptr);
    // The item comes first and its taker second. This is the right item with the wrong taker; the
    // next event is the wrong item with the right taker, and neither may set the trigger.
    Tell(EVENT_ITEM_PICKEDUP, can->GetUID(), other->GetUID());
    Tell(EVENT_ITEM_PICKEDUP, medal->GetUID(), me->GetUID());
    EXPECT_FALSE(trigger->GetState());
    Tell(EVENT_ITEM_DROPPED, can->GetUID(), me->GetUID());
    EXPECT_TRUE(trigger->GetState());
    delete trigger;
}

// Covers the three ways to choose the actor: null for the local player, a name, and "*" for
// anyone. A static sphere needs the actor in its own room and closer than the radius.
TEST_F(Triggers, StaticSpheresTestTheRoomAndTheDistance)
{
    Body* me = NewBody(nullptr, hall, EkCoord3d(1, 0, 0));
    Body* tank = NewBody("tank", kitchen, EkCoord3d(1, 0, 0));
    Fly(me);
    EkPosition inHall;
    inHall.room = hall;
    EkPosition nowhere;
    NfTrigger* mine = new NfTrigger(main.get(), List(), NFTRIGGER_STATICSPHERE, nullptr, inHall, 2.0f, nullptr);
    NfTrigger* tanks = new NfTrigger(main.get(), List(), NFTRIGGER_STATICSPHERE, "tank", inHall, 2.0f, nullptr);
    NfTrigger* any = new NfTrigger(main.get(), List(), NFTRIGGER_STATICSPHERE, "*", inHall, 2.0f, nullptr);
    NfTrigger* lost = new NfTrigger(main.get(), List(), NFTRIGGER_STATICSPHERE, "*", nowhere, 2.0f, nullptr);
    NfTrigger* lostNamed = new NfTrigger(main.get(), List(), NFTRIGGER_STATICSPHERE, "tank", nowhere, 2.0f, nullptr);
    // The tank stays at distance 1, so its room alone decides the tanks column. In the last row
    // each axis is below 2, yet the distance is sqrt(1.5² + 1.5²), about 2.12, so a box test would
    // wrongly accept it.
    const struct {
        EkCoord3d me;
        EkRoom* tankRoom;
        bool mine, tanks, any;
    } cases[] = {
        {EkCoord3d(1, 0, 0), kitchen, true, false, true},
        {EkCoord3d(1.999f, 0, 0), hall, true, true, true},
        // The radius itself is outside.
        {EkCoord3d(2, 0, 0), kitchen, false, false, false},
        {EkCoord3d(0, -1.5f, 1.5f), kitchen, false, false, false},
    };
    for (const auto& c : cases) {
        // Position and room are plain fields, and the triggers notice the change only at the
        // Refresh below.
        me->pos = c.me;
        tank->room = c.tankRoom;
        for (NfTrigger* t : {mine, tanks, any, lost, lostNamed})
            t->Refresh(0);
        EXPECT_EQ(mine->GetState(), c.mine) << c.me.x;
        EXPECT_EQ(tanks->GetState(), c.tanks) << c.me.x;
        EXPECT_EQ(any->GetState(), c.any) << c.me.x;
        EXPECT_FALSE(lost->GetState()) << "a sphere in no room";
        EXPECT_FALSE(lostNamed->GetState()) << "a sphere in no room";
    }
    // An inactive actor is nobody.
    me->pos = EkCoord3d(0, 0, 0);
    // The player stands at the very centre, so only inactivity can explain a false result. The
    // tank is still in the kitchen from the last row and cannot set the "*" trigger either.
    me->Deactivate();
    any->Refresh(0);
    mine->Refresh(0);
    EXPECT_FALSE(any->GetState());
    EXPECT_FALSE(mine->GetState());
}

TEST_F(Triggers, ASphereFollowsItsTargetAndIsForgottenWithIt)
{
    Body* me = NewBody(nullptr, hall, EkCoord3d(0, 0, 0));
    Body* tank = NewBody("tank", kitchen, EkCoord3d(1, 0, 0));
    Fly(me);
    // Here the second name is the carrier of the sphere: the tank brings the centre along, and the
    // local player is tested against it.
    NfTrigger* sphere = new NfTrigger(main.get(), List(), NFTRIGGER_SPHERE, nullptr, "tank", 2.0f, nullptr);
    sphere->Refresh(0);
    EXPECT_TRUE(sphere->GetState()) << "a carried sphere needs no common room";
    EXPECT_EQ(sphere->GetTargetID(), tank->GetUID());
    tank->pos = EkCoord3d(5, 0, 0);
    sphere->Refresh(0);
    EXPECT_FALSE(sphere->GetState());
    tank->pos = EkCoord3d(0.5f, 0, 0);
    sphere->Refresh(0);
    EXPECT_TRUE(sphere->GetState());
    delete tank;
    // At 50 the player would be far outside any place the tank had been. The state stays true
    // because Refresh keeps the last result once the target is gone.
    me->pos = EkCoord3d(50, 0, 0);
    sphere->Refresh(0);
    EXPECT_TRUE(sphere->GetState()) << "without its target the sphere is not evaluated";
}

TEST_F(Triggers, AfterARespawnTheSphereWatchesTheNewAircraft)
{
    Body* first = NewBody(nullptr, hall, EkCoord3d(0, 0, 0));
    Fly(first);
    EkPosition centre;
    centre.room = hall;
    NfTrigger* sphere = new NfTrigger(main.get(), List(), NFTRIGGER_STATICSPHERE, nullptr, centre, 2.0f, nullptr);
    sphere->Refresh(0);
    EXPECT_TRUE(sphere->GetState());
    // The new aircraft is outside the radius of 2 while the first one still stands at the centre,
    // so the state reveals which of them is being watched.
    Body* second = NewBody(nullptr, hall, EkCoord3d(9, 0, 0));
    Fly(second);
    sphere->Refresh(0);
    EXPECT_TRUE(sphere->GetState()) << "still the first aircraft until told";
    Tell(EVENT_SPAWNED, second->GetUID());
    // The spawn event only drops the remembered id. The next Refresh looks up the local player
    // again, finds the second aircraft and tests it.
    EXPECT_EQ(sphere->GetPersonID(), 0u);
    sphere->Refresh(0);
    EXPECT_EQ(sphere->GetPersonID(), second->GetUID());
    EXPECT_FALSE(sphere->GetState());
}

TEST_F(Triggers, RoomTriggersFollowTheWatchedActorOrAnyone)
{
    Body* me = NewBody(nullptr, hall);
    Fly(me);
    NfTrigger* mine = new NfTrigger(main.get(), List(), NFTRIGGER_ROOM, nullptr, "kitchen", nullptr);
    NfTrigger* any = new NfTrigger(main.get(), List(), NFTRIGGER_ROOM, "*", "kitchen", nullptr);
    NfTrigger* nowhere = new NfTrigger(main.get(), List(), NFTRIGGER_ROOM, "*", "cellar", nullptr);
    auto refresh = [&] {
        for (NfTrigger* t : {mine, any, nowhere})
            t->Refresh(0);
    };
    refresh();
    EXPECT_FALSE(mine->GetState());
    EXPECT_FALSE(any->GetState());
    // For a room trigger the target id is the number of the room, found from its name.
    EXPECT_EQ(mine->GetTargetID(), unsigned(kitchen->GetRoomId()));
    Body* cook = NewBody("cook", kitchen);
    refresh();
    EXPECT_FALSE(mine->GetState());
    EXPECT_TRUE(any->GetState());
    // The cook stays in the kitchen but no longer counts, so from here the "*" trigger depends on
    // the player alone.
    cook->Deactivate();
    me->room = kitchen;
    refresh();
    EXPECT_TRUE(mine->GetState());
    EXPECT_TRUE(any->GetState());
    me->room = hall;
    refresh();
    EXPECT_FALSE(mine->GetState());
    EXPECT_FALSE(any->GetState()) << "an inactive actor is nobody";
    EXPECT_FALSE(nowhere->GetState());
    EXPECT_EQ(nowhere->GetTargetID(), 0u) << "a room the world lacks is looked for again";
}

// The budget: every trigger re-tested within a second of game time, from
// where the last pass stopped, with triggers deleted meanwhile.
TEST_F(Triggers, TheBudgetReTestsEveryTriggerWithinASecond)
{
    Body* me = NewBody(nullptr, hall, EkCoord3d(0, 0, 0));
    Fly(me);
    EkPosition centre;
    centre.room = hall;
    // One trigger tests that a share smaller than a whole trigger still adds up over passes; a
    // thousand test the even spread and deletions in mid-pass.
    for (int count : {1, 1000}) {
        std::vector<NfTrigger*> made;
        for (int i = 0; i < count; ++i)
            made.push_back(new NfTrigger(main.get(), List(), NFTRIGGER_STATICSPHERE, nullptr, centre, 2.0f, nullptr));
        ASSERT_EQ(mission->GetTriggerCount(), count);
        // The player stands at the centre of the spheres, so a trigger becomes set as soon as it
        // is re-tested. The number of set triggers is thus the number the budget has reached.
        auto set = [&] {
            int n = 0;
            for (NfTrigger* t = mission->GetTriggers(); t; t = t->GetNext())
                n += t->GetState() ? 1 : 0;
            return n;
        };
        // The clock is static and outlives a mission's pass, so it is zeroed to give both rounds
        // the same start.
        NfMission::SetTriggerClock(0.0f);
        mission->Refresh(100);
        // 100 ms is a tenth of a second: 1000 triggers give 100 re-tests, while a single trigger
        // gives 0.1, not yet a whole one.
        EXPECT_EQ(set(), count == 1 ? 0 : 100) << count;
        if (count == 1000) {
            // The next in line, one behind it and the newest go.
            NfTrigger* cursor = mission->GetTriggerCursor();
            ASSERT_NE(cursor, nullptr);
            NfTrigger* after = cursor->GetNext();
            delete cursor;
            // Deleting the trigger the cursor points at must move the cursor on, or the next pass
            // would start from freed memory.
            EXPECT_EQ(mission->GetTriggerCursor(), after);
            delete after->GetNext();
            delete mission->GetTriggers();
            EXPECT_EQ(mission->GetTriggerCount(), 997);
        }
        for (int i = 0; i < 9; ++i)
            mission->Refresh(100);
        // Together with the first pass and the nine above this makes 1010 ms. The 10 ms beyond the
        // second leave room for rounding when the tenths are summed.
        mission->Refresh(10);
        EXPECT_EQ(set(), mission->GetTriggerCount()) << count;
        // The last one of the list hands the pass on to the head.
        for (NfTrigger* t = mission->GetTriggers(); t; t = t->GetNext())
            t->Reset();
        mission->Refresh(1000);
        mission->Refresh(10);
        EXPECT_EQ(set(), mission->GetTriggerCount()) << count;
        // Ends only because a deleted trigger unlinks itself and the next one becomes the head.
        while (mission->GetTriggers())
            delete mission->GetTriggers();
        EXPECT_EQ(mission->GetTriggerCount(), 0);
        EXPECT_EQ(mission->GetTriggerCursor(), nullptr);
    }
}

// On the host, another peer's game events count only for the objects of
// its own heap; the host's own events and the local player's always do.
TEST_F(Triggers, APeerSpeaksOnlyForItsOwnObjects)
{
    Body* tank = NewBody("tank", hall);
    NfTrigger* killed = new NfTrigger(main.get(), List(), NFTRIGGER_KILLED, "tank", nullptr);
    NfTrigger* cleared = new NfTrigger(main.get(), List(), NFTRIGGER_CLEARED, nullptr, EkPosition(), 5.0f, nullptr);
    // The sender's peer number sits in the top byte, as with the local player's id below.
    const unsigned peer = 7u << 24;
    Tell(EVENT_KILLED, tank->GetUID(), 0, peer);
    EXPECT_FALSE(killed->GetState()) << "the tank is not on the peer's heap";
    NfEventCoord3d clear(0xFE000000u, EVENT_IA_CLEARED);
    // This trigger has no breakables inside, so the clear would set it at once if it were
    // accepted. Only the sender keeps it false.
    clear.SetSender(peer);
    mission->ProcessEvent(&clear);
    EXPECT_FALSE(cleared->GetState()) << "scenery is the host's";
    // The same event as the first, now from the local player: the sender alone makes the
    // difference.
    Tell(EVENT_KILLED, tank->GetUID(), 0, server->GetLocalPlayer()->GetID() << 24);
    EXPECT_TRUE(killed->GetState());
}

// The fuzz target's findings: a sender byte and an event record, given to
// a mission whose triggers of every kind watch a named tank.
TEST_F(Triggers, EveryKeptFuzzInputIsTakenOrRefusedCleanly)
{
    Body* tank = NewBody("tank", hall);
    Body* me = NewBody(nullptr, hall);
    Fly(me);
    EkPosition at;
    at.room = hall;
    // The triggers are not kept in variables, since the mission's list reaches them for the
    // refreshes and the count below.
    new NfTrigger(main.get(), List(), NFTRIGGER_PICKEDUP, nullptr, "Body", nullptr);
    new NfTrigger(main.get(), List(), NFTRIGGER_STATICSPHERE, "*", at, 2.0f, nullptr);
    new NfTrigger(main.get(), List(), NFTRIGGER_SPHERE, nullptr, "tank", 2.0f, nullptr);
    new NfTrigger(main.get(), List(), NFTRIGGER_ROOM, "tank", "hall", nullptr);
    for (NFTRIGGER kind : {NFTRIGGER_KILLED, NFTRIGGER_OPEN, NFTRIGGER_CLOSED, NFTRIGGER_HIT, NFTRIGGER_IDLE,
                           NFTRIGGER_WIMPY})
        new NfTrigger(main.get(), List(), kind, "tank", nullptr);
    new NfTrigger(main.get(), List(), NFTRIGGER_SQUADKILLED, 0, 0, nullptr);
    new NfTrigger(main.get(), List(), NFTRIGGER_CLEARED, nullptr, at, 3.0f, nullptr);
    const std::vector<std::string> paths = FuzzFixtures(std::string(VO_TEST_SOURCE_DIR) + "/fuzz_events");
    // Without this check a missing directory would let the test pass with no input tried.
    ASSERT_FALSE(paths.empty());
    const unsigned senders[4] = {0, server->GetLocalPlayer()->GetID() << 24, 7u << 24, 0xEFu << 24};
    for (const std::string& path : paths) {
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // An empty file has no sender byte, and the size minus one passed to Decode would wrap
        // around.
        if (bytes.empty())
            continue;
        NfEvent event(0, EVENT_DELUID);
        // A record that Decode refuses is a valid outcome, so it is skipped rather than failed.
        if (!NfEvent::Decode(bytes.data() + 1, bytes.size() - 1, &event))
            continue;
        // The low two bits of the first byte pick the sender, for example 0x06 & 3 = 2 for peer 7.
        // It is set after decoding so that the record cannot choose its own.
        event.SetSender(senders[uint8_t(bytes[0]) & 3]);
        event.SetTarget(0xFE000000u);
        mission->ProcessEvent(&event);
        for (NfTrigger* t = mission->GetTriggers(); t; t = t->GetNext())
            t->Refresh(16);
    }
    // Four single triggers, six from the loop and two more make 12. No input may add or remove
    // one.
    EXPECT_EQ(mission->GetTriggerCount(), 12);
    (void)tank;
}

} // namespace
