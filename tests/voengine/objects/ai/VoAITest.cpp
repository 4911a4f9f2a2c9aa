// The computer pilot's base: its update, the hand-over of tasks and what it
// tells the mission.
#include "voengine/core/event/NfEvent2Integers.h"
#include "voengine/objects/ObjectsTestKit.h"
#include "voengine/objects/ai/AIPatrolPoint.h"
#include "voengine/objects/ai/NfEventRoutePoint.h"
#include "voengine/objects/ai/VoAI.h"
#include "voengine/objects/ai/VoAItaskScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using objtest::Game;
using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;

namespace {

// A pilot that writes down what the base asked of it.
class Pilot : public VoAI {
public:
    // An arrival radius of 2 puts the goto targets at 1.9 and 2.0 on either side of the limit.
    Pilot(NfMain* main, VoVehicle* vehicle) : VoAI(main, vehicle) { m_arrivalRadius = 2.0f; }
    void Think(float seconds) override { thoughts.push_back(seconds); }
    // The base handles the task first, then its code is noted as an offset from EVENT_AI, so the
    // attack task appears as 1. A null task, which the base passes on when it runs out of work, is
    // noted as 0.
    void DoTask(VoAItask* task) override
    {
        VoAI::DoTask(task);
        tasks.push_back(task ? int(task->GetCode() - EVENT_AI) : 0);
    }
    bool TaskCompleted(VoAItask* task) override { return VoAI::TaskCompleted(task); }
    std::vector<float> thoughts;
    std::vector<int> tasks; // 0 for none
};

// Hands out a Pilot as its AI, which is what makes the static_cast in the fixture's SetUp valid.
class PilotedUnit : public Unit {
public:
    PilotedUnit(NfUIDHeap* heap, NfMain* main, UnitType* type) : Unit(heap, main, type) {}
    VoAI* CreateAI(VoVehicle* vehicle) override { return new Pilot(m_main, vehicle); }
};

class PilotedType : public UnitType {
public:
    using UnitType::UnitType;
    // The unit has to be created here, as a PilotedUnit; a plain Unit would not come with the
    // recording pilot.
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        return new PilotedUnit(heap, main, this);
    }
};

// Keeps the idle and wimpy reports with their values.
class ReportingMission : public coretest::TestMission {
public:
    using coretest::TestMission::TestMission;
    // An idle report is kept as "first:second", the form that Uid() builds for comparison. The
    // event goes on to the base mission whatever its type, so recording does not swallow it.
    void ProcessEvent(NfEvent* event) override
    {
        if (event->GetType() == EVENT_AI_IDLE) {
            const NfEvent2Integers* e = event->As<NfEvent2Integers>();
            idle.push_back(std::to_string(e->GetFirst()) + ":" + std::to_string(e->GetSecond()));
        }
        TestMission::ProcessEvent(event);
    }
    std::vector<std::string> idle;
};

class VoAIBase : public ::testing::Test {
protected:
    // The reporting mission replaces the kit's own, so the kit's mission, world and room pointers
    // are moved over to it before a unit is made or placed. The unit stands at (0, 1, 0), the
    // point from which the goto distances below are measured.
    void SetUp() override
    {
        ASSERT_TRUE(game.dir.Ok());
        mission = new ReportingMission(game.main.get());
        game.main->SetMission(mission);
        game.mission = mission;
        game.world = mission->GetWorld();
        game.roomA = game.world->CreateRoom();
        game.roomB = game.world->CreateRoom();
        type = new PilotedType(game.database, "AcPiloted", UnitKind::kAircraft);
        unit = game.MakeUnit(type);
        game.Place(unit, EkCoord3d(0, 1, 0));
        // The pilot does not exist until the unit handles an AI event. Dropping tasks is a
        // harmless way to get one, as there are none yet.
        NfEvent drop(unit->GetUID(), EVENT_AI_DROP_TASKS); // makes the pilot
        game.Send(drop);
        pilot = static_cast<Pilot*>(unit->GetAI());
        ASSERT_NE(pilot, nullptr);
    }
    // The text of an expected idle report: 0 when the pilot has become busy, 1 when it has become
    // idle, then the UID of the unit.
    std::string Uid(int first) const { return std::to_string(first) + ":" + std::to_string(unit->GetUID()); }
    // Sets the target itself, which is why the tests build their events with target 0 and can send
    // the same one again.
    void Send(NfEvent& e)
    {
        e.SetTarget(unit->GetUID());
        game.Send(e);
    }

