// The computer pilot's base: control channels, routes, settings through
// the vehicle's events, and the wimpy report.
#include "ObjectsTestKit.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/objects/ai/AIPatrolPoint.h"
#include "voengine/objects/ai/VoAI.h"

#include <gtest/gtest.h>

using objtest::Game;
using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;

namespace {

// Stands in for a real pilot: Think only logs the seconds it is handed, so a test can tell both
// how often the pilot thought and how much time each call covered. The task hooks do nothing.
class Pilot : public VoAI {
public:
    Pilot(NfMain* main, VoVehicle* vehicle) : VoAI(main, vehicle) {}
    void Think(float seconds) override { thoughts.push_back(seconds); }
    void DoTask(VoAItask*) override {}
    bool TaskCompleted(VoAItask*) override { return false; }
    std::vector<float> thoughts;
};

// CreateAI is the hook that decides which pilot a unit gets. The static_cast to Pilot in the
// events test is valid only because this override returns one.
class PilotedUnit : public Unit {
public:
    PilotedUnit(NfUIDHeap* heap, NfMain* main, UnitType* type) : Unit(heap, main, type) {}
    VoAI* CreateAI(VoVehicle* vehicle) override { return new Pilot(m_main, vehicle); }
};

// Needed so that an instance made from this type is a PilotedUnit; a plain UnitType would give
// units without the recording pilot.
class PilotedType : public UnitType {
public:
    using UnitType::UnitType;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        return new PilotedUnit(heap, main, this);
    }
};

} // namespace

TEST(VoAIControls, ValuesAreClampedAndMappedOntoTheirRange)
{
    AIControls c;
    // Values run from -100 to 100 and map linearly onto the range: 100 reads as 3, 0 as 0 and -100
    // as -3.
    c.SetRange(AICONTROL_PITCH, -3.0f, 3.0f);
    c.SetValue(AICONTROL_PITCH, 250.0f);
    EXPECT_FLOAT_EQ(c.GetAbsolute(AICONTROL_PITCH), 100.0f);
    // GetAbsolute above left the change flag up; once the channel has been asked and its relative
    // value read, the flag is down. Swapping these checks would change what they see.
    EXPECT_TRUE(c.HasChanged(AICONTROL_PITCH));
    EXPECT_FLOAT_EQ(c.GetRelative(AICONTROL_PITCH), 3.0f);
    EXPECT_FALSE(c.HasChanged(AICONTROL_PITCH));
    c.SetValue(AICONTROL_PITCH, 0.0f);
    EXPECT_FLOAT_EQ(c.GetRelative(AICONTROL_PITCH), 0.0f);
    // The sum is clamped too: 0 - 300 stops at -100, which maps to -3.
    c.AddValue(AICONTROL_PITCH, -300.0f);
    EXPECT_FLOAT_EQ(c.GetRelative(AICONTROL_PITCH), -3.0f);
    c.SetValue(8, 50.0f); // no such channel
    EXPECT_EQ(c.GetAbsolute(8), 0.0f);
}

TEST(VoAIPatrolPoints, RoutesSortByIndexAndKeepTheOrderOfEqualOnes)
{
    AIPatrolPoint* head = nullptr;
    // The constructor links the point into the list behind head, so the results that are not kept
    // in a variable are not lost. Creation order is 5, 1, 3, 3.
    AIPatrolPoint* five = new AIPatrolPoint(&head, EkCoord3d(5, 0, 0), 5);
    new AIPatrolPoint(&head, EkCoord3d(1, 0, 0), 1);
    AIPatrolPoint* three = new AIPatrolPoint(&head, EkCoord3d(3, 0, 0), 3);
    new AIPatrolPoint(&head, EkCoord3d(3, 1, 0), 3);
    std::vector<float> order;
    for (AIPatrolPoint* p = head; p; p = p->GetNext())
        order.push_back(p->GetPos().x + p->GetPos().y / 10.0f);
    // Each entry is x + y / 10, which tells the two points of index 3 apart: 3.0 was made first
    // and must stay ahead of 3.1.
    EXPECT_EQ(order, (std::vector<float>{1.0f, 3.0f, 3.1f, 5.0f}));
    // Deleting a point unlinks it, here from the middle and from the end. The cleanup loop below
    // relies on this as well: it ends because deleting the first point moves head on.
    delete three;
    delete five;
    EXPECT_EQ(head->GetIndex(), 1);
    EXPECT_EQ(head->GetNext()->GetPos().y, 1.0f);
    while (head)
        delete head;
}

