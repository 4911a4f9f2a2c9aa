// The flight model on one call at a time, away from any room (the probes
// find nothing): rest, throttle, the dead spin, lift and its limits, the
// probe schedule, the too-high term and drag.
#include "types/aircraft/AirCraftType.h"
#include "types/aircraft/AirCraftVehicle.h"

#include "voengine/core/CoreTestKit.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 0.012f;

// An aircraft whose framework state the test sets directly.
class Rig : public AirCraftVehicle {
public:
    using AirCraftVehicle::AirCraftVehicle;
    void SetRest(int64_t ms) { m_restTime = ms; }
    void SetTooHigh(bool on) { m_tooHigh = on; }
    void SetVelocity(const EkCoord3d& v)
    {
        m_body.momentum = v * float(m_body.mass);
        m_body.CalcAuxiliary();
    }
    // A model of the test's making (the vehicle deletes it).
    void UseModel(EkNamedSrtNode* model)
    {
        m_models[0] = model;
        FindDecorationNodes();
    }
    // One physics call as the framework makes it: accumulators cleared.
    void Call()
    {
        m_body.ResetForceAndTorque();
        RefreshPhysics(kStep);
    }
};

class FlightModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.reset(new coretest::TestMain);
        NfDatabase* database = main->MakeDatabase();
        main->MakeEngine();
        NfServer* server = main->HostLocalGame();
        type = new AirCraftType(database, kAirCraftModels[3]); // the Hurricane
        rig.reset(new Rig(type, server->GetLocalPlayer(), main.get()));
    }
    void TearDown() override
    {
        rig.reset();
        main.reset();
    }
    float Mass() const { return 150.0f; }

    std::unique_ptr<coretest::TestMain> main;
    AirCraftType* type = nullptr;
    std::unique_ptr<Rig> rig;
};

TEST_F(FlightModel, AtRestForTwoSecondsNothingActsNotEvenGravity)
{
    struct Case {
        int64_t rest;
        bool forces;
    } cases[] = {{0, true}, {1999, true}, {2000, false}, {50000, false}};
    for (const Case& c : cases) {
        rig->SetRest(c.rest);
        rig->Call();
        const EkRigidBody& b = rig->GetRigidBody();
        EXPECT_EQ(b.force.LengthSq() > 0.0f, c.forces) << c.rest;
    }
}

