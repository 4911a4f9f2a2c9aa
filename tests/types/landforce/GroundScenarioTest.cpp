// The ground units at work in the demo house with a fixed seed: a tank
// drives its looping route round the living room and fires at an enemy
// aircraft in range, the anti-aircraft gun in the hall elevates its twin
// gun as far as it goes at an aircraft overhead, and the gun emplacement
// hanging in mid-air proposes attack tasks on the aircraft and stays where
// it was put.
#include "LandforceTestKit.h"

#include "platform/sys/Random.h"
#include "types/landforce/GuGunEmplacementAI.h"
#include "types/landforce/GuTankAI.h"
#include "voengine/objects/ai/VoAI.h"
#include "voengine/objects/ai/VoAItaskEvent.h"
#include "voengine/objects/ai/VoAItaskScheduler.h"
#include "voengine/objects/vehicles/VoCannon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using landforcetest::Ground;
using landforcetest::kFloor;
using landforcetest::kStepMs;

// The three ground units get this team and the hanging aircraft the other one, which makes the
// aircraft enemies to the units' pilots.
constexpr int kOwnTeam = 1;
constexpr int kEnemyTeam = 2;

// Round the coffee table and in front of the sofa, anticlockwise seen from
// above.
const EkCoord3d kRoute[] = {
    EkCoord3d(4.0f, kFloor, 5.0f),
    EkCoord3d(4.0f, kFloor, 16.5f),
    EkCoord3d(-14.0f, kFloor, 16.5f),
    EkCoord3d(-14.0f, kFloor, 5.0f),
};
constexpr int kRoutePoints = int(sizeof kRoute / sizeof kRoute[0]);

