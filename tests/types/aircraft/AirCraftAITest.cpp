// The aircraft's computer pilot, step by step with the aircraft held still:
// when the look-ahead runs, how channels become control events, target
// scores, weapon properties, formation places, the weapon timers, and
// noses that point straight up or down.
#include "AiTestKit.h"

#include "voengine/objects/ai/VoAItask.h"
#include "voengine/objects/ai/VoAItaskScheduler.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using aircrafttest::AttackTask;
using aircrafttest::Finite;
using aircrafttest::House;
using aircrafttest::PilotOf;
using aircrafttest::SetSpeed;
using aircrafttest::SpawnAI;

// Calls Think or Refresh by hand with a fixed step of 0.1 s, the pilot's own update interval, and
// does not tick the aircraft in between, so positions stay as placed and a result depends on the
// number of calls. Most tests spawn an aircraft, take its pilot, set speed, task or priority, and
// then read back controls, tasks or counters. Settings and formation places need no aircraft and
// are tested on a bare pilot. Timer tests record one character per step and measure the lengths of
// the runs.
constexpr float kThink = 0.1f;
const EkCoord3d kLiving(-5.0f, 2.0f, 12.0f);
const EkCoord3d kEast(1.0f, 0.0f, 0.0f);

class AirCraftPilot : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(house.Open()); }
    House house;
};

// Read before any Think, so these are the starting values. The weapon table further down builds on
// rocket and bomb, and the level flight test on the wanted clearance of 0.8.
TEST_F(AirCraftPilot, TheAircraftMakesItsPilotWithItsChannelRanges)
{
    AirCraftVehicle* a = SpawnAI(house, kLiving, kEast, 1);
    AirCraftAI* ai = PilotOf(a);
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->GetArrivalRadius(), 3.0f);
    EXPECT_EQ(ai->GetUpdateInterval(), 0.1f);
    EXPECT_EQ(ai->GetForwardWeapon(), "rocket");
    EXPECT_EQ(ai->GetDropWeapon(), "bomb");
    EXPECT_EQ(ai->GetWantedClearance(), 0.8f);
}

TEST_F(AirCraftPilot, TheLookAheadRunsOnTheSixthEleventhAndSixteenthThink)
{
    AirCraftVehicle* a = SpawnAI(house, kLiving, kEast, 1);
    AirCraftAI* ai = PilotOf(a);
    ASSERT_NE(ai, nullptr);
    SetSpeed(house, a, EkCoord3d(1.0f, 0.0f, 0.0f));
    std::vector<int> at;
    std::vector<int> ring;
    for (int call = 1; call <= 16; ++call) {
        // The counter is compared round each call, because Think itself does not tell whether the
        // look-ahead ran.
        const int before = ai->GetLookAheadCount();
        ai->Think(kThink);
        if (ai->GetLookAheadCount() != before) {
            at.push_back(call);
            ring.push_back(ai->GetRingIndex());
        }
    }
    EXPECT_EQ(at, (std::vector<int>{6, 11, 16}));
    // From 0 the index goes to 21, then 42 - 32 = 10, then 31. As 21 and 32 share no factor, 32
    // steps visit every index once before one repeats.
    EXPECT_EQ(ring, (std::vector<int>{21, 10, 31})) << "the ray index steps by 21 round 32";
}