TEST_F(FlightModel, TheThrottleMovesByItsRateAndStaysWithinZeroAndOne)
{
    struct Case {
        float throttle, rate, after;
    } cases[] = {{0.9f, 0.3f, 1.0f}, {0.5f, 0.2f, 0.7f}, {0.1f, -0.3f, 0.0f}, {0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        rig->SetControls(c.throttle, c.rate, 0.0f, 0.0f);
        rig->Call();
        EXPECT_FLOAT_EQ(rig->GetThrottle(), c.after) << c.throttle << " + " << c.rate;
    }
}

TEST_F(FlightModel, ADeadAircraftSpinsOnlyWithoutPitchInput)
{
    rig->SetHealth(0.0f);
    rig->SetControls(0.0f, 0.0f, 0.0f, 0.0f);
    rig->Call();
    const EkCoord3d spinning = rig->GetRigidBody().torque;
    rig->SetControls(0.0f, 0.0f, 0.043f, 0.0f);
    rig->Call();
    const EkCoord3d pitched = rig->GetRigidBody().torque;
    // Level, at rest: the two spin forces give a torque about the nose
    // axis (0.01 m at +2 and -4 along the wing: 0.06 m); gravity's lever
    // adds one about the wing axis.
    EXPECT_NEAR(std::fabs(spinning.z), 0.06f * Mass(), 1e-3f);
    EXPECT_NEAR(pitched.z, 0.0f, 1e-4f) << "any pitch input stops the spin";
    // The dead weight is eight times the living one.
    EXPECT_NEAR(rig->GetRigidBody().force.y, -8.0f * 0.54555553f * Mass(), 1e-2f);
}

TEST_F(FlightModel, LiftStartsAboveAOneTwentiethAndIsCappedAtAFifthOfTheMass)
{
    // Level flight at forward speed s: the upward force is lift + weight
    // (thrust is zero with the engine off).
    struct Case {
        float s;
        float lift; // in units of the mass
    } cases[] = {{0.0f, 0.0f},     {0.0714f, 0.0f},  {0.0715f, 0.7f * 0.0715f}, {0.2f, 0.14f},
                 {0.2857f, 0.2f},  {0.3f, 0.2f},     {5.0f, 0.2f},              {-1.0f, 0.0f}};
    for (const Case& c : cases) {
        rig->SetVelocity(EkCoord3d(0.0f, 0.0f, c.s));
        rig->SetControls(0.0f, 0.0f, 0.0f, 0.0f);
        rig->Call();
        const float up = rig->GetRigidBody().force.y + 0.54555553f * Mass();
        EXPECT_NEAR(up, c.lift * Mass(), 0.02f) << "speed " << c.s;
    }
}

TEST_F(FlightModel, ProbesRunOnTheFirstTwentyCallsThenOnceInFiftyOne)
{
    std::vector<int> probeCalls;
    int before = rig->GetProbeCounter();
    ASSERT_EQ(before, 1000);
    for (int call = 0; call < 200; ++call) {
        rig->Call();
        const int now = rig->GetProbeCounter();
        if (now < before)
            probeCalls.push_back(call);
        before = now;
    }
    ASSERT_GE(probeCalls.size(), 22u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(probeCalls[size_t(i)], i);
    EXPECT_EQ(probeCalls[20], 70);
    EXPECT_EQ(probeCalls[21], 121);
}

TEST_F(FlightModel, TooHighStopsAllHorizontalMovement)
{
    rig->SetVelocity(EkCoord3d(2.0f, 1.0f, 3.0f));
    rig->SetTooHigh(true);
    rig->Call();
    const EkCoord3d p = rig->GetRigidBody().momentum;
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(rig->GetFollowFactor(1), 0.0f);
    // Weight and full lift, and pressed down by the mass times the time
    // spent too high.
    EXPECT_NEAR(rig->GetRigidBody().force.y, (-0.54555553f + 0.2f - kStep) * Mass(), 1e-3f);
}

TEST_F(FlightModel, DragKeepsTheForwardMomentumMostAndTheSpinLeast)
{
    rig->SetVelocity(EkCoord3d(1.0f, 1.0f, 1.0f));
    EkRigidBody& body = const_cast<EkRigidBody&>(rig->GetRigidBody());
    body.angularMomentum = EkCoord3d(1.0f, 2.0f, 3.0f);
    const float m = float(body.mass);
    rig->Call();
    const float side = 0.93f + 0.01f * 0.9f;
    EXPECT_NEAR(body.momentum.x, m * side, 1e-3f);
    EXPECT_NEAR(body.momentum.y, m * side, 1e-3f);
    EXPECT_NEAR(body.momentum.z, m * 0.994f, 1e-3f);
    EXPECT_NEAR(body.angularMomentum.z, 3.0f * 0.91f, 1e-5f);
}

TEST_F(FlightModel, TheEngineFollowsTheThrottleSlowlyWhileStarting)
{
    rig->SetControls(1.0f, 0.0f, 0.0f, 0.0f);
    rig->Call();
    EXPECT_FLOAT_EQ(rig->GetEnginePower(), 1.0f * 0.3f * 0.02f);
}

EkNamedSrtNode* Node(const std::string& name, EkNamedSrtNode* parent)
{
    auto* n = new EkNamedSrtNode;
    n->name.SetName(name.c_str());
    if (parent)
        n->SetParent(parent);
    return n;
}

TEST_F(FlightModel, PropellerGroupsComeFromNumberedNodesOrOnePlainOne)
{
    struct Case {
        std::vector<int> numbered;
        bool plain;
        int groups;
    } cases[] = {{{0, 1, 2, 3}, false, 4}, {{0, 1}, false, 2}, {{0, 2}, false, 1}, {{1, 2}, false, 0},
                 {{0, 1, 2, 3}, true, 1}, {{}, true, 1},       {{}, false, 0}};
    for (const Case& c : cases) {
        auto* model = Node("thirdperson", nullptr);
        for (int k : c.numbered) {
            EkNamedSrtNode* root = Node("propeller" + std::to_string(k), model);
            Node("prop" + std::to_string(2 * k + 1), root);
            Node("prop" + std::to_string(2 * k + 2), root);
        }
        if (c.plain) {
            EkNamedSrtNode* root = Node("propeller", model);
            Node("prop1", root);
            Node("prop2", root);
        }
        std::unique_ptr<Rig> r(new Rig(type, main->GetServer()->GetLocalPlayer(), main.get()));
        r->UseModel(model);
        EXPECT_EQ(r->GetPropellerCount(), c.groups) << c.numbered.size() << (c.plain ? " and plain" : "");
        for (int g = 0; g < c.groups; ++g) {
            ASSERT_NE(r->GetPropellerNode(g, 1), nullptr);
            ASSERT_NE(r->GetPropellerNode(g, 2), nullptr);
            EXPECT_EQ(r->GetPropellerNode(g, 3), nullptr) << "the spare stays empty";
            const std::string blades = r->GetPropellerNode(g, 1)->name.GetName();
            EXPECT_EQ(blades, c.plain ? "prop1" : "prop" + std::to_string(2 * g + 1));
        }
    }
}

} // namespace
