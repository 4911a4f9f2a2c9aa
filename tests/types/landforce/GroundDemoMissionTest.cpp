// The ground demo mission run headless in the single-player mode: its
// script places the tank, the anti-aircraft gun, the gun emplacement, the
// repair zone, the spawn point and one pickup of every kind in the demo
// house, switches the units' pilots on, and the tank drives its looping
// route round the living room.
#include "platform/sys/Random.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/mission/MissionScenarioKit.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/ai/VoAI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int kStepMs = 25;

class GroundDemoMission : public missiontest::ScenarioGame {
protected:
    void MakeTypes(NfDatabase* database) override
    {
        for (const char* module : {"Landforce.type", "Pickups.type", "Projectiles.type"})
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
    float nearest[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    bool routed = false;
    for (int tick = 0; tick < 75 * 1000 / kStepMs; ++tick) {
        for (VoVehicle* v : {tank, flak, gun})
            v->Tick(kStepMs);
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
    for (VoVehicle* v : {flak, gun})
        EXPECT_NE(v->GetAI(), nullptr) << v->Name().GetString();
}

} // namespace