TEST_F(AirCraftPilot, ChannelsMapIntoTheirRangesAndReachTheAircraft)
{
    AirCraftVehicle* a = SpawnAI(house, kLiving, kEast, 1);
    AirCraftAI* ai = PilotOf(a);
    ASSERT_NE(ai, nullptr);
    // Percentages are clamped to -100..100, scaled and cut to whole numbers: 90 gives 229.5 and is
    // sent as 229, while 250 counts as 100 and gives 255. The triggers send 1 or 0, never a
    // negative number.
    const struct {
        int channel;
        float value;
        int sent;
    } cases[] = {
        {AICONTROL_THRUST, 100.0f, 255}, {AICONTROL_THRUST, 90.0f, 229},   {AICONTROL_THRUST, -100.0f, -255},
        {AICONTROL_THRUST, 250.0f, 255}, {AICONTROL_PITCH, 100.0f, 32},    {AICONTROL_PITCH, -100.0f, -32},
        {AICONTROL_BANK, 100.0f, 32},    {AICONTROL_BANK, -180.0f, -32},   {AICONTROL_PRIMARY, 100.0f, 1},
        {AICONTROL_PRIMARY, -100.0f, 0}, {AICONTROL_SECONDARY, 100.0f, 1}, {AICONTROL_SECONDARY, -100.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channel) + " at " + std::to_string(c.value));
        // Works on a copy, so the probed values do not become changes that the pilot's own
        // controls would send later.
        AIControls probe = ai->GetControls();
        probe.SetValue(c.channel, c.value);
        EXPECT_EQ(int(probe.GetRelative(c.channel)), c.sent);
    }
    // Sent as events: the aircraft's throttle and controls follow.
    ai->GetControls().SetValue(AICONTROL_THRUST, 90.0f);
    ai->GetControls().SetValue(AICONTROL_PITCH, 100.0f);
    ai->GetControls().SetValue(AICONTROL_BANK, -100.0f);
    ai->SendControlEvents();
    EXPECT_FLOAT_EQ(a->GetThrottle(), 229.0f / 255.0f);
    // One unit of the control event is worth 0.043, so the full 32 turns into 1.376; the bank
    // below keeps its sign.
    EXPECT_FLOAT_EQ(a->GetPitch(), 32.0f * 0.043f);
    EXPECT_FLOAT_EQ(a->GetBank(), -32.0f * 0.043f);
    // Unchanged channels send nothing: a throttle set meanwhile stays.
    a->SetControls(0.5f, 0.0f, 0.0f, 0.0f);
    ai->SendControlEvents();
    EXPECT_EQ(a->GetThrottle(), 0.5f);
}