TEST(VoAIEvents, TheOwnerMakesThePilotAndSetsItUp)
{
    Game game;
    ASSERT_TRUE(game.dir.Ok());
    PilotedType* type = new PilotedType(game.database, "AcPiloted", UnitKind::kAircraft);
    Unit* unit = game.MakeUnit(type);
    game.Place(unit, EkCoord3d(0, 1, 0));
    // Aggression travels as a whole percentage and is kept as a fraction: 80 becomes 0.8.
    NfEventInteger aggression(unit->GetUID(), EVENT_AI_SET_AGGRESSION);
    aggression.SetValue(80);
    game.Send(aggression);
    ASSERT_NE(unit->GetAI(), nullptr);
    EXPECT_FLOAT_EQ(unit->GetAI()->GetAggression(), 0.8f);
    NfEvent activate(unit->GetUID(), EVENT_AI_ACTIVATE);
    game.Send(activate);
    EXPECT_TRUE(unit->IsAIStateSet());
    // Thinks once the update interval has passed, with all the time since.
    Pilot* pilot = static_cast<Pilot*>(unit->GetAI());
    // Nine ticks of 12 ms make 0.108 s. A single thought holding all of it means that eight ticks,
    // 96 ms, were not yet enough.
    for (int i = 0; i < 9; ++i)
        unit->Tick(12);
    EXPECT_EQ(pilot->thoughts.size(), 1u);
    EXPECT_NEAR(pilot->thoughts[0], 0.108f, 1e-5f);
    // A route point of the wrong length is refused.
    NfEventInteger shortPoint(unit->GetUID(), EVENT_AI_ADD_ROUTE_POINT);
    game.Send(shortPoint);
    EXPECT_EQ(pilot->GetRoute(), nullptr);
    NfEvent deactivate(unit->GetUID(), EVENT_AI_DEACTIVATE);
    unit->GetRigidBody();
    game.Send(deactivate);
    EXPECT_FALSE(unit->IsAIStateSet());
    EXPECT_EQ(unit->GetThrottle(), 0.0f);
}

TEST(VoAIEvents, WimpyIsReportedOnceWhenHealthCrossesTheFraction)
{
    Game game;
    ASSERT_TRUE(game.dir.Ok());
    PilotedType* type = new PilotedType(game.database, "GuPiloted", UnitKind::kGround);
    Unit* unit = game.MakeUnit(type);
    game.Place(unit, EkCoord3d(0, 1, 0));
    NfEventFloat wimpy(unit->GetUID(), EVENT_AI_SET_WIMPY);
    wimpy.SetValue(0.5f);
    game.Send(wimpy);
    unit->SetAIState(true);
    // Recounts everything the mission has seen so far, so the totals are cumulative: a second 1
    // means that no new report came.
    auto hits = [&]() {
        size_t n = 0;
        for (const coretest::Seen& s : game.mission->seen)
            n += s.code == EVENT_AI_WIMPY;
        return n;
    };
    NfEventDamage hit(unit->GetUID(), EVENT_APPLYDAMAGE);
    hit.SetDamage(20.0f); // doubled: 100 -> 60
    game.Send(hit);
    EXPECT_EQ(hits(), 0u);
    hit.SetDamage(5.0f); // 60 -> 50: exactly the fraction
    game.Send(hit);
    EXPECT_EQ(hits(), 1u);
    // Takes health from 50 to 40. It was already at the fraction before this hit, so nothing is
    // crossed and the count stays at 1.
    game.Send(hit);
    EXPECT_EQ(hits(), 1u) << "once per crossing";
}