    Game game;
    ReportingMission* mission = nullptr;
    PilotedType* type = nullptr;
    Unit* unit = nullptr;
    Pilot* pilot = nullptr;
};

} // namespace

TEST_F(VoAIBase, ShortStepsAddUpToOneUpdateWithTheWholeTime)
{
    // 0.04 + 0.05 = 0.09 stays below the interval of 0.1; the next 0.02 brings the sum to 0.11,
    // and Think gets all of it. The sum then starts from zero: with 0.01 carried over, the second
    // thought would be 0.11 instead of 0.1.
    pilot->Refresh(0.04f);
    pilot->Refresh(0.05f);
    EXPECT_TRUE(pilot->thoughts.empty()) << "below the interval nothing happens";
    pilot->Refresh(0.02f);
    ASSERT_EQ(pilot->thoughts.size(), 1u);
    EXPECT_NEAR(pilot->thoughts[0], 0.11f, 1e-6f);
    pilot->Refresh(0.1f);
    ASSERT_EQ(pilot->thoughts.size(), 2u);
    EXPECT_NEAR(pilot->thoughts[1], 0.1f, 1e-6f);
}

TEST_F(VoAIBase, TheMissionHearsWhenThePilotBecomesBusyAndIdle)
{
    VoAItaskEventInteger attack(0u, AIEVENT_ATTACK_ACTOR);
    attack.SetUID(0x02000009u);
    attack.SetActiveTime(250);
    Send(attack);
    EXPECT_TRUE(mission->idle.empty()) << "only at the next update";
    // The event only queued the task. This update starts it, and mode, target and the busy report
    // change together.
    pilot->Refresh(0.1f);
    EXPECT_EQ(mission->idle, std::vector<std::string>{Uid(0)});
    EXPECT_EQ(pilot->GetMode(), VoAI::kAttack);
    EXPECT_EQ(pilot->GetTargetUID(), 0x02000009u);
    pilot->Refresh(0.1f);
    pilot->Refresh(0.1f);
    EXPECT_EQ(mission->idle.size(), 1u) << "150 ms of 250 have run";
    // The fourth update finds the 250 ms used up. DoTask gets null, noted as 0 behind the 1 of the
    // attack, and the mission hears the idle report.
    pilot->Refresh(0.1f);
    EXPECT_EQ(mission->idle, (std::vector<std::string>{Uid(0), Uid(1)}));
    EXPECT_EQ(pilot->tasks, (std::vector<int>{1, 0}));
    EXPECT_EQ(pilot->GetMode(), VoAI::kAttack) << "DoTask(NULL) leaves the mode";
    EXPECT_EQ(pilot->GetCurrentTask(), nullptr);
    // Reports are sent on a change only, so another update without a task adds none.
    pilot->Refresh(0.1f);
    EXPECT_EQ(mission->idle.size(), 2u);
}

