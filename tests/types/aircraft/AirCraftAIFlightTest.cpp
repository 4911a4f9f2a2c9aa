// Computer pilots flying in the demo house on the aircraft's 12 ms tick,
// without drawing: a route through the doorway and back, a dogfight of two
// teams, and a wingman joining its leader. The game's random numbers start
// from a fixed seed.
#include "AiTestKit.h"

#include "ek/scene/nodes/EkRoom.h"
#include "platform/sys/Random.h"
#include "voengine/core/event/NfEventDamage.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using aircrafttest::AttackTask;
using aircrafttest::House;
using aircrafttest::kTickMs;
using aircrafttest::PilotOf;
using aircrafttest::SpawnAI;

// Spawns whole aircraft in the fixture's house, takes out their pilots and lets them steer, with
// the throttle given by control events. The route and dogfight tests advance by ticks, so
// movement, rooms and collisions take part. The wingman tests run until the pair has joined and
// then call Think between ticks to look at single decisions. Results are read from the pilot's
// mode, target, controls and formation places. The division rounds down: 1000 / 12 gives 83, so a
// nominal minute is 4980 ticks or 59.76 s.
constexpr int kTicksPerSecond = 1000 / kTickMs;

class AirCraftPilotFlight : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Seeded before the house opens, so that numbers drawn while opening it repeat too.
        pl::SRand(1234);
        // A fatal failure inside Open returns from Open alone; the wrapper makes it end SetUp too,
        // and the test body is then skipped.
        ASSERT_NO_FATAL_FAILURE(house.Open());
    }
    void Fly(const std::vector<AirCraftVehicle*>& aircraft, int ticks)
    {
        for (int t = 0; t < ticks; ++t)
            for (AirCraftVehicle* a : aircraft)
                a->Tick(kTickMs);
    }
    House house;
};

TEST_F(AirCraftPilotFlight, ARouteThroughTheDoorwayAndBackIsFlownForAMinuteWithoutTouchingAWall)
{
    AirCraftVehicle* a = SpawnAI(house, EkCoord3d(-10.0f, 2.0f, 12.0f), EkCoord3d(1, 0, 0), 1);
    AirCraftAI* ai = PilotOf(a);
    ASSERT_NE(ai, nullptr);
    // With attack priority 0 the pilot proposes no targets, so nothing competes with the route.
    ai->SetAttackPrio(0);
    // Living room, hall, living room, on the doorway's axis: the leg back
    // crosses the doorway again.
    const EkCoord3d points[] = {EkCoord3d(-8.0f, 2.0f, 12.0f), EkCoord3d(20.0f, 2.0f, 12.0f),
                                EkCoord3d(0.0f, 2.0f, 12.0f)};
    for (int i = 0; i < 3; ++i)
        ai->AddRoutePos(points[i], i);
    VoAItaskEventBoolean route(a->GetUID(), AIEVENT_FOLLOW_ROUTE);
    route.SetFlag(true);
    route.SetActiveTime(VoAItaskEvent::kNeverMs + 1);
    route.Process(house.main.get());
    house.Control(a, EVENT_THRUST_SET, 255);
    // Health serves as the collision detector: the loop demands exactly this value after every
    // tick.
    const float health = a->GetHealth();
    std::set<std::string> rooms;
    int crossings = 0;
    EkRoom* last = a->GetRoom();
    for (int t = 0; t < 60 * kTicksPerSecond; ++t) {
        a->Tick(kTickMs);
        // Checked before the room's name is read through the pointer below.
        ASSERT_NE(a->GetRoom(), nullptr);
        // Counts changes of room, not visits: living room to hall and back makes 2.
        if (a->GetRoom() != last) {
            ++crossings;
            last = a->GetRoom();
        }
        rooms.insert(a->GetRoom()->name.GetName());
        // With VO_AI_TRACE set in the environment, prints a line every 25 ticks, which is 300 ms
        // of flight.
        if (std::getenv("VO_AI_TRACE") && t % 25 == 0)
            std::printf("%d pos %.2f %.2f %.2f mode %d h %.1f\n", t, a->GetPos().x, a->GetPos().y, a->GetPos().z,
                        ai->GetMode(), a->GetHealth());
        ASSERT_EQ(a->GetHealth(), health) << "a wall touched at tick " << t << " at " << a->GetPos().x << ' '
                                          << a->GetPos().y << ' ' << a->GetPos().z;
    }
    EXPECT_EQ(ai->GetMode(), VoAI::kFollowRoute);
    EXPECT_TRUE(rooms.count("livingroom") && rooms.count("hall"));
    EXPECT_GE(crossings, 2) << "through the doorway and back";
}

