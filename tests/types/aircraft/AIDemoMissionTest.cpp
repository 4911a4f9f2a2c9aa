// The AI demo missions run with the aircraft plug-in: the script's pilots
// take off, a wingman joins its leader, the leader follows its route, the
// two teams fight; the weapons variant hands each pilot its weapon.
#include "types/aircraft/AirCraftAI.h"
#include "types/aircraft/AirCraftVehicle.h"

#include "voengine/core/root/NfEngine.h"
#include "voengine/mission/MissionScenarioKit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Starts a mission by name through the scenario base class, then judges it by the live aircraft:
// looks them up by name and questions the pilot behind each one.
class AIDemoMission : public missiontest::ScenarioGame {
protected:
    void MakeTypes(NfDatabase* database) override
    {
        // The plug-in goes in before the base class makes the types. A failed install returns from
        // here, so the base class step is then skipped.
        ASSERT_TRUE(missiontest::Install(std::string(VO_DATA_DIR) + "/game/types/AirCraft.type",
                                         "game/types/AirCraft.type"));
        ScenarioGame::MakeTypes(database);
    }
    // The mission's aircraft by name.
    std::map<std::string, AirCraftVehicle*> Aircraft() const
    {
        // Keyed by name, so a second aircraft of the same name replaces the first and the map
        // comes out smaller; the size checks in the tests catch that.
        std::map<std::string, AirCraftVehicle*> found;
        for (NfActor* a = main->GetEngine()->GetFirstActor(); a; a = a->GetNextActor())
            if (auto* v = dynamic_cast<AirCraftVehicle*>(a))
                found[v->Name().GetString()] = v;
        return found;
    }
    // Null for a missing aircraft as well as for one without an AirCraftAI, so callers test the
    // result before using it.
    static AirCraftAI* Pilot(AirCraftVehicle* a) { return a ? dynamic_cast<AirCraftAI*>(a->GetAI()) : nullptr; }
};

TEST_F(AIDemoMission, PilotsOfBothTeamsFlyInFormationFollowTheRouteAndFight)
{
    ASSERT_NE(Start("AIDemo"), nullptr);
    std::map<std::string, AirCraftVehicle*> aircraft = Aircraft();
    ASSERT_EQ(aircraft.size(), 4u);
    // Checked before the lookups below, because operator[] on an absent name would add a null
    // aircraft.
    for (const char* name : {"blue_leader", "blue_wing", "red_leader", "red_wing"})
        ASSERT_TRUE(aircraft.count(name)) << name;
    AirCraftVehicle* leader = aircraft["blue_leader"];
    AirCraftVehicle* wing = aircraft["blue_wing"];
    EXPECT_EQ(leader->GetTeamId(), 1);
    EXPECT_EQ(leader->GetRankId(), 3);
    EXPECT_EQ(aircraft["red_wing"]->GetTeamId(), 2);
    bool joined = false, routed = false, fought = false;
    // At most 30 * 1000 / 12 = 2500 rounds of 12 ms, 30 seconds of flight; it ends early once all
    // three things have been seen.
    for (int t = 0; t < 30 * 1000 / 12 && !(joined && routed && fought); ++t) {
        for (auto& entry : aircraft)
            entry.second->Tick(12);
        // Fetched anew each round, since an aircraft may not have its pilot yet.
        AirCraftAI* lead = Pilot(leader);
        AirCraftAI* mate = Pilot(wing);
        // The flags only ever go from false to true: the three states may come at different times
        // and need not last until the loop ends.
        joined |= mate && mate->GetFlockLeader() == leader->GetUID();
        routed |= lead && lead->GetMode() == VoAI::kFollowRoute;
        for (auto& entry : aircraft) {
            AirCraftAI* p = Pilot(entry.second);
            fought |= p && p->GetMode() == VoAI::kAttack;
        }
    }
    EXPECT_TRUE(joined) << "the wingman joins its leader";
    EXPECT_TRUE(routed) << "the leader follows its route";
    EXPECT_TRUE(fought) << "the teams meet";
    for (auto& entry : aircraft)
        EXPECT_TRUE(entry.second->IsAIStateSet()) << entry.first;
}

TEST_F(AIDemoMission, TheWeaponsVariantGivesEachPilotItsWeapon)
{
    ASSERT_NE(Start("AIDemoWeapons"), nullptr);
    std::map<std::string, AirCraftVehicle*> aircraft = Aircraft();
    ASSERT_EQ(aircraft.size(), 8u);
    const struct {
        const char* name;
        const char* forward;
        const char* drop;
        bool beam;
        bool groundOnly;
    } cases[] = {
        {"rocket", "rocket", "bomb", false, false},       {"bomb", "rocket", "bomb", false, false},
        {"tesla", "teslacoil", "bomb", true, false},      {"beam", "particlebeam", "bomb", true, false},
        {"missile", "missile", "bomb", false, false},     {"mine", "rocket", "paramine", false, false},
        {"abomb", "rocket", "abomb", false, true},        {"cannon", "cannon", "bomb", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A name the mission lacks yields a null aircraft here, hence a null pilot, and the next
        // check stops the test.
        AirCraftAI* p = Pilot(aircraft[c.name]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetForwardWeapon(), c.forward);
        EXPECT_EQ(p->GetDropWeapon(), c.drop);
        EXPECT_EQ(p->IsBeamWeapon(), c.beam);
        EXPECT_EQ(p->IsGroundTargetsOnly(), c.groundOnly);
    }
}

} // namespace
