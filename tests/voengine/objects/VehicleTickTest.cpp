// The vehicle's refresh tick: when it integrates, rests, collides and
// settles.
#include "ObjectsTestKit.h"

#include "voengine/core/event/NfEventDamage.h"

#include <gtest/gtest.h>

#include <cmath>

using objtest::Game;
using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;

namespace {

// Time here is what the tests pass in: they call Tick with a step in milliseconds, or send a
// refresh event that carries one, and then read the unit's counters, rest time and collision
// countdown. No clock runs, so the counts are exact. SetUp makes only the three types; each test
// makes the units it needs and mostly places them first, because a unit without position and room
// does not integrate.
class VoVehicleTick : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.dir.Ok());
        aircraft = new UnitType(game.database, "AcTest", UnitKind::kAircraft);
        ground = new UnitType(game.database, "GuTest", UnitKind::kGround);
        water = new UnitType(game.database, "WuTest", UnitKind::kWater);
    }
    Game game;
    UnitType* aircraft = nullptr;
    UnitType* ground = nullptr;
    UnitType* water = nullptr;
};

} // namespace

TEST_F(VoVehicleTick, EachKindHasItsStep)
{
    struct Case {
        UnitType* type;
        int64_t step;
    };
    // The steps are in milliseconds. The tests below tick each kind with its own step where the
    // timing matters.
    for (const Case& c : {Case{aircraft, 12}, Case{ground, 25}, Case{water, 33}}) {
        Unit* unit = game.MakeUnit(c.type);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetStep(), c.step) << c.type->GetName();
    }
}

TEST_F(VoVehicleTick, TheRefreshEventsOfEveryRoleTick)
{
    Unit* unit = game.MakeUnit(ground);
    game.Place(unit, EkCoord3d(0, 1, 0));
    for (NFEVENT code : {EVENT_REFRESH_LOCAL, EVENT_REFRESH_REMOTE, EVENT_REFRESH_SERVER}) {
        NfEventInt64 tick(unit->GetUID(), code);
        // Each of the three refresh codes must run exactly one tick, hence the count of 3
        // afterwards.
        tick.SetValue(25);
        game.Send(tick);
    }
    EXPECT_EQ(unit->vehicleTicks, 3);
    // A step from a bad record (0, negative, absurd) runs nothing.
    for (int64_t bad : {int64_t(0), int64_t(-25), int64_t(1) << 40}) {
        NfEventInt64 tick(unit->GetUID(), EVENT_REFRESH_LOCAL);
        // 1 << 40 ms is about 35 years, a step no integration could use. The count has to stay at
        // 3 for all three values.
        tick.SetValue(bad);
        game.Send(tick);
    }
    EXPECT_EQ(unit->vehicleTicks, 3);
}

TEST_F(VoVehicleTick, NoPhysicsUntilPositionAndRoomAreKnown)
{
    Unit* unit = game.MakeUnit(aircraft);
    // Only the position is sent here, because Place would give the unit its room as well.
    NfEventCoord3d pos(unit->GetUID(), EVENT_SETPOS);
    pos.SetValue(EkCoord3d(0, 1, 0));
    game.Send(pos);
    unit->Tick(12);
    EXPECT_EQ(unit->vehicleTicks, 0);
    EXPECT_EQ(unit->physicsTicks, 0);
    EXPECT_TRUE(unit->IsPositionKnown());
    EXPECT_FALSE(unit->IsRoomKnown());
    NfEventInteger room(unit->GetUID(), EVENT_SETROOM);
    room.SetValue(game.roomB->GetRoomId());
    game.Send(room);
    // The position sent earlier still counts, so the room was the last thing needed and this tick
    // integrates.
    unit->Tick(12);
    EXPECT_EQ(unit->physicsTicks, 1);
    EXPECT_EQ(unit->GetRoom(), game.roomB);
}

TEST_F(VoVehicleTick, ANewUnitStandingStillRestsOnItsFirstTick)
{
    Unit* unit = game.MakeUnit(ground);
    game.Place(unit, EkCoord3d(0, 1, 0));
    unit->SetOnGround(true);
    unit->GetRigidBody().momentum = EkCoord3d(0.1f, 0, 0); // |v|^2 0.01 < 0.03
    // A new unit starts just short of kRestMs, so a single still tick of 25 ms takes it over the
    // limit, with no need to stand still for the whole time first.
    EXPECT_EQ(unit->GetRestTime(), 1999);
    unit->Tick(25);
    EXPECT_GE(unit->GetRestTime(), VoVehicle::kRestMs);
    EXPECT_EQ(unit->GetRigidBody().momentum.LengthSq(), 0.0f);
    // The tick that brings the unit to rest still integrates once and clears the leftover
    // momentum; the later ones skip the physics but go on counting as vehicle ticks.
    EXPECT_EQ(unit->physicsTicks, 1);
    unit->Tick(25);
    unit->Tick(25);
    EXPECT_EQ(unit->physicsTicks, 1) << "at rest: no integration";
    EXPECT_EQ(unit->vehicleTicks, 3);
    // A control wakes it.
    NfEventInteger thrust(unit->GetUID(), EVENT_THRUST_SET);
    thrust.SetValue(255);
    game.Send(thrust);
    // The rest time goes back to 0, not to the 1999 of a new unit, so the vehicle has to stand
    // still for the full time before it rests again.
    EXPECT_EQ(unit->GetRestTime(), 0);
    EXPECT_FLOAT_EQ(unit->GetThrottle(), 1.0f);
    unit->Tick(25);
    EXPECT_EQ(unit->physicsTicks, 2);
}

