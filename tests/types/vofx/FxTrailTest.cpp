// The trails: configured before their start, refreshed in 10 ms steps along
// the followed actor's path, ended after it, shown by health or in water,
// and passed whole to a peer that joins late.
#include "FxTestKit.h"

#include "types/vofx/FxLimits.h"
#include "types/vofx/FxTrail.h"

#include "voengine/objects/effects/particles/NfParticle.h"

#include <cmath>
#include <vector>

namespace {

using fxtest::FxHouse;
using fxtest::Target;

// The tests start a trail that knows its actor by UID, move or change that actor, and call Refresh
// to see how many 10 ms steps ran and which particles they started. Follow sends the settings
// first and the trigger last, an order the trails depend on because a radius sent after the start
// is ignored. The health limit is different: it is sent to running trails here and still counts.
// Trails and actors belong to the test body, and one test deletes the actor first on purpose.
class FxTrails : public ::testing::Test {
protected:
    void SetUp() override { house.OpenWithEffects(); }
    // A trail of that type following the actor, configured and started.
    FxTrail* Follow(const char* type, unsigned actor)
    {
        auto* trail = house.MakeAs<FxTrail>(type);
        // A non-fatal check and an explicit return are used because the fatal macros need a
        // function returning void. Callers therefore have to test the result for null.
        EXPECT_NE(trail, nullptr) << type;
        if (!trail)
            return nullptr;
        trail->SetTimeHeap(nullptr);
        house.Integer(trail, EVENT_SETCREATOR, int32_t(actor));
        house.Float(trail, EVENT_PYRO_SETCOMPLEXITY, 2.0f);
        house.Float(trail, EVENT_PYRO_SETLIFETIME, 0.5f);
        house.Integer(trail, EVENT_PYRO_SETCOLOR, int32_t(0x80FFFFFFu));
        house.Trigger(trail);
        return trail;
    }
    FxHouse house;
};

// The ticks build on each other: one to record the position, one for a normal move, one of no
// time, one far too long, and then the time after the actor is gone.
TEST_F(FxTrails, ATrailEmitsAlongThePathInTenMillisecondStepsAndEndsAfterItsActor)
{
    Target* plane = house.AddTarget(house.centre);
    FxTrail* trail = Follow("FxSmokeTail", plane->GetUID());
    ASSERT_NE(trail, nullptr);
    ASSERT_EQ(trail->GetCluster()->GetParticleCount(), 20u) << "complexity 2: 20 particles";
    trail->Refresh(100);
    EXPECT_EQ(trail->GetLastSubSteps(), 0) << "the first tick only records where the actor is";
    plane->pos = plane->pos + EkCoord3d(1.0f, 0.0f, 0.0f);
    trail->Refresh(100);
    // 100 ms in steps of 10 ms makes ten, spread over the one unit the actor moved.
    EXPECT_EQ(trail->GetLastSubSteps(), 10);
    // The newest particles started along the path, not all at its end.
    float least = 1e9f, most = -1e9f;
    for (NfParticle* p = trail->GetCluster()->GetFirstParticle(); p; p = p->GetNext())
        if (p->age > 0.0f) {
            // Only particles with an age above zero have started, so the others are kept out of
            // the range. If all started at the actor's new place, the smallest offset would not
            // stay below 0.5.
            least = std::min(least, p->position.x - house.centre.x);
            most = std::max(most, p->position.x - house.centre.x);
        }
    EXPECT_LT(least, 0.5f);
    EXPECT_GT(most, 0.5f);
    trail->Refresh(0);
    EXPECT_EQ(trail->GetLastSubSteps(), 0) << "a tick of no time runs nothing";
    plane->pos = plane->pos + EkCoord3d(1.0f, 0.0f, 0.0f);
    // 5000 ms would take 500 steps; the cap keeps one long frame from costing that much work.
    trail->Refresh(5000);
    EXPECT_EQ(trail->GetLastSubSteps(), fxlimits::kMaxTrailSubSteps);

    // The trail has to notice by itself that its actor is gone. It stops emitting but stays until
    // its particles, with a life of 0.5 s, have run out.
    delete plane;
    int ticks = 0;
    // 200 ticks of 50 ms allow 10 s, far more than the particles need, and stop the loop if the
    // trail never ends.
    while (trail->IsKeepAlive() && ticks < 200) {
        trail->Refresh(50);
        ++ticks;
    }
    EXPECT_FALSE(trail->IsKeepAlive()) << "the trail goes once its particles have died";
    EXPECT_GT(ticks, 1) << "but not before they have";
    delete trail;
}

TEST_F(FxTrails, ASecondTriggerAddsNoParticlesAndValuesAfterTheStartAreIgnored)
{
    Target* plane = house.AddTarget(house.centre);
    for (const char* type : {"FxSmokeTail", "FxDDFireTail", "FxBubbleTail"}) {
        FxTrail* trail = Follow(type, plane->GetUID());
        ASSERT_NE(trail, nullptr);
        const uint32_t count = trail->GetCluster()->GetParticleCount();
        house.Trigger(trail);
        EXPECT_EQ(trail->GetCluster()->GetParticleCount(), count) << type;
        house.Float(trail, EVENT_PYRO_SETRADIUS, 7.0f);
        // Follow sends no radius, so 1.0 is the default and the 7.0 sent after the start must
        // leave it alone.
        EXPECT_EQ(trail->GetRadius(), 1.0f) << type;
        delete trail;
    }
    delete plane;
}

TEST_F(FxTrails, APeerThatJoinsLateGetsTheTrailAsItStands)
{
    Target* plane = house.AddTarget(house.centre);
    for (const char* type : {"FxFireTail", "FxDDSmokeTail"}) {
        FxTrail* trail = Follow(type, plane->GetUID());
        ASSERT_NE(trail, nullptr);
        house.Float(trail, EVENT_PYRO_SETHEALTHLIMIT, 0.4f);
        // The second trail is made bare, without Follow, so whatever it holds afterwards can only
        // have come from the replayed events.
        auto* late = house.MakeAs<FxTrail>(type);
        late->SetTimeHeap(nullptr);
        // Each event is redirected to the new trail before it is processed. The start has to come
        // after the settings it depends on, since a trail already running ignores some values.
        trail->ForEachInitEvent([&](NfEvent& e) {
            e.SetTarget(late->GetUID());
            e.Process(house.main.get());
        });
        EXPECT_TRUE(late->IsStarted()) << type;
        EXPECT_EQ(late->GetFollowed(), plane->GetUID());
        EXPECT_EQ(late->GetColour(), 0x80FFFFFFu);
        EXPECT_EQ(late->GetLifetime(), 0.5f);
        EXPECT_EQ(late->GetComplexity(), 2.0f);
        EXPECT_EQ(late->GetCluster()->GetParticleCount(), trail->GetCluster()->GetParticleCount());
        // Only damage trails have a health limit, so the cast decides whether there is one to
        // compare.
        if (auto* damage = dynamic_cast<FxDamageTrail*>(late)) {
            EXPECT_EQ(damage->GetHealthLimit(), 0.4f);
        }
        delete late;
        delete trail;
    }
    delete plane;
}

// The active share is (limit - ratio) / limit. With limit 0.5 and ratio 0.25 it is 0.5, so 10 of
// the 20 particles may start; at ratio 0 all 20 may.
TEST_F(FxTrails, ADamageTrailShowsBelowItsLimitMoreTheLowerTheHealth)
{
    AirCraftVehicle* a = house.Spawn("AcHurricane", "start2");
    ASSERT_NE(a, nullptr);
    auto* trail = static_cast<FxDamageTrail*>(Follow("FxDDSmokeTail", a->GetUID()));
    ASSERT_NE(trail, nullptr);
    house.Float(trail, EVENT_PYRO_SETHEALTHLIMIT, 0.5f);
    const float max = a->GetMaxHealth();
    ASSERT_GT(max, 0.0f);
    struct Case {
        float ratio;
        float active; // the share of particles that may start
    };
    const Case cases[] = {{1.0f, 0.0f}, {0.5f, 0.0f}, {0.25f, 0.5f}, {0.0f, 1.0f}};
    for (const Case& c : cases) {
        a->SetHealth(max * c.ratio);
        trail->Refresh(20);
        EXPECT_FLOAT_EQ(trail->GetHealthRatio(), c.ratio);
        // A ratio exactly at the limit does not take this branch: it goes on to the count below,
        // where its share is 0.
        if (c.ratio > 0.5f) {
            EXPECT_FALSE(trail->GetCluster()->looping) << "above the limit no new particles";
            continue;
        }
        const uint32_t n = trail->GetCluster()->GetParticleCount();
        EXPECT_EQ(trail->GetCluster()->GetActiveParticles(), uint32_t(float(n) * c.active)) << c.ratio;
    }
    // The host keeps the ratio it reads (and tells the peers only of
    // changes above 0.01).
    a->SetHealth(max * 0.005f);
    // The ratio was 0 before, so this change of 0.005 is below the threshold for telling peers,
    // yet the host's own value must follow it.
    trail->Refresh(20);
    EXPECT_FLOAT_EQ(trail->GetHealthRatio(), 0.005f);
    delete trail;
    delete a;
}

TEST_F(FxTrails, ABubbleTrailFlowsOnlyUnderWater)
{
    AirCraftVehicle* a = house.Spawn("AcHurricane", "start2");
    ASSERT_NE(a, nullptr);
    FxTrail* bubbles = Follow("FxBubbleTail", a->GetUID());
    ASSERT_NE(bubbles, nullptr);
    bubbles->Refresh(20);
    // This confirms that the aircraft is dry at its start, without which the check on the bubbles
    // would prove nothing.
    EXPECT_FALSE(a->IsInWater());
    EXPECT_FALSE(bubbles->GetCluster()->looping) << "dry: no bubbles";
    delete bubbles;
    delete a;
}

} // namespace