TEST_F(VoAIBase, GotoTasksTakeTheRoomAndEndWithinTheArrivalRadius)
{
    struct Case {
        EkCoord3d target;
        bool discardCompleted;
        bool completed;
    };
    // From the unit at (0, 1, 0) the distances are 1.9, 2.0, 1.0 and about 30, against a radius of
    // 2. The third is well inside but does not ask for completed tasks to be discarded, so it has
    // to stay current.
    const Case cases[] = {
        {EkCoord3d(0, 1, 1.9f), true, true},
        {EkCoord3d(0, 1, 2.0f), true, false}, // exactly the radius is not inside
        {EkCoord3d(0, 1, 1.0f), false, false},
        {EkCoord3d(30, 1, 0), true, false},
    };
    for (const Case& c : cases) {
        VoAItaskEventCoord3d go(0u, AIEVENT_GOTO_POSITION);
        go.SetPosition(c.target);
        go.SetRoomId(game.roomB->GetRoomId());
        go.SetDiscardCompleted(c.discardCompleted);
        Send(go);
        // A reached target puts the mode back to idle in the update that starts the task; the
        // check for the task itself being gone follows after one more update.
        pilot->Refresh(0.1f);
        EXPECT_EQ(pilot->GetMode(), c.completed ? VoAI::kIdle : VoAI::kGotoPosition) << c.target.z;
        EXPECT_EQ(pilot->GetTargetRoom(), game.roomB);
        pilot->Refresh(0.1f);
        EXPECT_EQ(pilot->GetCurrentTask() == nullptr, c.completed) << c.target.z;
        // The cases that do not complete leave their task behind, so it is dropped before the next
        // case starts.
        NfEvent drop(0u, EVENT_AI_DROP_TASKS);
        Send(drop);
        pilot->Refresh(0.1f);
        EXPECT_EQ(pilot->GetCurrentTask(), nullptr);
    }
    // The tasks before left roomB as the target room, so null shows that an id without a room
    // replaces the old target rather than keeping it.
    VoAItaskEventCoord3d nowhere(0u, AIEVENT_GOTO_POSITION);
    nowhere.SetPosition(EkCoord3d(5, 0, 0));
    nowhere.SetRoomId(77);
    Send(nowhere);
    pilot->Refresh(0.1f);
    EXPECT_EQ(pilot->GetTargetRoom(), nullptr);
}

TEST_F(VoAIBase, ClearingTheRouteEndsOnlyAFollowRouteTask)
{
    // The points arrive as 5, 1, 3 and must come out as 1, 3, 5: the route is ordered by index,
    // not by arrival.
    for (int index : {5, 1, 3}) {
        NfEventRoutePoint p(0u);
        p.SetIndex(index);
        p.SetPosition(EkCoord3d(float(index), 0, 0));
        Send(p);
    }
    std::vector<int> order;
    for (AIPatrolPoint* p = pilot->GetRoute(); p; p = p->GetNext())
        order.push_back(p->GetIndex());
    EXPECT_EQ(order, (std::vector<int>{1, 3, 5}));

    VoAItaskEventBoolean follow(0u, AIEVENT_FOLLOW_ROUTE);
    follow.SetFlag(true);
    Send(follow);
    pilot->Refresh(0.1f);
    EXPECT_EQ(pilot->GetMode(), VoAI::kFollowRoute);
    EXPECT_TRUE(pilot->GetRouteLoop());
    // Clearing takes effect at once on the route and the mode, before any update; the scheduler
    // lets go of the task at the next one.
    NfEvent clear(0u, EVENT_AI_CLEAR_ROUTE);
    Send(clear);
    EXPECT_EQ(pilot->GetRoute(), nullptr);
    EXPECT_EQ(pilot->GetMode(), VoAI::kIdle);
    pilot->Refresh(0.1f);
    EXPECT_EQ(pilot->GetCurrentTask(), nullptr) << "the route task expired";

    // The same clear event is sent during an attack, which does not depend on the route, so both
    // task and mode must survive it.
    VoAItaskEventInteger attack(0u, AIEVENT_ATTACK_ACTOR);
    attack.SetUID(0x02000003u);
    Send(attack);
    pilot->Refresh(0.1f);
    Send(clear);
    pilot->Refresh(0.1f);
    ASSERT_NE(pilot->GetCurrentTask(), nullptr) << "an attack is left alone";
    EXPECT_EQ(pilot->GetMode(), VoAI::kAttack);
}

