// A Hurricane flown straight at the demo house's door and window pane,
// with the house's scenery placed by the level's nulls as a mission does
// it: a closed door and a whole pane stop the aircraft in its room; the
// door shot open and the pane broken let it through.
#include "types/aircraft/AircraftTestKit.h"

#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/objects/scenery/placed/IaBlind.h"
#include "voengine/objects/scenery/placed/IaBreakable.h"
#include "voengine/objects/scenery/placed/IaDoor.h"
#include "voengine/objects/scenery/placed/IaShot.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using aircrafttest::House;

constexpr int kStepMs = 12;
// Eight seconds of game time: starting at 4 units a second the aircraft
// reaches the door or pane 8 units ahead in about three, and goes on
// pushing against it.
constexpr int kTicks = 8000 / kStepMs;

const char* RoomName(EkRoom* room) { return room && room->name.GetName() ? room->name.GetName() : ""; }

// One straight run at the obstacle.
struct Flight {
    std::string room; // where the aircraft ends
    float furthest;   // its furthest point along the heading, from the start
    bool destroyed;
};

class SceneryFlight : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(house.Open());
        // What the mission's world set-up does: an object for every
        // tagged null of the level.
        ASSERT_TRUE(house.mission->InitWorld(house.world, false));
        door = Find<IaDoor>("door1");
        pane = Find<IaBreakable>("pane1");
        blind = Find<IaBlind>("blind1");
        ASSERT_TRUE(door && pane && blind);
        ASSERT_TRUE(door->IsBound() && pane->IsBound() && blind->IsBound());
        ASSERT_TRUE(door->IsClosed());
        ASSERT_FALSE(pane->IsBroken());
    }
    template <class T> T* Find(const char* name)
    {
        for (NfUID* o = house.mission->GetNextUID(nullptr); o; o = house.mission->GetNextUID(o))
            if (auto* t = dynamic_cast<T*>(o))
                if (t->Name().GetString() && std::string(t->Name().GetString()) == name)
                    return t;
        return nullptr;
    }
    void Tick(NfTypeInstance* o, int64_t ms, int times)
    {
        for (int i = 0; i < times; ++i) {
            NfEventInt64 e(o->GetUID(), EVENT_REFRESH_SERVER);
            e.SetValue(ms);
            e.Process(house.main.get());
        }
    }
    void Send(NfTypeInstance* o, NFEVENT code)
    {
        NfEvent e(o->GetUID(), code);
        e.Process(house.main.get());
    }
    // An aircraft at `from`, flying level along `heading` at 3 units a second at full throttle.
    Flight Fly(const EkCoord3d& from, const EkCoord3d& heading)
    {
        AirCraftVehicle* a = house.Spawn("AcHurricane", "start0");
        EXPECT_NE(a, nullptr);
        if (!a)
            return Flight{"", 0.0f, true};
        EkMatrixRot turn;
        turn.row2 = heading;
        turn.row1 = EkCoord3d(0, 1, 0);
        turn.row0 = turn.row1.Cross(turn.row2);
        NfEventMatrixRotation r(a->GetUID(), EVENT_SETMATRIXROT);
        r.SetRotation(turn);
        r.Process(house.main.get());
        NfEventCoord3d at(a->GetUID(), EVENT_SETPOS);
        at.SetValue(from);
        at.Process(house.main.get());
        NfEventInteger room(a->GetUID(), EVENT_SETROOM);
        room.SetValue(viewkit::RoomAround(house.world, from)->GetRoomId());
        room.Process(house.main.get());
        NfEventCoord3d speed(a->GetUID(), EVENT_SETSPEED);
        speed.SetValue(heading * 4.0f);
        speed.Process(house.main.get());
        house.Control(a, EVENT_THRUST_SET, 255);
        Flight run{"", 0.0f, false};
        for (int i = 0; i < kTicks && !a->IsDestroyed(); ++i) {
            a->Tick(kStepMs);
            run.furthest = std::max(run.furthest, (a->GetPos() - from).Dot(heading));
        }
        run.room = RoomName(a->GetRoom());
        run.destroyed = a->IsDestroyed();
        // Out of the way of the next run.
        a->DisableBsp();
        a->Deactivate();
        return run;
    }

    House house;
    IaDoor* door = nullptr;
    IaBreakable* pane = nullptr;
    IaBlind* blind = nullptr;
};