TEST_F(AirCraftPilotFlight, TwoPilotsOfOppositeTeamsFindEachOtherAndFight)
{
    // The pair starts inside the 8 units within which a pilot proposes an attack: offsets of 5 and
    // 4 give the square root of 41, about 6.4.
    AirCraftVehicle* a = SpawnAI(house, EkCoord3d(-12.0f, 3.0f, 8.0f), EkCoord3d(1, 0, 1), 1);
    // 6.4 units apart, crossing.
    AirCraftVehicle* b = SpawnAI(house, EkCoord3d(-7.0f, 3.0f, 12.0f), EkCoord3d(-1, 0, -1), 2);
    AirCraftAI* aa = PilotOf(a);
    AirCraftAI* ab = PilotOf(b);
    ASSERT_TRUE(aa && ab);
    house.Control(a, EVENT_THRUST_SET, 255);
    house.Control(b, EVENT_THRUST_SET, 255);
    bool aHunts = false, bHunts = false, aFires = false, bFires = false;
    for (int t = 0; t < 20 * kTicksPerSecond; ++t) {
        a->Tick(kTickMs);
        b->Tick(kTickMs);
        // Latched with |= because modes and triggers come and go; it is enough that each was seen
        // at some tick, and not both at the same one.
        aHunts |= aa->GetMode() == VoAI::kAttack && aa->GetTargetUID() == b->GetUID();
        bHunts |= ab->GetMode() == VoAI::kAttack && ab->GetTargetUID() == a->GetUID();
        aFires |= aa->GetControls().GetAbsolute(AICONTROL_PRIMARY) > 0.0f;
        bFires |= ab->GetControls().GetAbsolute(AICONTROL_PRIMARY) > 0.0f;
    }
    EXPECT_TRUE(aHunts);
    EXPECT_TRUE(bHunts);
    EXPECT_TRUE(aFires || bFires) << "one of them gets the other in its sights";
}

