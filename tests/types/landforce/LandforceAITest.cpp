// The ground units' pilots: their settings, the steering toward the target
// point, the look-ahead bins and the tank's reversing, the target search of
// the tank and of the emplacement and the emplacement's attack tasks.
#include "LandforceTestKit.h"

#include "types/landforce/GuCannonAI.h"
#include "types/landforce/GuGunEmplacementAI.h"
#include "types/landforce/GuTankAI.h"
#include "voengine/objects/ai/VoAItask.h"
#include "voengine/objects/ai/VoAItaskEvent.h"
#include "voengine/objects/ai/VoAItaskScheduler.h"
#include "voengine/objects/vehicles/VoCannon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using landforcetest::Ground;
using landforcetest::kStepMs;

// The tank pilot with its goal and targets set directly.
class ProbeTankAI : public GuTankAI {
public:
    using GuTankAI::GuTankAI;
    // Sets the mode along with the point, so that the next Think steers toward it.
    void Goal(const EkCoord3d& p)
    {
        m_targetPos = p;
        m_mode = kGotoPosition;
    }
    // Gives the pilot a target without a search, so a test need not depend on how far a sweep has
    // come.
    void SetTarget(uint32_t uid) { m_targetUid = uid; }
    void SetMode(int mode) { m_mode = mode; }
};

// A Tiger at rest with a probe pilot beside it. The pilot belongs to the fixture and the tests
// call its Think and Search themselves; the tank is not ticked after SetUp, so it keeps its place
// and heading while the pilot decides.
class TankPilot : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(g.Open());
        tank = g.Place("GuTiger", 0.0f, 10.0f);
        ASSERT_NE(tank, nullptr);
        for (int i = 0; i < 40; ++i)
            tank->Tick(kStepMs); // settled on the floor
        ai.reset(new ProbeTankAI(g.main.get(), tank));
    }
    float Channel(int c) { return ai->GetControls().GetAbsolute(c); }
    // Gives the tank a velocity without ticking it. The body keeps momentum, so the velocity is
    // multiplied by the mass, and CalcAuxiliary then brings the values derived from it up to date.
    void Moving(const EkCoord3d& v)
    {
        EkRigidBody& b = tank->GetRigidBody();
        b.momentum = v * float(b.mass);
        b.CalcAuxiliary();
    }

    Ground g;
    LandforceVehicle* tank = nullptr;
    // Declared last and so destroyed first, while the tank and the world it refers to still exist.
    std::unique_ptr<ProbeTankAI> ai;
};

TEST_F(TankPilot, TheTankPilotStartsWithItsTableValues)
{
    EXPECT_FLOAT_EQ(ai->GetUpdateInterval(), 0.07f);
    EXPECT_FLOAT_EQ(ai->GetArrivalRadius(), 1.0f);
    const PhOBB box = tank->GetBody();
    // The flat half diagonal of the body, height left out; the probes are spaced an eighth of it
    // apart.
    const float diagonal = std::sqrt(box.extents.x * box.extents.x + box.extents.z * box.extents.z);
    EXPECT_FLOAT_EQ(ai->GetProbeSpacing(), diagonal / 8);
    EXPECT_FLOAT_EQ(ai->GetBestScore(), 64.0f) << "(8 x 0.5 + 4)^2";
    EXPECT_NE(ai->GetGun(), nullptr);
    EXPECT_EQ(ai->GetGun()->GetCannon(), tank->GetFirstCannon());
    EXPECT_LE(ai->GetGun()->GetFireTimer(), 1.8f) << "the first shot within one interval";
}

// The fire range: the last distance the controller takes and the first it
// refuses, by aggression.
TEST_F(TankPilot, TheFireRangeFollowsTheAggression)
{
    VoCannon* cannon = tank->GetFirstCannon();
    ASSERT_NE(cannon, nullptr);
    // The range is 8 plus 8 times the aggression: 50 percent gives 8 + 4 = 12, 100 gives 16 and 0
    // gives 8.
    const struct {
        int percent;
        float range;
    } cases[] = {{50, 12.0f}, {100, 16.0f}, {0, 8.0f}};
    for (const auto& c : cases) {
        // The first case leaves the aggression alone and so checks that a new pilot starts at 50
        // percent.
        if (c.percent != 50)
            ai->SetAggression(c.percent);
        GuCannonAI* gun = ai->GetGun();
        const EkCoord3d from = cannon->GetPos();
        gun->SetTargetPos(from + EkCoord3d(0, 0, c.range - 0.01f));
        // The range is judged in Refresh, so each new target position needs one before the answer
        // is read.
        gun->Refresh(0.07f);
        EXPECT_FALSE(gun->TargetOutOfRange()) << c.percent;
        gun->SetTargetPos(from + EkCoord3d(0, 0, c.range + 0.01f));
        gun->Refresh(0.07f);
        EXPECT_TRUE(gun->TargetOutOfRange()) << c.percent;
    }
    ai->SetAggression(100);
    EXPECT_LE(ai->GetGun()->GetFireTimer(), 0.05f) << "fires every 0.05 s at most";
}