// The living room's side of the doorway (x = 10, z 9 to 15) at its middle,
// 8 units back; the hall's side of the window (z = 24, x 14 to 22).
const EkCoord3d kBeforeDoor(2.0f, 1.0f, 12.0f), kTowardsHall(1.0f, 0.0f, 0.0f);
const EkCoord3d kBeforePane(18.0f, 3.5f, 16.0f), kTowardsKitchen(0.0f, 0.0f, 1.0f);
// The kitchen's side of the window, where the blind hangs (z = 24.3).
const EkCoord3d kBeforeBlind(18.0f, 3.5f, 32.0f), kTowardsHall2(0.0f, 0.0f, -1.0f);

} // namespace

TEST_F(SceneryFlight, AClosedDoorStopsTheAircraftAndAnOpenOneLetsItThrough)
{
    const Flight shut = Fly(kBeforeDoor, kTowardsHall);
    EXPECT_EQ(shut.room, "livingroom");
    EXPECT_LT(shut.furthest, 8.0f) << "the door is at 8";
    EXPECT_GT(shut.furthest, 7.0f) << "it flew up to the door";
    EXPECT_FALSE(shut.destroyed) << "stopped at the door, not through it";

    // The host's hit opens it; 3.15 s of 10 ms steps turn it by 90 degrees.
    door->OnShot(IaShot());
    ASSERT_TRUE(door->IsOpening());
    Tick(door, IaDoor::kStepMs, 320);
    ASSERT_TRUE(door->IsOpen());
    const Flight open = Fly(kBeforeDoor, kTowardsHall);
    EXPECT_EQ(open.room, "hall");
    EXPECT_GT(open.furthest, 9.0f);
    EXPECT_FALSE(open.destroyed);

    // Shut again at once: an obstacle again.
    Send(door, EVENT_IA_SETCLOSED);
    EXPECT_EQ(Fly(kBeforeDoor, kTowardsHall).room, "livingroom");
}

TEST_F(SceneryFlight, AWholePaneStopsTheAircraftAndABrokenOneLetsItThrough)
{
    // The blind behind the pane is rolled up, as it is a few seconds into
    // a game; only the pane stands in the way.
    Send(blind, EVENT_IA_SETOPEN);
    const Flight whole = Fly(kBeforePane, kTowardsKitchen);
    EXPECT_EQ(whole.room, "hall");
    EXPECT_LT(whole.furthest, 8.0f) << "the pane is at 8";
    EXPECT_GT(whole.furthest, 7.0f) << "it flew up to the pane";
    EXPECT_FALSE(whole.destroyed);

    // Flying into it does not break it: only damage does.
    EXPECT_FALSE(pane->IsBroken());
    NfEventDamage hit(pane->GetUID(), EVENT_APPLYDAMAGE);
    hit.SetDamage(25.0f);
    hit.Process(house.main.get());
    ASSERT_TRUE(pane->IsBroken());
    const Flight broken = Fly(kBeforePane, kTowardsKitchen);
    EXPECT_EQ(broken.room, "kitchen");
    EXPECT_FALSE(broken.destroyed);

    // Mended, it stops the next aircraft again.
    Send(pane, EVENT_IA_SETCLOSED);
    EXPECT_EQ(Fly(kBeforePane, kTowardsKitchen).room, "hall");
}

// A blind pulled down over the window on the kitchen's side is an obstacle
// too, even with the pane gone.
TEST_F(SceneryFlight, ADrawnBlindStopsTheAircraft)
{
    NfEventDamage hit(pane->GetUID(), EVENT_APPLYDAMAGE);
    hit.SetDamage(25.0f);
    hit.Process(house.main.get());
    ASSERT_TRUE(pane->IsBroken());
    Send(blind, EVENT_IA_SETCLOSED);
    const Flight drawn = Fly(kBeforeBlind, kTowardsHall2);
    EXPECT_EQ(drawn.room, "kitchen");
    EXPECT_GT(drawn.furthest, 6.5f) << "it flew up to the blind";
    EXPECT_LT(drawn.furthest, 7.7f) << "the blind is at 7.7";
    Send(blind, EVENT_IA_SETOPEN);
    EXPECT_EQ(Fly(kBeforeBlind, kTowardsHall2).room, "hall") << "rolled up, nothing stops it";
}

namespace {

// What a test pilot holding heading and speed saw on the way into thin
// scenery just past a doorway.
struct Approach {
    float reach;       // the furthest any point of the body got along the heading
    float centre;      // the furthest its centre got
    std::string room;  // where it ended
    float health;      // a crash through geometry costs far more than any health
    bool destroyed;
};

} // namespace

