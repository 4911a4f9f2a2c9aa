// The ground demo mission run headless in the single-player mode: its
// script places the tank, the anti-aircraft gun, the gun emplacement, the
// repair zone, the spawn point and one pickup of every kind in the demo
// house, switches the units' pilots on, and the tank drives its looping
// route round the living room. With enemy aircraft hanging in the house,
// the tank fires at the one in its range, the anti-aircraft gun elevates as
// far as it goes at the one overhead, and the emplacement proposes attack
// tasks and stays where the script put it.
#include "Tour.h"
#include "ek/scene/nodes/EkRoom.h"
#include "platform/sys/Random.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/mission/MissionScenarioKit.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/ai/VoAI.h"
#include "voengine/objects/ai/VoAItaskScheduler.h"
#include "voengine/objects/vehicles/VoCannon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int kDemoStepMs = 25;

class GroundDemoMission : public missiontest::ScenarioGame {
protected:
    void MakeTypes(NfDatabase* database) override
    {
        for (const char* module : {"Landforce.type", "Pickups.type", "Projectiles.type", "AirCraft.type"})
            ASSERT_TRUE(missiontest::Install(std::string(VO_DATA_DIR) + "/game/types/" + module,
                                             std::string("game/types/") + module))
                << module;
        ScenarioGame::MakeTypes(database);
    }
    // How many objects of each type the mission made.
    std::map<std::string, int> TypeCounts() const
    {
        std::map<std::string, int> counts;
        for (NfUID* o = Mission()->GetNextUID(nullptr); o; o = Mission()->GetNextUID(o))
            if (auto* instance = dynamic_cast<NfTypeInstance*>(o))
                if (instance->GetType())
                    ++counts[instance->GetType()->GetName()];
        return counts;
    }
    VoVehicle* Unit(const char* name) const
    {
        for (NfActor* a = main->GetEngine()->GetFirstActor(); a; a = a->GetNextActor())
            if (a->Name().GetString() == std::string(name))
                return a->IsVehicle();
        return nullptr;
    }
    // An aircraft of the player's team hanging where it is put: it is never
    // ticked.
    NfActor* Hang(const char* type, const EkCoord3d& at)
    {
        NfType* t = main->GetDatabase()->GetType(type, true);
        NfTypeInstance* instance = t ? t->CreatePublicInstance(nullptr) : nullptr;
        auto* a = dynamic_cast<NfActor*>(instance);
        if (!a)
            return nullptr;
        NfEventCoord3d pos(a->GetUID(), EVENT_SETPOS);
        pos.SetValue(at);
        pos.Process(main.get());
        EkRoom* room = viewkit::RoomAround(Mission()->GetWorld(), at);
        NfEventInteger inRoom(a->GetUID(), EVENT_SETROOM);
        inRoom.SetValue(room ? room->GetRoomId() : 0);
        inRoom.Process(main.get());
        NfEventInteger team(a->GetUID(), EVENT_SET_TEAM);
        team.SetValue(kPlayerTeam);
        team.Process(main.get());
        return a;
    }
    static constexpr int kPlayerTeam = 1;
};

