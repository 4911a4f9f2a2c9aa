// The cannon AI: aiming through the pitch and turn channels, the trigger
// pulse, the fire interval and the range.
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "platform/sys/Random.h"
#include "voengine/objects/ObjectsTestKit.h"
#include "voengine/objects/ai/VoCannonAI.h"
#include "voengine/objects/vehicles/VoCannon.h"

#include <gtest/gtest.h>

#include <string>

using objtest::Game;
using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;

namespace {

// A null parent gives a root node, as used for the hull.
EkNamedSrtNode* Node(const char* name, EkSrtNode* parent)
{
    EkNamedSrtNode* n = new EkNamedSrtNode;
    n->name.SetName(name);
    if (parent)
        n->SetParent(parent);
    return n;
}

class VoCannonAITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.dir.Ok());
        type = new UnitType(game.database, "GuFlak", UnitKind::kGround);
        unit = game.MakeUnit(type);
        game.Place(unit, EkCoord3d(0, 1, 0));
        // The nodes are nested so that turning the tower carries the barrel, and pitching the
        // barrel carries the muzzle. The model is set before the cannon is made on the unit.
        EkNamedSrtNode* hull = Node("thirdperson", nullptr);
        EkNamedSrtNode* tower = Node("tower0", hull);
        EkNamedSrtNode* barrel = Node("cannon0", tower);
        Node("muzzle0_0", barrel);
        unit->SetModel(hull);
        cannon = new VoCannon(unit, nullptr, true, 0, nullptr, 0.5f, 5.0f);
        ai = std::make_unique<VoCannonAI>(game.main.get(), cannon);
        // The barrel looks along -z.
        ahead = cannon->GetPos() + EkCoord3d(0, 0, -10);
    }
    // A fresh AI for a turret at rest.
    void Fresh()
    {
        // Turn, pitch and trigger are held by the cannon and would outlast the old AI, so they are
        // cleared by hand. The new AI brings back the default interval, threshold and range.
        cannon->SetTurn(0.0f);
        cannon->SetPitch(0.0f);
        cannon->Fire(false);
        ai = std::make_unique<VoCannonAI>(game.main.get(), cannon);
    }
    // One think step; what the cannon was told, as "pitch turn fire".
    std::string Step(float dt = 0.1f)
    {
        // The cannon is read after the refresh, but it shows what the AI decided one step earlier.
        // That is why the tests step twice before they compare.
        ai->Refresh(dt);
        char b[64];
        std::snprintf(b, sizeof b, "%.2f %.2f %d", cannon->GetPitch(), cannon->GetTurn(), cannon->IsFiring() ? 1 : 0);
        return b;
    }

    Game game;
    UnitType* type = nullptr;
    Unit* unit = nullptr;
    VoCannon* cannon = nullptr;
    std::unique_ptr<VoCannonAI> ai;
    EkCoord3d ahead;
};

} // namespace

TEST_F(VoCannonAITest, ChannelsMapOntoTheTurretsRates)
{
    struct Case {
        const char* what;
        EkCoord3d offset;
        std::string told; // after the second step
    };
    // Left is a positive turn and up a negative pitch. The demand of -70 becomes -2.10, so one
    // unit is worth 0.03, and the full turn of 3.00 is a demand of 100. The last digit is the
    // trigger, which stays 0 while the barrel points too far off.
    const Case cases[] = {
        {"straight ahead", EkCoord3d(0, 0, -10), "0.00 0.00 1"},
        {"to the left (-x): full turn", EkCoord3d(-10, 0, 0), "0.00 3.00 0"},
        {"to the right (+x)", EkCoord3d(10, 0, 0), "0.00 -3.00 0"},
        {"slightly left", EkCoord3d(-0.2f, 0, -10), "0.00 0.08 1"},
        {"straight up: pitch demand -70", EkCoord3d(0, 10, 0), "-2.10 0.00 0"},
        {"below", EkCoord3d(0, -10, -10), "1.48 0.00 0"},
    };
    for (const Case& c : cases) {
        Fresh();
        ai->SetTargetPos(cannon->GetPos() + c.offset);
        Step();
        EXPECT_EQ(Step(), c.told) << c.what;
    }
}