TEST_F(AirCraftPilotFlight, AWingmanJoinsItsLeaderTakesItsThrottleAndGivesThePlaceBackWhenShotDown)
{
    AirCraftVehicle* leader = SpawnAI(house, EkCoord3d(-10.0f, 3.0f, 12.0f), EkCoord3d(1, 0, 0), 1, 3);
    AirCraftVehicle* wing = SpawnAI(house, EkCoord3d(-13.0f, 3.0f, 10.0f), EkCoord3d(1, 0, 0), 1, 2);
    AirCraftAI* lead = PilotOf(leader);
    AirCraftAI* ai = PilotOf(wing);
    ASSERT_TRUE(lead && ai);
    house.Control(leader, EVENT_THRUST_SET, 200);
    house.Control(wing, EVENT_THRUST_SET, 200);
    int t = 0;
    // Stops at the tick of joining, or after 5 * 83 = 415 ticks; t lives outside the loop for the
    // message below.
    for (; t < 5 * kTicksPerSecond && !ai->GetFlockLeader(); ++t) {
        leader->Tick(kTickMs);
        wing->Tick(kTickMs);
    }
    ASSERT_EQ(ai->GetFlockLeader(), leader->GetUID()) << "joined within " << t << " ticks";
    EXPECT_EQ(ai->GetFormationSlot(), 1);
    EXPECT_TRUE(lead->IsSlotTaken(1));
    EXPECT_EQ(lead->GetWingmanCount(), 1);
    // Flock really takes the second place, so Unflock(2) must follow or the later counts would be
    // one too high.
    EXPECT_EQ(lead->Flock() != 0, true) << "a second place is left";
    lead->Unflock(2);

    // In its place, heading as the leader: the leader's throttle.
    leader->SetControls(0.6f, 0.0f, 0.0f, 0.0f);
    // The pose is kept once and used for both placings. Place takes row2 as the nose, so the first
    // spot is one unit behind the leader and two to the side.
    const EkMatrixRot r = leader->GetMatrix();
    aircrafttest::Place(house, wing, leader->GetPos() - r.row2 - r.row0 * 2.0f, r.row2);
    ai->Think(0.1f);
    // The leader's throttle runs from 0 to 1 and the channel in percent, so 0.6 arrives as 60.
    EXPECT_NEAR(ai->GetControls().GetAbsolute(AICONTROL_THRUST), 60.0f, 0.01f);
    // Out of place: its own thrust rules.
    aircrafttest::Place(house, wing, leader->GetPos() - r.row2 * 8.0f, r.row2);
    ai->Think(0.1f);
    EXPECT_NE(ai->GetControls().GetAbsolute(AICONTROL_THRUST), 60.0f);

    // Shot down: the place is free again at the leader's next look-ahead.
    NfEventDamage hit(wing->GetUID(), EVENT_APPLYDAMAGE);
    // Far above the 75 to 150 health of the aircraft types, so one hit is enough.
    hit.SetDamage(10000.0f);
    hit.Process(house.main.get());
    ASSERT_LE(wing->GetHealth(), 0.0f);
    // The look-ahead runs on the sixth Think and then on every fifth, so six calls in a row are
    // sure to contain one.
    for (int i = 0; i < 6; ++i)
        lead->Think(0.1f);
    EXPECT_FALSE(lead->IsSlotTaken(1));
    EXPECT_EQ(lead->GetWingmanCount(), 0);
}

TEST_F(AirCraftPilotFlight, ADeletedWingmanGivesItsPlaceBackAtOnce)
{
    AirCraftVehicle* leader = SpawnAI(house, EkCoord3d(-10.0f, 3.0f, 12.0f), EkCoord3d(1, 0, 0), 1, 3);
    AirCraftAI* lead = PilotOf(leader);
    ASSERT_NE(lead, nullptr);
    house.Control(leader, EVENT_THRUST_SET, 200);
    // A leader has two places, so if deletion leaked one per round, the third wingman could not
    // join.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        AirCraftVehicle* wing = SpawnAI(house, EkCoord3d(-13.0f, 3.0f, 10.0f), EkCoord3d(1, 0, 0), 1, 2);
        AirCraftAI* ai = PilotOf(wing);
        ASSERT_NE(ai, nullptr);
        aircrafttest::SetSpeed(house, wing, EkCoord3d(0.5f, 0.0f, 0.0f));
        aircrafttest::SetSpeed(house, leader, EkCoord3d(0.5f, 0.0f, 0.0f));
        // Gives up after 60 thinks, six seconds of pilot time. Without ticks the aircraft stay
        // where they were spawned.
        for (int i = 0; i < 60 && !ai->GetFlockLeader(); ++i)
            ai->Think(0.1f);
        ASSERT_EQ(ai->GetFlockLeader(), leader->GetUID());
        EXPECT_EQ(lead->GetWingmanCount(), 1);
        delete wing;
        // The leader has not thought since the delete, so the place must be given back by the
        // deletion itself and not by a later look-ahead.
        EXPECT_EQ(lead->GetWingmanCount(), 0) << "the place comes back with the wingman";
    }
}

} // namespace