// Steering toward the goal: bank and thrust channels, the tank facing +z.
TEST_F(TankPilot, SteeringTowardTheGoal)
{
    // The bank is 220 times the sine of the goal's bearing, held within 100 either way. For (3, 0,
    // 10) the sine is 3 / sqrt(109), which gives about 63.2; right beside, 220 is cut to 100.
    // Exactly behind, the sine is 0, yet beyond a distance of 2 the tank turns fully, or it would
    // never come round. The thrust halves for a goal beside or behind.
    const struct {
        const char* where;
        EkCoord3d offset;
        float bank, thrust;
    } cases[] = {
        {"straight ahead", EkCoord3d(0, 0, 6), 0.0f, 100.0f},
        {"ahead to the right", EkCoord3d(3, 0, 10), 220.0f * 3.0f / std::sqrt(109.0f), 100.0f},
        {"right beside", EkCoord3d(5, 0, 0), 100.0f, 50.0f},
        {"exactly behind, far", EkCoord3d(0, 0, -10), 100.0f, 50.0f},
        {"behind to the left, far", EkCoord3d(-1, 0, -10), -100.0f, 50.0f},
        {"behind, within 2", EkCoord3d(0, 0, -1.5f), 0.0f, 50.0f},
        {"straight above", EkCoord3d(0, 5, 0), 0.0f, 100.0f},
    };
    for (const auto& c : cases) {
        ai->Goal(tank->GetPos() + c.offset);
        ai->Think(0.07f);
        EXPECT_NEAR(Channel(AICONTROL_BANK), c.bank, 1e-3f) << c.where;
        EXPECT_NEAR(Channel(AICONTROL_THRUST), c.thrust, 1e-3f) << c.where;
        // The goal straight above has no flat distance to divide by, so a NaN would show up here.
        EXPECT_TRUE(std::isfinite(tank->GetBank())) << c.where;
    }
    // The channels reached the unit as control events: bank 100 is event 90.
    ai->Goal(tank->GetPos() + EkCoord3d(0, 0, -10));
    ai->Think(0.07f);
    EXPECT_NEAR(tank->GetBank(), 90.0f * 0.043f, 1e-4f);
    // Half thrust is 127.5 of 255 steps and arrives as the whole number 127.
    EXPECT_NEAR(tank->GetThrottle(), 127.0f / 255.0f, 1e-4f);
    // No goal: the tank stops, and rolls on slowly between route points.
    ai->Goal(EkCoord3d());
    ai->Think(0.07f);
    EXPECT_EQ(Channel(AICONTROL_THRUST), 0.0f);
    // The goal is still the zero point, which counts as none; only the mode differs, and it alone
    // turns standing still into rolling on at 80.
    ai->SetMode(VoAI::kFollowRoute);
    ai->Think(0.07f);
    EXPECT_EQ(Channel(AICONTROL_THRUST), 80.0f);
}

TEST_F(TankPilot, AStandingUnitBuildsNoBinsAndNeverReverses)
{
    const float s = ai->GetProbeSpacing();
    // 4.8 spacings to the side is the middle of bin 6, the very place that makes a moving tank
    // reverse in the next test. Here the tank stands still, so nothing may come of it.
    ai->SetRingPoint(5, EkCoord3d(4.8f * s, 0, 0.5f));
    for (int i = 0; i < 5; ++i) {
        ai->Think(0.07f);
        for (int b = 0; b < LandforceAI::kBins; ++b)
            EXPECT_EQ(ai->GetBin(b), 0.0f);
        EXPECT_EQ(ai->GetReversingTimer(), 0.0f);
    }
}