// Leaves out the height: the route points lie on the floor while the tank's position is the centre
// of its body, half a body higher.
float GroundScenarioFlatDistance(const EkCoord3d& a, const EkCoord3d& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

// An aircraft of the enemy hanging where it is put: it is never ticked.
AirCraftVehicle* Hang(Ground& g, const char* type, const EkCoord3d& at)
{
    NfType* t = g.database->GetType(type, true);
    // The cast gives null when the type is unknown or makes something other than an aircraft; the
    // caller asserts on the result.
    auto* a = t ? dynamic_cast<AirCraftVehicle*>(t->CreatePublicInstance(nullptr)) : nullptr;
    if (!a)
        return nullptr;
    NfEventCoord3d pos(a->GetUID(), EVENT_SETPOS);
    pos.SetValue(at);
    pos.Process(g.main.get());
    // The position event carries coordinates only, so the room is looked up and set by an event of
    // its own. A point in no room gets room 0.
    EkRoom* room = viewkit::RoomAround(g.world, at);
    NfEventInteger inRoom(a->GetUID(), EVENT_SETROOM);
    inRoom.SetValue(room ? room->GetRoomId() : 0);
    inRoom.Process(g.main.get());
    g.SetTeam(a, kEnemyTeam);
    return a;
}

TEST(GroundScenario, TankRouteAntiAircraftElevationAndEmplacementTasks)
{
    // Seeded before the world opens, so that every random draw of the set-up and of the pilots
    // repeats from run to run.
    pl::SRand(4242);
    Ground g;
    ASSERT_NO_FATAL_FAILURE(g.Open());

    LandforceVehicle* tank = g.Place("GuTiger", 4.0f, 2.5f);
    LandforceVehicle* flak = g.Place("GuM20AA", 18.0f, 12.0f);
    LandforceVehicle* gun = g.Place("GuGunEmplacement", -12.0f, 3.0f, EkCoord3d(1, 0, 0), 4.0f);
    ASSERT_TRUE(tank && flak && gun);
    // Inside the rectangle of the route, 4.5 from its nearest side, so the tank passes it while
    // driving round.
    AirCraftVehicle* low = Hang(g, "AcBf109", EkCoord3d(-5.0f, -1.5f, 9.5f));
    // Only 0.4 to the side of the anti-aircraft gun, so the gun has to point almost straight up.
    AirCraftVehicle* high = Hang(g, "AcFw190", EkCoord3d(18.4f, 3.5f, 12.0f));
    ASSERT_TRUE(low && high);
    for (VoVehicle* v : {static_cast<VoVehicle*>(tank), static_cast<VoVehicle*>(flak), static_cast<VoVehicle*>(gun)}) {
        g.SetTeam(v, kOwnTeam);
        g.StartAI(v);
        ASSERT_NE(v->GetAI(), nullptr);
    }
    auto* tankAI = dynamic_cast<GuTankAI*>(tank->GetAI());
    auto* gunAI = dynamic_cast<GuGunEmplacementAI*>(gun->GetAI());
    ASSERT_TRUE(tankAI && gunAI);
    // The points are only stored here; the event below, with its flag set, orders the tank to
    // drive them.
    for (int i = 0; i < kRoutePoints; ++i)
        tankAI->AddRoutePos(kRoute[i], i);
    VoAItaskEventBoolean route(tank->GetUID(), AIEVENT_FOLLOW_ROUTE);
    route.SetFlag(true);
    route.SetInactiveTime(VoAItaskEvent::kNeverMs + 1);
    route.SetActiveTime(VoAItaskEvent::kNeverMs + 1);
    route.Process(g.main.get());

    const EkCoord3d gunAt = gun->GetPos();
    // One start value for each route point. A fifth point without its own large value would start
    // at 0 and count as reached at once.
    float nearest[kRoutePoints] = {1e9f, 1e9f, 1e9f, 1e9f};
    int shotsAtAircraft = 0;
    int lastShots = 0;
    bool proposed = false;
    bool gunAimed = false;
    const bool trace = std::getenv("VO_GROUND_TRACE") != nullptr;
    // 75 s of simulated time; with the 25 ms step the trace output reckons with, that is 3000
    // ticks.
    const int ticks = 75 * 1000 / kStepMs;
    for (int tick = 0; tick < ticks; ++tick) {
        for (VoVehicle* v :
             {static_cast<VoVehicle*>(tank), static_cast<VoVehicle*>(flak), static_cast<VoVehicle*>(gun)})
            v->Tick(kStepMs);
        for (int i = 0; i < kRoutePoints; ++i)
            nearest[i] = std::fmin(nearest[i], GroundScenarioFlatDistance(tank->GetPos(), kRoute[i]));
        // The shot count only grows, so the difference between two ticks is what was just fired:
        // from 3 to 5 adds 2, provided the low aircraft is the target at that moment.
        const int shots = tank->GetFirstCannon()->GetShots();
        if (shots > lastShots && tankAI->GetTargetUID() == low->GetUID())
            shotsAtAircraft += shots - lastShots;
        // Updated whatever the target is, so that shots at something else are not credited to the
        // aircraft later.
        lastShots = shots;
        // Remembered once seen, because the task may have left the queue by the end of the run.
        proposed = proposed || gunAI->GetScheduler()->GetCount() > 0;
        gunAimed = gunAimed || gunAI->GetTargetUID() == low->GetUID();
        ASSERT_NE(tank->GetRoom(), nullptr) << tick;
        // Checked on every tick because fmin passes over a NaN: the nearest distances would still
        // look good after the tank's position had broken.
        ASSERT_TRUE(std::isfinite(tank->GetPos().x)) << tick;
        if (trace && tick % 40 == 0)
            std::printf("%5.1f s tank %.2f %.2f %.2f up %.2f thr %.2f bank %.2f target %x shots %d\n",
                        tick * 0.025f, tank->GetPos().x, tank->GetPos().y, tank->GetPos().z,
                        tank->GetMatrix().row1.y, tank->GetThrottle(), tank->GetBank(), tankAI->GetTargetUID(),
                        shots);
    }
    for (int i = 0; i < kRoutePoints; ++i)
        EXPECT_LT(nearest[i], 2.0f) << "route point " << i << " never reached";
    // The height part of the tank's up axis: 1 is upright, and 0.9 allows a tilt of about 26
    // degrees.
    EXPECT_GT(tank->GetMatrix().row1.y, 0.9f) << "the tank keeps its tracks on the floor";
    EXPECT_NEAR(tank->GetPos().y, kRoute[0].y + tank->GetBody().extents.y, 0.3f);
    EXPECT_GT(shotsAtAircraft, 0) << "the tank fired at the aircraft";

    // The anti-aircraft gun is flown by the tank's pilot class too, and the cast relies on that.
    EXPECT_EQ(dynamic_cast<GuTankAI*>(flak->GetAI())->GetTargetUID(), high->GetUID());
    // In radians, 81 degrees. The aircraft stands steeper than that, so the gun rests at its
    // limit.
    EXPECT_FLOAT_EQ(flak->GetFirstCannon()->GetRotX(), -1.4137167f) << "the anti-aircraft gun at its steepest";

    EXPECT_TRUE(proposed) << "the emplacement asked for an attack task";
    EXPECT_TRUE(gunAimed);
    // Compared exactly, since the emplacement must not move at all, not even by a rounding error.
    EXPECT_EQ(gun->GetPos().x, gunAt.x);
    EXPECT_EQ(gun->GetPos().y, gunAt.y);
    EXPECT_EQ(gun->GetPos().z, gunAt.z);
}

} // namespace
