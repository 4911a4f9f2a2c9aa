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