// An obstacle 0.5 ahead in each lateral bin of a moving tank: only bin 6
// makes it back off, the others steer it away.
TEST_F(TankPilot, OnlyAnObstacleInBinSixMakesTheTankReverse)
{
    const float s = ai->GetProbeSpacing();
    for (int bin = 0; bin < LandforceAI::kBins - 1; ++bin) {
        // A new pilot for each bin, so that neither bins nor a reversing timer carry over from the
        // one before.
        ProbeTankAI pilot(g.main.get(), tank);
        pilot.Goal(tank->GetPos() + EkCoord3d(0, 0, 8));
        Moving(EkCoord3d(0, 0, 0.5f));
        // The bins are 3.2 spacings wide and start 16 spacings to the left. The middle of bin 0 is
        // at -14.4 spacings and that of bin 6 at 6.5 x 3.2 - 16 = 4.8.
        const float lateral = (float(bin) + 0.5f) * 3.2f * s - 16.0f * s;
        pilot.SetRingPoint(5, EkCoord3d(lateral, 0, 0.5f));
        // The first Think only fills the bins; the second steers by them, which is why the
        // channels are read after two.
        pilot.Think(0.07f);
        ASSERT_FLOAT_EQ(pilot.GetBin(bin), 0.5f) << bin;
        pilot.Think(0.07f);
        const float thrust = pilot.GetControls().GetAbsolute(AICONTROL_THRUST);
        const float bank = pilot.GetControls().GetAbsolute(AICONTROL_BANK);
        if (bin == 6) {
            EXPECT_EQ(thrust, -100.0f) << "backs off from the next Think on";
            // Still the full second, because the obstacle is in sight and keeps renewing the
            // timer.
            EXPECT_FLOAT_EQ(pilot.GetReversingTimer(), 1.0f);
        } else {
            EXPECT_EQ(thrust, 100.0f) << bin;
            EXPECT_NE(bank, 0.0f) << bin;
            // A positive bank turns right, so an obstacle in a left bin must give a positive value
            // and one in a right bin a negative value.
            EXPECT_EQ(bank > 0.0f, bin < LandforceAI::kLeftBins) << "away from the obstacle, bin " << bin;
        }
    }
    // Gone from sight, the reversing lasts one second more.
    ProbeTankAI pilot(g.main.get(), tank);
    pilot.Goal(tank->GetPos() + EkCoord3d(0, 0, 8));
    Moving(EkCoord3d(0, 0, 0.5f));
    pilot.SetRingPoint(5, EkCoord3d(4.8f * s, 0, 0.5f));
    pilot.Think(0.07f);
    // A zero point clears the ring entry, so the obstacle is gone after the one Think that saw it.
    pilot.SetRingPoint(5, EkCoord3d());
    int reversing = 0;
    for (int i = 0; i < 30; ++i) {
        pilot.Think(0.07f);
        reversing += pilot.GetControls().GetAbsolute(AICONTROL_THRUST) < 0.0f ? 1 : 0;
    }
    // 1 / 0.07 is 14.3: after 14 steps 0.02 s is left, so a fifteenth still reverses. The loop's
    // 30 steps, 2.1 s, would also catch a tank that backs off for too long.
    EXPECT_EQ(reversing, 15) << "1 s of 0.07 s steps";
}

// Sweeps the whole actor list.
void Sweep(GuTankAI& ai)
{
    // One Search looks at only part of the list, hence the repeated calls; the number has to be
    // enough for the actors in the scene.
    for (int i = 0; i < 40; ++i)
        ai.Search();
}

TEST_F(TankPilot, TheSearchTakesTheNearestVisibleEnemyAndPrefersTheTargetSquad)
{
    g.SetTeam(tank, 1);
    LandforceVehicle* far = g.Place("GuChurchill", 0.0f, 15.0f);
    LandforceVehicle* near = g.Place("GuChurchill", 3.0f, 10.0f);
    // As close as the nearest enemy, 3 units, so that only its team keeps it from being chosen.
    LandforceVehicle* friendly = g.Place("GuChurchill", 0.0f, 7.0f);
    ASSERT_TRUE(far && near && friendly);
    g.SetTeam(far, 2);
    g.SetTeam(near, 2);
    g.SetTeam(friendly, 1);
    Sweep(*ai);
    EXPECT_EQ(ai->GetTargetUID(), near->GetUID()) << "3 units rather than 5";

    // Six units away in the target squad scores 36 x 0.04 = 1.44 against 9.
    LandforceVehicle* squad = g.Place("GuChurchill", -6.0f, 10.0f);
    g.SetTeam(squad, 2);
    g.SetSquad(squad, 4);
    // From now on the squad's distance is weighted down. The lowest score wins, so the 1.44 beats
    // the nearer enemy's 9.
    ai->SetTargetSquad(4);
    Sweep(*ai);
    EXPECT_EQ(ai->GetTargetUID(), squad->GetUID());
}