class ThinScenery : public SceneryFlight {
protected:
    // Level in `startRoom` at `from` along `heading`, held at `speed` for
    // half a second (a harder push than any pilot's: every tick drives it
    // on at full speed), then left to itself for a second.
    Approach Hold(const char* startRoom, const EkCoord3d& from, const EkCoord3d& heading, float speed)
    {
        AirCraftVehicle* a = house.Spawn("AcHurricane", "start0");
        EXPECT_NE(a, nullptr);
        if (!a)
            return Approach{0.0f, 0.0f, "", 0.0f, true};
        EkMatrixRot turn;
        turn.row2 = heading;
        turn.row1 = EkCoord3d(0, 1, 0);
        turn.row0 = turn.row1.Cross(turn.row2);
        NfEventMatrixRotation level(a->GetUID(), EVENT_SETMATRIXROT);
        level.SetRotation(turn);
        level.Process(house.main.get());
        NfEventCoord3d at(a->GetUID(), EVENT_SETPOS);
        at.SetValue(from);
        at.Process(house.main.get());
        NfEventInteger room(a->GetUID(), EVENT_SETROOM);
        EkRoom* start = house.world->GetFirstRoom();
        while (start && std::string(RoomName(start)) != startRoom)
            start = start->GetNextRoom();
        EXPECT_NE(start, nullptr) << startRoom;
        room.SetValue(start ? start->GetRoomId() : 0);
        room.Process(house.main.get());
        Approach run{-1e9f, -1e9f, "", 0.0f, false};
        for (int i = 0; i < 1500 / kStepMs && !a->IsDestroyed(); ++i) {
            if (i < 500 / kStepMs) {
                level.Process(house.main.get());
                NfEventCoord3d push(a->GetUID(), EVENT_SETSPEED);
                push.SetValue(heading * speed);
                push.Process(house.main.get());
            }
            a->Tick(kStepMs);
            const PhOBB body = a->GetBody();
            const float along = (body.centre - from).Dot(heading);
            const float half = body.extents.x * std::fabs(body.axes.row0.Dot(heading)) +
                               body.extents.y * std::fabs(body.axes.row1.Dot(heading)) +
                               body.extents.z * std::fabs(body.axes.row2.Dot(heading));
            run.reach = std::max(run.reach, along + half);
            run.centre = std::max(run.centre, along);
        }
        run.room = RoomName(a->GetRoom());
        run.health = a->GetHealth();
        run.destroyed = a->IsDestroyed();
        a->DisableBsp();
        a->Deactivate();
        return run;
    }
};

// The window between hall and kitchen is an open portal at z = 24; the pane
// (0.06 thick) hangs just before it on the hall's side, the blind (0.08)
// just past it on the kitchen's side. Each is met 0.1 to 0.3 past the
// doorway, where the room of the body's centre is not yet the room of the
// scenery.
TEST_F(ThinScenery, ASlowOrFastAircraftStopsAtAPaneOrBlindJustPastTheDoorway)
{
    struct Case {
        const char* what;
        float face; // z of the face the aircraft meets
        float heading;
        const char* room; // where it starts and stays
    };
    // Through the window into the drawn blind (the pane broken), and back
    // through it into the whole pane (the blind rolled up).
    const Case blindCase{"blind", 24.26f, 1.0f, "hall"};
    const Case paneCase{"pane", 23.93f, -1.0f, "kitchen"};
    const float speeds[] = {0.5f, 1.0f, 2.0f, 5.0f, 20.0f};
    for (const Case* c : {&blindCase, &paneCase}) {
        if (c == &blindCase) {
            NfEventDamage hit(pane->GetUID(), EVENT_APPLYDAMAGE);
            hit.SetDamage(25.0f);
            hit.Process(house.main.get());
            ASSERT_TRUE(pane->IsBroken());
            Send(blind, EVENT_IA_SETCLOSED);
        } else {
            Send(pane, EVENT_IA_SETCLOSED);
            ASSERT_FALSE(pane->IsBroken());
            Send(blind, EVENT_IA_SETOPEN);
        }
        for (float v : speeds) {
            SCOPED_TRACE(std::string(c->what) + " at " + std::to_string(v) + " units a second");
            // The nose (0.35 ahead) meets the face a quarter of a second in.
            const float gap = 0.4f + 0.25f * v;
            const EkCoord3d heading(0.0f, 0.0f, c->heading);
            const Approach run = Hold(c->room, EkCoord3d(18.0f, 3.5f, c->face - c->heading * gap), heading, v);
            // Resting against the face, a safe step in at most; the far
            // face is 0.06 or more further.
            EXPECT_LT(run.reach, gap + 0.025f);
            EXPECT_GT(run.reach, gap - 0.05f) << "it flew up to it";
            EXPECT_LT(run.centre, gap) << "its centre never passed the face";
            EXPECT_FALSE(run.destroyed);
            EXPECT_GT(run.health, 0.0f) << "no crash through it";
        }
    }
    // Neither is breakable by flying into it.
    EXPECT_FALSE(pane->IsBroken());
}