float FlatDistance(const EkCoord3d& a, const EkCoord3d& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

TEST_F(GroundDemoMission, PlacesEveryUnitAndPickupAndTheTankDrivesItsRoute)
{
    pl::SRand(4242);
    NfMission* mission = Start("GroundDemo");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->IsLevelLoaded());
    const std::string listing = ScratchDir::Read("Game/Missions/GroundDemo.vos.log");
    EXPECT_EQ(listing.find("Error"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("Warning"), std::string::npos) << listing;

    const std::map<std::string, int> counts = TypeCounts();
    const char* const each[] = {
        "GuTiger",     "GuM20AA",       "GuGunEmplacement", "PuRepairZone", "PuSpawn",    "PuAmmo",
        "PuRepairs",   "PuFuel",        "PuStar",           "PuStar10",     "PuCross",    "PuCross10",
        "PuKeyBlue",   "PuKeyGreen",    "PuKeyBrown",       "PuKeyPink",    "PuKeyWhite", "PuKeyYellow",
        "PuPaint",     "PuKit",         "PuGlue",           "PuPlans",      "PuSchem",    "PuABomb",
        "PuBomb",      "PuCannon",      "PuHMissile",       "PuParamine",   "PuParticlebeam", "PuRocket",
        "PuTeslacoil",
    };
    for (const char* type : each) {
        const auto found = counts.find(type);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << type;
    }

    VoVehicle* tank = Unit("tiger");
    VoVehicle* flak = Unit("flak");
    VoVehicle* gun = Unit("emplacement");
    ASSERT_TRUE(tank && flak && gun);
    for (VoVehicle* v : {tank, flak, gun})
        EXPECT_EQ(v->GetTeamId(), 2) << v->Name().GetString();

    // The script's route, on the living room's floor.
    const EkCoord3d route[] = {EkCoord3d(4.0f, -3.0f, 5.0f), EkCoord3d(4.0f, -3.0f, 16.5f),
                               EkCoord3d(-9.0f, -3.0f, 16.5f), EkCoord3d(-9.0f, -3.0f, 5.0f)};
    // One low over the living room's carpet inside the tank's route, one
    // straight above the anti-aircraft gun.
    NfActor* low = Hang("AcBf109", EkCoord3d(-2.0f, -1.5f, 10.5f));
    NfActor* high = Hang("AcFw190", flak->GetPos() + EkCoord3d(0.4f, 5.0f, 0.0f));
    ASSERT_TRUE(low && high);
    // The pilots come with the first tick (the module's classes, seen
    // through the framework's).
    for (VoVehicle* v : {tank, flak, gun})
        v->Tick(kDemoStepMs);
    VoAI* tankAI = tank->GetAI();
    VoAI* flakAI = flak->GetAI();
    VoAI* gunAI = gun->GetAI();
    ASSERT_TRUE(tankAI && flakAI && gunAI);
    const EkCoord3d gunAt = gun->GetPos();

    float nearest[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    bool routed = false;
    int shotsAtAircraft = 0;
    int lastShots = 0;
    bool proposed = false;
    uint32_t gunTarget = 0;
    for (int tick = 0; tick < 75 * 1000 / kDemoStepMs; ++tick) {
        for (VoVehicle* v : {tank, flak, gun})
            v->Tick(kDemoStepMs);
        const int shots = tank->GetFirstCannon()->GetShots();
        if (shots > lastShots && tankAI->GetTargetUID() == low->GetUID())
            shotsAtAircraft += shots - lastShots;
        lastShots = shots;
        proposed = proposed || gunAI->GetScheduler()->GetCount() > 0;
        // The nearest enemy may be the house's own ground base.
        if (gunAI->GetTargetUID() != 0)
            gunTarget = gunAI->GetTargetUID();
        ASSERT_TRUE(std::isfinite(tank->GetPos().x)) << tick;
        for (int i = 0; i < 4; ++i)
            nearest[i] = std::fmin(nearest[i], FlatDistance(tank->GetPos(), route[i]));
        routed |= tank->GetAI() && tank->GetAI()->GetMode() == VoAI::kFollowRoute;
        if (std::getenv("VO_GROUND_TRACE") && tick % 40 == 0)
            std::printf("%5.1f s tank %.2f %.2f %.2f\n", tick * 0.025f, tank->GetPos().x, tank->GetPos().y,
                        tank->GetPos().z);
    }
    EXPECT_TRUE(routed) << "the tank's pilot follows its route";
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(nearest[i], 2.0f) << "route point " << i << " never reached";
    EXPECT_GT(tank->GetMatrix().row1.y, 0.9f) << "the tank keeps its tracks on the floor";
    EXPECT_GT(shotsAtAircraft, 0) << "the tank fired at the aircraft";
    EXPECT_EQ(flakAI->GetTargetUID(), high->GetUID());
    EXPECT_FLOAT_EQ(flak->GetFirstCannon()->GetRotX(), -1.4137167f) << "the anti-aircraft gun at its steepest";
    EXPECT_TRUE(proposed) << "the emplacement asked for an attack task";
    NfActor* aimedAt = main->GetEngine()->GetActorByUID(gunTarget);
    ASSERT_NE(aimedAt, nullptr) << "the emplacement aimed at nothing";
    EXPECT_NE(aimedAt->GetTeamId(), gun->GetTeamId()) << aimedAt->Name().GetString();
    EXPECT_EQ(gun->GetPos().x, gunAt.x);
    EXPECT_EQ(gun->GetPos().y, gunAt.y);
    EXPECT_EQ(gun->GetPos().z, gunAt.z);
}

} // namespace