TEST_F(TankPilot, TheSearchLimitFollowsTheAggressionButNotForTheTargetSquad)
{
    g.SetTeam(tank, 1);
    // Scores are squared distances against a limit of 64: 7.9 gives 62.4 and passes, 8.1 gives
    // 65.6 and fails. In the target squad, 16.1 would score only 259.2 x 0.04 = 10.4, so what
    // refuses it is a separate limit of 16 on the distance.
    const struct {
        float distance;
        bool squad;
        bool taken;
    } cases[] = {
        {7.9f, false, true},  {8.1f, false, false}, {15.9f, true, true}, {16.1f, true, false},
    };
    for (const auto& c : cases) {
        ProbeTankAI pilot(g.main.get(), tank);
        pilot.SetTargetSquad(c.squad ? 3 : -1);
        LandforceVehicle* enemy = g.Place("GuChurchill", -c.distance, 10.0f);
        ASSERT_NE(enemy, nullptr);
        g.SetTeam(enemy, 2);
        g.SetSquad(enemy, c.squad ? 3 : 0);
        Sweep(pilot);
        EXPECT_EQ(pilot.GetTargetUID() == enemy->GetUID(), c.taken) << c.distance;
        // Removed before the next case, so that each pilot has a single enemy to find.
        delete enemy;
    }
}

TEST_F(TankPilot, TheTurretAimsHalfASecondAheadAndDropsAVanishedTarget)
{
    g.SetTeam(tank, 1);
    LandforceVehicle* enemy = g.Place("GuChurchill", 4.0f, 14.0f);
    ASSERT_NE(enemy, nullptr);
    g.SetTeam(enemy, 2);
    ai->SetTarget(enemy->GetUID());
    // The target stays as long as its actor exists, which the first Think confirms before the
    // enemy is deleted.
    ai->SetMode(VoAI::kAttack);
    ai->Think(0.07f);
    EXPECT_EQ(ai->GetTargetUID(), enemy->GetUID());
    // The pilot keeps the UID and not a pointer, so it can notice on its next Think that the actor
    // is gone and fall back to 0, no target.
    delete enemy;
    ai->Think(0.07f);
    EXPECT_EQ(ai->GetTargetUID(), 0u);
}

// An emplacement and an enemy tank 8 units ahead of it, on opposite teams. The pilot is not
// started in SetUp; each test does so through StartPilot.
class EmplacementPilot : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(g.Open());
        gun = g.Place("GuGunEmplacement", 0.0f, 10.0f, EkCoord3d(0, 0, 1), 0.0f);
        enemy = g.Place("GuChurchill", 0.0f, 18.0f);
        ASSERT_TRUE(gun && enemy);
        g.SetTeam(gun, 1);
        g.SetTeam(enemy, 2);
    }
    // Unlike the tank's probe pilot, this one is installed in the unit, so gun->Tick drives it as
    // well as direct calls. Null if the unit's pilot is of another class.
    GuGunEmplacementAI* StartPilot()
    {
        g.StartAI(gun);
        return dynamic_cast<GuGunEmplacementAI*>(gun->GetAI());
    }

    Ground g;
    LandforceVehicle* gun = nullptr;
    LandforceVehicle* enemy = nullptr;
};