TEST_F(VoVehicleTick, RestNeedsTheGroundOrWaterAndStillControls)
{
    struct Case {
        const char* what;
        UnitType* type;
        bool onGround;
        float speed;
        bool rests;
    };
    // The pairs bracket the limit of each kind: 0.03 for ground units, and a value between 0.0784
    // and 0.09 for water units, which need no ground contact. The unit in the air does not rest
    // even at speed 0.
    const Case cases[] = {
        {"ground unit on the ground, |v|^2 0.0289", ground, true, 0.17f, true},
        {"ground unit on the ground, |v|^2 0.0324", ground, true, 0.18f, false},
        {"ground unit in the air", ground, false, 0.0f, false},
        {"water unit, |v|^2 0.0784", water, false, 0.28f, true},
        {"water unit, |v|^2 0.09", water, false, 0.3f, false},
    };
    for (const Case& c : cases) {
        Unit* unit = game.MakeUnit(c.type);
        game.Place(unit, EkCoord3d(0, 1, 0));
        unit->SetOnGround(c.onGround);
        unit->GetRigidBody().momentum = EkCoord3d(c.speed, 0, 0);
        // The momentum was written directly into the body, so the values derived from it have to
        // be brought up to date before the tick reads them.
        unit->GetRigidBody().CalcAuxiliary();
        unit->Tick(c.type == water ? 33 : 25);
        // One tick is enough to decide, since a new unit starts just below the rest limit.
        EXPECT_EQ(unit->GetRestTime() >= VoVehicle::kRestMs, c.rests) << c.what;
    }
}

TEST_F(VoVehicleTick, TheCollisionCountdownOfAnAircraft)
{
    // |v|^2 = 3.5: 1, 4, 7, ..., 22: the collision runs on the 8th tick.
    Unit* unit = game.MakeUnit(aircraft);
    game.Place(unit, EkCoord3d(0, 1, 0));
    // The root makes the squared speed come out at 3.5, which is the value the countdown depends
    // on.
    unit->GetRigidBody().momentum = EkCoord3d(std::sqrt(3.5f), 0, 0);
    std::vector<unsigned> seen;
    for (int i = 0; i < 9; ++i) {
        unit->Tick(12);
        seen.push_back(unit->GetCollisionCountdown());
    }
    // The countdown goes up by 3 a tick. After 19 it would reach 22, which is past its limit, so
    // the collision runs and sets it to 0, and the next round starts at 1.
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 4, 7, 10, 13, 16, 19, 0, 1}));
    // Slower than |v|^2 2: every 21st tick.
    Unit* slow = game.MakeUnit(aircraft);
    game.Place(slow, EkCoord3d(0, 1, 0));
    slow->GetRigidBody().momentum = EkCoord3d(1.0f, 0, 0);
    int collisions = 0;
    for (int i = 0; i < 42; ++i) {
        slow->Tick(12);
        // A countdown of 0 after a tick means that the collision ran in it; 42 ticks hold two
        // rounds of 21.
        collisions += slow->GetCollisionCountdown() == 0;
    }
    EXPECT_EQ(collisions, 2);
    // Ground units collide on every tick.
    Unit* tank = game.MakeUnit(ground);
    game.Place(tank, EkCoord3d(0, 1, 0));
    tank->GetRigidBody().momentum = EkCoord3d(1.0f, 0, 0);
    tank->Tick(25);
    EXPECT_EQ(tank->GetCollisionCountdown(), 0u);
}

TEST_F(VoVehicleTick, AWreckSettlesWhenItComesToRest)
{
    Unit* unit = game.MakeUnit(ground);
    game.Place(unit, EkCoord3d(0, 1, 0));
    unit->SetOnGround(true);
    NfEventDamage hit(unit->GetUID(), EVENT_APPLYDAMAGE);
    // 150 against 100 health destroys the ground unit with one hit.
    hit.SetDamage(150.0f);
    game.Send(hit);
    ASSERT_TRUE(unit->IsDestroyed());
    // Destruction alone does not switch the vehicle off: a moving wreck has to go on ticking until
    // it lies still.
    EXPECT_TRUE(unit->IsActive());
    // Set after the hit, so it replaces whatever motion that left. The squared speed of 0.0025 is
    // well under the 0.03 at which a ground unit rests.
    unit->GetRigidBody().momentum = EkCoord3d(0.05f, 0, 0);
    unit->GetRigidBody().CalcAuxiliary();
    unit->Tick(25);
    EXPECT_FALSE(unit->IsActive());
}

TEST_F(VoVehicleTick, TheMuzzleFlashFadesFiveUnitsASecond)
{
    // The unit is never given a position or room, so the fade must not depend on the physics being
    // ready.
    Unit* unit = game.MakeUnit(ground);
    unit->FlashLight();
    unit->Tick(100);
    // The light starts at 1 and loses 5 x 0.1 s = 0.5.
    EXPECT_NEAR(unit->GetLightIntensity(), 0.5f, 1e-5f);
    // 5 x 0.2 s = 1.0 is more than the 0.5 that is left, so the light has to stop at exactly 0 and
    // not go negative.
    unit->Tick(200);
    EXPECT_EQ(unit->GetLightIntensity(), 0.0f);
}