TEST_F(VoAIBase, TheRouteIsCapped)
{
    // Fills the route exactly to its limit with the indices 0, 1, 2 and so on. The refused point
    // also has index 0: had it been inserted, the second point would have index 0 instead of 1.
    for (int i = 0; i < VoAI::kMaxRoutePoints; ++i)
        pilot->AddRoutePos(EkCoord3d(float(i), 0, 0), i);
    EXPECT_EQ(pilot->GetRouteLength(), VoAI::kMaxRoutePoints) << "the last one accepted";
    pilot->AddRoutePos(EkCoord3d(), 0);
    EXPECT_EQ(pilot->GetRouteLength(), VoAI::kMaxRoutePoints) << "the first one refused";
    EXPECT_EQ(pilot->GetRoute()->GetNext()->GetIndex(), 1);
    pilot->ClearRoute();
    pilot->AddRoutePos(EkCoord3d(), 0);
    EXPECT_EQ(pilot->GetRouteLength(), 1) << "clearing makes room again";
}

TEST_F(VoAIBase, SettingsAreGivenInPercent)
{
    // Priorities are divided by 100 and not clamped: 250 becomes 2.5 and -40 becomes -0.4. The
    // squad number is taken as it is. One event object serves all three by changing its type.
    NfEventInteger e(0u, EVENT_AI_SET_ATTACK_PRIO);
    e.SetValue(250);
    Send(e);
    EXPECT_FLOAT_EQ(pilot->GetAttackPrio(), 2.5f);
    e.SetType(EVENT_AI_SET_PICKUP_PRIO);
    e.SetValue(-40);
    Send(e);
    EXPECT_FLOAT_EQ(pilot->GetPickupPrio(), -0.4f);
    e.SetType(EVENT_AI_SET_TARGET_SQUAD);
    e.SetValue(7);
    Send(e);
    EXPECT_EQ(pilot->GetTargetSquad(), 7);
    EXPECT_FLOAT_EQ(pilot->GetUpdateInterval(), 0.1f);
}

TEST_F(VoAIBase, WimpyIsReportedOnCrossingFromAbove)
{
    struct Case {
        float wimpy;
        float health;
        float damage;
        bool reported;
    };
    // A report needs health above the threshold before the hit and at or below it afterwards. With
    // 0.5 the threshold is 50: 60 - 10 = 50 reports, 60 - 9.99 = 50.01 does not, and starting at
    // 50 does not either.
    const Case cases[] = {
        {0.0f, 10.0f, 10.0f, false},  // 0: never, not even at death
        {0.0f, 10.0f, 50.0f, false},
        {0.5f, 60.0f, 10.0f, true},   // to exactly the fraction
        {0.5f, 60.0f, 9.99f, false},
        {0.5f, 50.0f, 10.0f, false},  // not from above
        {0.5f, 100.0f, 90.0f, true},
    };
    for (const Case& c : cases) {
        // The mission's list keeps growing over the cases, so only the entries added since this
        // point are counted.
        const size_t before = mission->seen.size();
        pilot->SetWimpy(c.wimpy);
        unit->SetHealth(c.health);
        pilot->RegisterDamage(c.damage, 0);
        size_t n = 0;
        for (size_t i = before; i < mission->seen.size(); ++i)
            n += mission->seen[i].code == EVENT_AI_WIMPY;
        EXPECT_EQ(n, c.reported ? 1u : 0u) << c.wimpy << " " << c.health << " - " << c.damage;
    }
}

TEST_F(VoAIBase, TaskEventsReachTheSchedulerWhole)
{
    VoAItaskEventInteger attack(0u, AIEVENT_ATTACK_ACTOR);
    attack.SetUID(5);
    Send(attack);
    EXPECT_EQ(pilot->GetScheduler()->GetCount(), 1);
    // This event has the type of an attack task but is a bare NfEvent without the UID and times a
    // task carries. The scheduler must refuse it, so the count stays at 1.
    NfEvent cut(0u, NFEVENT(AIEVENT_ATTACK_ACTOR)); // a header alone
    Send(cut);
    EXPECT_EQ(pilot->GetScheduler()->GetCount(), 1);
}