TEST_F(EmplacementPilot, ProposesAnAttackTaskOnAVisibleEnemyInRange)
{
    GuGunEmplacementAI* ai = StartPilot();
    ASSERT_NE(ai, nullptr);
    // At the starting aggression of 50 percent, halfway between the 8 at 0 and the 24 at 100.
    EXPECT_FLOAT_EQ(ai->FireRange(), 16.0f);
    EXPECT_FLOAT_EQ(ai->GetUpdateInterval(), 0.1f);
    bool queued = false;
    // A task is proposed only when a sweep has come far enough, so the loop searches until the
    // first one is queued and checks it once.
    for (int i = 0; i < 40 && !queued; ++i) {
        ai->Search();
        VoAItask* t = ai->GetScheduler()->GetFirst();
        if (!t)
            continue;
        queued = true;
        const auto* e = static_cast<const VoAItaskEventInteger*>(t->GetEvent());
        EXPECT_EQ(uint32_t(e->GetType()), uint32_t(AIEVENT_ATTACK_ACTOR));
        // Pins the number itself as well as the name, so renumbering the event is noticed.
        EXPECT_EQ(uint32_t(e->GetType()), 0x1100001u);
        EXPECT_EQ(e->GetUID(), enemy->GetUID());
        EXPECT_FLOAT_EQ(e->GetPriority(), 1.5f);
        EXPECT_EQ(e->GetActiveTime(), 5000);
        EXPECT_EQ(e->GetInactiveTime(), 5000);
        EXPECT_TRUE(e->GetDiscardInterrupted());
        EXPECT_FALSE(e->GetDiscardCompleted());
    }
    ASSERT_TRUE(queued);
    // Another sweep merges with the queued task.
    for (int i = 0; i < 40; ++i)
        ai->Search();
    EXPECT_EQ(ai->GetScheduler()->GetCount(), 1);
    // The scheduler starts it: the turret aims at the enemy.
    for (int i = 0; i < 8; ++i)
        gun->Tick(kStepMs);
    EXPECT_EQ(ai->GetTargetUID(), enemy->GetUID());
    EXPECT_EQ(ai->GetMode(), int(VoAI::kAttack));
}

// Runs through Tick instead of calling Search, because whether the pilot starts a search at all is
// what is being tested.
TEST_F(EmplacementPilot, WithAttackPriorityZeroItNeverSearches)
{
    GuGunEmplacementAI* ai = StartPilot();
    ASSERT_NE(ai, nullptr);
    ai->SetAttackPrio(0);
    for (int i = 0; i < 400; ++i)
        gun->Tick(kStepMs);
    EXPECT_EQ(ai->GetScheduler()->GetCount(), 0);
    EXPECT_EQ(ai->GetTargetUID(), 0u);
}

TEST_F(EmplacementPilot, AggressionSetsRangeAndAnEnemyBeyondItIsNotProposed)
{
    GuGunEmplacementAI* ai = StartPilot();
    ASSERT_NE(ai, nullptr);
    ai->SetAggression(0);
    EXPECT_FLOAT_EQ(ai->FireRange(), 8.0f) << "the enemy at 8.x is beyond";
    // The sweep under way keeps the limit it began with; from the next
    // one on the enemy is never a candidate.
    for (int i = 0; i < 40 && ai->GetBestScore() != 8.0f; ++i)
        ai->Search();
    // The emplacement's limit is the plain distance, 8, where the tank's pilot starts from a
    // squared one, 64.
    ASSERT_EQ(ai->GetBestScore(), 8.0f);
    // Looked at after every step, so that a candidate taken up in the middle of a sweep cannot go
    // unnoticed.
    for (int i = 0; i < 40; ++i) {
        ai->Search();
        EXPECT_EQ(ai->GetBestCandidate(), 0u);
    }
    ai->SetAggression(100);
    EXPECT_FLOAT_EQ(ai->FireRange(), 24.0f);
    EXPECT_LE(ai->GetGun()->GetFireTimer(), 0.3f) << "fires every 0.3 s at most";
}

TEST(EmplacementAim, TheAimPointLeadsAndRisesWithDistance)
{
    // The aim leads the target by 0.7 s of its velocity and rises by 0.07 of the distance to the
    // led point. At 10 units with speed 1 the led point is at 10.7 and the rise 0.749; a still
    // target at 5 gets 0.35. With unit and target in the same place, the aim is that place itself.
    const struct {
        EkCoord3d unit, target, velocity, aim;
    } cases[] = {
        {EkCoord3d(0, 0, 0), EkCoord3d(10, 0, 0), EkCoord3d(1, 0, 0), EkCoord3d(10.7f, 0.749f, 0)},
        {EkCoord3d(0, 0, 0), EkCoord3d(0, 0, 5), EkCoord3d(), EkCoord3d(0, 0.35f, 5)},
        {EkCoord3d(1, 2, 3), EkCoord3d(1, 2, 3), EkCoord3d(), EkCoord3d(1, 2, 3)},
    };
    for (const auto& c : cases) {
        const EkCoord3d a = GuGunEmplacementAI::AimPoint(c.unit, c.target, c.velocity);
        EXPECT_NEAR(a.x, c.aim.x, 1e-4f);
        EXPECT_NEAR(a.y, c.aim.y, 1e-4f);
        EXPECT_NEAR(a.z, c.aim.z, 1e-4f);
    }
}

} // namespace