TEST_F(VoCannonAITest, WithoutATargetTheTurretRestsAndTheTimerStands)
{
    ai->SetTargetPos(cannon->GetPos() + EkCoord3d(-10, 0, 0));
    ai->SetFireInterval(2.0f);
    Step();
    EXPECT_EQ(Step(), "0.00 3.00 0");
    const float timer = ai->GetFireTimer();
    // A target at the origin stands for no target. The first step afterwards clears the demands
    // and the second brings the zeros to the cannon, while the fire timer keeps its exact value.
    ai->SetTargetPos(EkCoord3d(0, 0, 0));
    Step();
    EXPECT_EQ(Step(), "0.00 0.00 0");
    EXPECT_EQ(ai->GetFireTimer(), timer);
    EXPECT_FALSE(ai->TargetOutOfRange());
}

TEST_F(VoCannonAITest, TargetsBeyondTheRangeAreTrackedButNotFiredAt)
{
    struct Case {
        float distance;
        bool out;
    };
    const Case cases[] = {{999.0f, false}, {1000.0f, false}, {1000.1f, true}, {5000.0f, true}};
    for (const Case& c : cases) {
        Fresh();
        // The threshold lies just below the cosine of 0.96, so only the range can hold back the
        // shot. Since 0.28 and 0.96 squared add up to 1, the offset is exactly as long as the
        // distance, and a target at 1000 is still in range.
        ai->SetFireThreshold(0.95f);
        // cos = 0.96 off the barrel, at exactly the distance.
        ai->SetTargetPos(cannon->GetPos() + EkCoord3d(-0.28f * c.distance, 0, -0.96f * c.distance));
        Step();
        const std::string told = Step();
        EXPECT_EQ(ai->TargetOutOfRange(), c.out) << c.distance;
        // The last character is the trigger digit.
        EXPECT_EQ(told.back(), c.out ? '0' : '1') << c.distance;
        EXPECT_NE(cannon->GetTurn(), 0.0f) << "still tracked at " << c.distance;
    }
    ai->SetFireRange(10.0f);
    ai->SetTargetPos(cannon->GetPos() + EkCoord3d(0, 0, -11));
    Step();
    EXPECT_TRUE(ai->TargetOutOfRange());
}

TEST_F(VoCannonAITest, ShotsArePulsesAtMostOnePerInterval)
{
    // The first timer is drawn at random between 0 and the interval. The fixed seed keeps the
    // trace repeatable; a first timer close to 2 s could push the third shot beyond the 60 steps.
    pl::SRand(7);
    ai->SetFireInterval(2.0f);
    const float first = ai->GetFireTimer();
    EXPECT_GE(first, 0.0f);
    EXPECT_LE(first, 2.0f);
    ai->SetTargetPos(ahead);
    std::string trace;
    int shots = 0;
    float firstShot = -1.0f;
    for (int step = 1; step <= 60; ++step) {
        const bool firing = Step().back() == '1';
        trace += firing ? '1' : '0';
        if (firing) {
            ++shots;
            if (firstShot < 0.0f)
                firstShot = float(step) * 0.1f;
        }
    }
    EXPECT_EQ(trace.find("11"), std::string::npos) << "a pulse lasts one step: " << trace;
    EXPECT_EQ(shots, 3) << trace;
    // Decided in the step the timer ran out, told to the turret in the next.
    EXPECT_NEAR(firstShot, first + 0.2f, 0.1001f) << trace;
    // An interval of 2 s at 0.1 s per step puts 20 steps between two shots.
    const size_t a = trace.find('1'), b = trace.find('1', a + 1);
    EXPECT_EQ(b - a, 20u) << trace;
}

TEST_F(VoCannonAITest, TheThresholdDecidesWhenTheBarrelPointsCloseEnough)
{
    struct Case {
        float threshold;
        bool fires;
    };
    // About 5.7 degrees off the barrel: cosine 0.995.
    const Case cases[] = {{0.98f, true}, {0.9949f, true}, {0.9951f, false}};
    for (const Case& c : cases) {
        Fresh();
        ai->SetFireThreshold(c.threshold);
        // The cosine is 10 / sqrt(101), about 0.99504, so 0.9949 lets the shot go and 0.9951 holds
        // it back.
        ai->SetTargetPos(cannon->GetPos() + EkCoord3d(-1, 0, -10));
        Step();
        // A fresh AI fires on the second step, so without a set interval there is no initial wait.
        EXPECT_EQ(Step().back(), c.fires ? '1' : '0') << c.threshold;
    }
}