// Lengths of the runs of equal characters.
std::vector<int> Runs(const std::string& s)
{
    std::vector<int> runs;
    for (size_t i = 0; i < s.size(); ++i) {
        // The first character opens a run too, so back() has an element by the time it is counted
        // up. "#..#" gives 1, 2, 1, and an empty string gives no runs.
        if (i == 0 || s[i] != s[i - 1])
            runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

// The attack task the sweep proposes, once it has gone round the actors.
const VoAItaskEventInteger* ProposedAttack(AirCraftAI* ai)
{
    // Meant for a pilot without tasks: if one is already scheduled, the loop ends before the first
    // Think and that task is returned.
    for (int i = 0; i < 80 && !ai->GetScheduler()->GetFirst(); ++i)
        ai->Think(kThink);
    VoAItask* t = ai->GetScheduler()->GetFirst();
    // The cast is not checked. It holds because the callers give the pilot no other task, so the
    // first one is the attack the pilot proposed.
    return t ? static_cast<const VoAItaskEventInteger*>(t->GetEvent()) : nullptr;
}

TEST_F(AirCraftPilot, TheTargetSquadCountsItsSquaredDistanceTimesFourHundredths)
{
    // One enemy of the target squad 5 units away (score 1.0) and one of
    // another squad nearer.
    const struct {
        float otherDistance;
        // The squad's enemy scores 25 * 0.04 = 1.0 and the other its plain squared distance, the
        // lower score winning: 1.1 gives 1.21 and loses, 0.9 gives 0.81 and wins.
        bool squadWins;
    } cases[] = {{2.0f, true}, {1.1f, true}, {0.9f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.otherDistance);
        AirCraftVehicle* a = SpawnAI(house, kLiving, kEast, 1);
        AirCraftVehicle* squad = SpawnAI(house, kLiving + EkCoord3d(0.0f, 0.0f, 5.0f), kEast, 2, 0, 7);
        AirCraftVehicle* other = SpawnAI(house, kLiving + EkCoord3d(0.0f, 0.0f, -c.otherDistance), kEast, 2, 0, 3);
        AirCraftAI* ai = PilotOf(a);
        ASSERT_NE(ai, nullptr);
        ai->SetTargetSquad(7);
        // The priority is given in hundredths: 250 becomes the task priority 2.5 checked below.
        ai->SetAttackPrio(250);
        SetSpeed(house, a, EkCoord3d(0.5f, 0.0f, 0.0f));
        const VoAItaskEventInteger* task = ProposedAttack(ai);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetType(), NFEVENT(0x1100001));
        EXPECT_EQ(task->GetUID(), (c.squadWins ? squad : other)->GetUID());
        EXPECT_EQ(task->GetPriority(), 2.5f);
        // Both times are in milliseconds: ten seconds inactive, thirty active.
        EXPECT_EQ(task->GetInactiveTime(), 10000);
        EXPECT_EQ(task->GetActiveTime(), 30000);
        EXPECT_TRUE(task->GetDiscardInterrupted());
        // Removed so that the next case's pilot finds its own two enemies and not nearer ones left
        // from this round.
        delete a;
        delete squad;
        delete other;
    }
}

TEST_F(AirCraftPilot, NoAttackIsProposedWithoutAttackPriorityOrBeyondEightUnits)
{
    AirCraftVehicle* a = SpawnAI(house, kLiving, kEast, 1);
    // Half a unit past the limit of 8, and left in place for the whole test.
    SpawnAI(house, kLiving + EkCoord3d(8.5f, 0.0f, 0.0f), kEast, 2);
    AirCraftAI* ai = PilotOf(a);
    ASSERT_NE(ai, nullptr);
    SetSpeed(house, a, EkCoord3d(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(ProposedAttack(ai), nullptr) << "8.5 units away";
    AirCraftVehicle* near = SpawnAI(house, kLiving + EkCoord3d(4.0f, 0.0f, 0.0f), kEast, 2);
    // The near enemy is now within reach, so the priority alone must hold the attack back.
    ai->SetAttackPrio(0);
    EXPECT_EQ(ProposedAttack(ai), nullptr) << "attack priority 0";
    ai->SetAttackPrio(100);
    const VoAItaskEventInteger* task = ProposedAttack(ai);
    ASSERT_NE(task, nullptr);
    // Checks the UID because the distant enemy is still there and must not be the one chosen.
    EXPECT_EQ(task->GetUID(), near->GetUID());
}

TEST_F(AirCraftPilot, PropertiesChooseWeaponsByTheTable)
{
    // Property 1 picks a weapon: 4 to 6 replace the forward one, 7 and 8 the drop one, 2 and 3
    // name the defaults, and the other values tried fall back to the cannon. Property 0 with value
    // 1 limits the pilot to ground targets, and property 2 changes nothing here.
    const struct {
        int property, value;
        const char* forward;
        const char* drop;
        bool beam;
        bool groundOnly;
    } cases[] = {
        // From the defaults rocket / bomb / no beam each time.
        {1, 2, "rocket", "bomb", false, false},   {1, 3, "rocket", "bomb", false, false},
        {1, 4, "teslacoil", "bomb", true, false}, {1, 5, "particlebeam", "bomb", true, false},
        {1, 6, "missile", "bomb", false, false},  {1, 7, "rocket", "paramine", false, false},
        {1, 8, "rocket", "abomb", false, false},  {1, 0, "cannon", "bomb", false, false},
        {1, 9, "cannon", "bomb", false, false},   {1, -1, "cannon", "bomb", false, false},
        {0, 1, "rocket", "bomb", false, true},    {0, 0, "rocket", "bomb", false, false},
        {2, 5, "rocket", "bomb", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.property) + "," + std::to_string(c.value));
        // A new pilot for each row, so that no choice carries over. SetProperty works without an
        // aircraft.
        AirCraftAI ai(house.main.get(), nullptr);
        ai.SetProperty(c.property, c.value);
        EXPECT_EQ(ai.GetForwardWeapon(), c.forward);
        EXPECT_EQ(ai.GetDropWeapon(), c.drop);
        EXPECT_EQ(ai.IsBeamWeapon(), c.beam);
        EXPECT_EQ(ai.IsGroundTargetsOnly(), c.groundOnly);
    }
    // A drop weapon changes neither the forward weapon nor its beam flag.
    AirCraftAI ai(house.main.get(), nullptr);
    ai.SetProperty(1, 5);
    // The forward choice 5 is made first and must survive each drop weapon; the last of these, 8,
    // leaves abomb as the drop weapon.
    for (int drop : {3, 7, 8}) {
        ai.SetProperty(1, drop);
        EXPECT_EQ(ai.GetForwardWeapon(), "particlebeam");
        EXPECT_TRUE(ai.IsBeamWeapon());
    }
    EXPECT_EQ(ai.GetDropWeapon(), "abomb");
}

TEST_F(AirCraftPilot, ALeaderHasTwoPlacesAndFreesOnlyATakenOne)
{
    AirCraftAI ai(house.main.get(), nullptr);
    EXPECT_EQ(ai.Flock(), 1);
    EXPECT_EQ(ai.Flock(), 2);
    // 0 means no place, which is why the places are numbered from 1.
    EXPECT_EQ(ai.Flock(), 0) << "both places taken";
    EXPECT_EQ(ai.GetWingmanCount(), 2);
    EXPECT_EQ(ai.Unflock(1), 0);
    EXPECT_EQ(ai.GetWingmanCount(), 1);
    // The lowest free place is handed out, so a freed 1 comes back while 2 is still taken.
    EXPECT_EQ(ai.Flock(), 1) << "the freed place again";
    // Places that are not taken, or not places at all, change nothing.
    ai.Unflock(2);
    // Place 2 was still taken until this Unflock, so the count drops from 2 to 1. The loop then
    // tries 2 again as a free place.
    EXPECT_EQ(ai.GetWingmanCount(), 1);
    for (int bad : {2, 0, 3, -1}) {
        ai.Unflock(bad);
        // A count lowered without checking the place would show 0 here.
        EXPECT_EQ(ai.GetWingmanCount(), 1) << bad;
    }
    EXPECT_TRUE(ai.IsSlotTaken(1));
    EXPECT_EQ(ai.Flock(), 2);
    EXPECT_EQ(ai.Flock(), 0);
}

TEST_F(AirCraftPilot, TheGunFiresFourStepsThenPausesTwoSecondsAtHalfAggression)
{
    AirCraftVehicle* a = SpawnAI(house, kLiving, kEast, 1);
    AirCraftVehicle* t = SpawnAI(house, kLiving + EkCoord3d(4.0f, 0.0f, 0.0f), kEast, 2);
    AirCraftAI* ai = PilotOf(a);
    ASSERT_NE(ai, nullptr);
    // The length of the pause depends on aggression, so the expected two seconds hold for this
    // value only.
    ASSERT_EQ(ai->GetAggression(), 0.5f);
    AttackTask(house, a, t);
    std::string pattern;
    // Sixty steps are six seconds, enough for a burst, a pause of about 20 steps and the whole
    // second burst.
    for (int i = 0; i < 60; ++i) {
        ai->Refresh(kThink);
        pattern += ai->GetControls().GetAbsolute(AICONTROL_PRIMARY) > 0.0f ? '#' : '.';
    }
    ASSERT_EQ(ai->GetMode(), VoAI::kAttack);
    EXPECT_EQ(ai->GetTargetUID(), t->GetUID());
    // Four steps on, about twenty off (two seconds of 0.1 s steps).
    const size_t firstPause = pattern.find('.');
    ASSERT_NE(firstPause, std::string::npos) << pattern;
    EXPECT_EQ(pattern.substr(0, firstPause), "####") << pattern;
    const size_t second = pattern.find('#', firstPause);
    ASSERT_NE(second, std::string::npos) << pattern;
    // One step of tolerance either way, since adding up 0.1 in floats may reach two seconds a step
    // early or late.
    EXPECT_GE(second - firstPause, 19u) << pattern;
    EXPECT_LE(second - firstPause, 21u) << pattern;
    // The closing dot shows that the second burst also ends after four steps and does not run on.
    EXPECT_EQ(pattern.substr(second, 5), "####.") << pattern;
}

TEST_F(AirCraftPilot, TheBeamFiresTwoSecondsAndPausesTenAndRocketsCoolDownOneSecond)
{
    AirCraftVehicle* a = SpawnAI(house, kLiving, kEast, 1);
    AirCraftVehicle* t = SpawnAI(house, kLiving + EkCoord3d(4.0f, 0.0f, 0.0f), kEast, 2);
    AirCraftAI* ai = PilotOf(a);
    ASSERT_NE(ai, nullptr);
    AttackTask(house, a, t);
    std::string rockets;
    for (int i = 0; i < 35; ++i) {
        ai->Refresh(kThink);
        rockets += ai->GetControls().GetAbsolute(AICONTROL_SECONDARY) > 0.0f ? '#' : '.';
    }
    std::vector<int> runs = Runs(rockets);
    ASSERT_GE(runs.size(), 4u) << rockets;
    EXPECT_EQ(runs[0], 1) << rockets;
    // One step of fire and nine of rest make ten steps, the one second cool-down.
    EXPECT_NEAR(runs[1], 9, 1) << "a rocket every second: " << rockets;
    EXPECT_EQ(runs[2], 1) << rockets;
    // The weapon changes in the middle of the attack with the same pilot, so the beam recording
    // may begin at any point of its cycle.
    ai->SetProperty(AirCraftAI::kPropertyWeapon, AirCraftAI::kWeaponParticleBeam);
    std::string beam;
    // A cycle is 20 steps on and 100 off. In the worst case a cut pause of 100 comes before a
    // whole beam and a whole pause, 220 steps in all, so 260 leave room for a fourth run.
    for (int i = 0; i < 260; ++i) {
        ai->Refresh(kThink);
        beam += ai->GetControls().GetAbsolute(AICONTROL_SECONDARY) > 0.0f ? '#' : '.';
    }
    // Whole runs only: the first and the last may be cut.
    runs = Runs(beam);
    ASSERT_GE(runs.size(), 4u) << beam;
    const bool startsOn = beam[0] == '#';
    // Runs alternate, so the first character decides which of the two whole runs is the beam:
    // after a start with the beam on, run 1 is a pause and run 2 a beam.
    const int on = startsOn ? runs[2] : runs[1];
    const int off = startsOn ? runs[1] : runs[2];
    EXPECT_NEAR(on, 20, 1) << "two seconds on: " << beam;
    EXPECT_NEAR(off, 100, 1) << "ten seconds off: " << beam;
}

TEST_F(AirCraftPilot, AStillAircraftPullsUpAndAnIdleOneLevelsAtHalfThrust)
{
    AirCraftVehicle* a = SpawnAI(house, kLiving, EkCoord3d(1.0f, 0.2f, 0.0f), 1);
    AirCraftAI* ai = PilotOf(a);
    ASSERT_NE(ai, nullptr);
    ai->SetAttackPrio(0);
    SetSpeed(house, a, EkCoord3d());
    // Six thinks, because the first look-ahead comes with the sixth and it is what sets the
    // clearance.
    for (int i = 0; i < 6; ++i)
        ai->Think(kThink);
    EXPECT_EQ(ai->GetGroundClearance(), 0.0f);
    EXPECT_EQ(ai->GetControls().GetAbsolute(AICONTROL_PITCH), -100.0f) << "-180 clamped";
    // With room below and above: level flight at thrust 50.
    ai->SetClearances(1.0f, 1.0f);
    ai->Think(kThink);
    const float zy = a->GetMatrix().row2.y;
    // Multiplying by the absolute value squares the tilt but keeps its sign, so the correction
    // grows with the tilt and points back to level. A nose height of 0.2 would give 0.2 * 0.2 *
    // 200 = 8.
    EXPECT_NEAR(ai->GetControls().GetAbsolute(AICONTROL_PITCH), zy * std::fabs(zy) * 200.0f, 1e-3f);
    EXPECT_EQ(ai->GetControls().GetAbsolute(AICONTROL_THRUST), 50.0f);
    EXPECT_EQ(ai->GetControls().GetAbsolute(AICONTROL_BANK), 0.0f);
}

TEST_F(AirCraftPilot, NosesStraightUpOrDownAndPointsStraightAboveSendOnlyFiniteControls)
{
    // A vertical nose has no horizontal part, and a point straight above has no horizontal
    // direction. Scaling such a zero length to 1 would divide by zero and spread NaN into the
    // controls. The last case joins both.
    const struct {
        EkCoord3d nose, up, offset;
    } cases[] = {
        {EkCoord3d(0, 1, 0), EkCoord3d(0, 0, -1), EkCoord3d(2, 0, 0)},
        {EkCoord3d(0, -1, 0), EkCoord3d(0, 0, 1), EkCoord3d(0, 0, 2)},
        {EkCoord3d(1, 0, 0), EkCoord3d(0, 1, 0), EkCoord3d(0, 3, 0)},
        {EkCoord3d(0, 1, 0), EkCoord3d(1, 0, 0), EkCoord3d(0, 3, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nose.y) + " " + std::to_string(c.offset.y));
        AirCraftVehicle* a = house.Spawn("AcHurricane", "start2", false);
        ASSERT_NE(a, nullptr);
        // The up vector is given as well, because a vertical nose alone does not fix the roll.
        aircrafttest::Place(house, a, kLiving, c.nose, c.up);
        house.Control(a, EVENT_AI_ACTIVATE, 0);
        a->Tick(aircrafttest::kTickMs);
        AirCraftAI* ai = PilotOf(a);
        ASSERT_NE(ai, nullptr);
        ai->AddRoutePos(kLiving + c.offset, 0);
        VoAItaskEventBoolean route(a->GetUID(), AIEVENT_FOLLOW_ROUTE);
        route.SetFlag(true);
        route.Process(house.main.get());
        SetSpeed(house, a, c.nose * 0.5f);
        for (int i = 0; i < 30; ++i) {
            // Placed again before each step, so that all 30 meet the exact pose and not one that
            // has drifted off the vertical.
            aircrafttest::Place(house, a, kLiving, c.nose, c.up);
            ai->Refresh(kThink);
            for (int ch : {AICONTROL_THRUST, AICONTROL_PITCH, AICONTROL_BANK})
                ASSERT_TRUE(std::isfinite(ai->GetControls().GetAbsolute(ch))) << ch << " at " << i;
            ASSERT_TRUE(Finite(ai->GetHorizontalForward()));
            ASSERT_TRUE(Finite(ai->GetHorizontalRight()));
            ASSERT_TRUE(std::isfinite(a->GetPitch()) && std::isfinite(a->GetBank()) &&
                        std::isfinite(a->GetThrottle()));
        }
        // Shows that the pilot was following the route during the steps and not merely idling.
        EXPECT_EQ(ai->GetMode(), VoAI::kFollowRoute);
        delete a;
    }
}

TEST_F(AirCraftPilot, APlayersAircraftUnderThePilotWarnsAtMostOnceInFiveSeconds)
{
    AirCraftVehicle* a = house.Spawn("AcHurricane", "start2");
    ASSERT_NE(a, nullptr);
    // Close before the hall's east wall, flying at it.
    aircrafttest::Place(house, a, EkCoord3d(22.5f, 2.0f, 12.0f), kEast);
    // The pilot is built by hand on an aircraft that was not handed to a computer pilot, so it
    // warns the player on the console.
    AirCraftAI ai(house.main.get(), a);
    SetSpeed(house, a, kEast);
    // Lines already on the console are skipped, so the count covers the thinking below alone.
    const size_t before = coretest::ConsoleLines(house.main->GetConsole()).size();
    for (int i = 0; i < 100; ++i)
        ai.Think(kThink);
    int danger = 0;
    const std::vector<std::string> lines = coretest::ConsoleLines(house.main->GetConsole());
    for (size_t i = before; i < lines.size(); ++i)
        danger += lines[i].find("Danger!!!") != std::string::npos;
    EXPECT_GE(danger, 1) << "the wall is seen";
    // 100 thinks of 0.1 s make ten seconds, room for two warnings five seconds apart.
    EXPECT_LE(danger, 2) << "ten seconds of thinking";
    // Held warnings show that the limit was at work and that the danger did not simply come up
    // once or twice.
    EXPECT_GT(ai.GetHeldWarnings(), 0);
}

} // namespace
