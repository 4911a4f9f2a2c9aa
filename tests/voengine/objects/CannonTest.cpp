// Cannons: limits, rates, the fire interval and the nodes they drive.
#include "ObjectsTestKit.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/objects/vehicles/VoCannon.h"
#include "voengine/objects/vehicles/VoCannonStateEvent.h"

#include <gtest/gtest.h>

#include <cmath>

using objtest::Game;
using objtest::Unit;
using objtest::UnitKind;
using objtest::UnitType;

namespace {

constexpr float kPi = 3.14159265358979f;

// Pass a null parent for the root. The names matter: the cannon finds its nodes by them.
EkNamedSrtNode* Node(const char* name, EkSrtNode* parent)
{
    EkNamedSrtNode* n = new EkNamedSrtNode;
    n->name.SetName(name);
    if (parent)
        n->SetParent(parent);
    return n;
}

class VoCannonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use unit
        // without checking it for null.
        ASSERT_TRUE(game.dir.Ok());
        type = new UnitType(game.database, "GuTank", UnitKind::kGround);
        unit = game.MakeUnit(type);
        game.Place(unit, EkCoord3d(0, 1, 0));
        // A tank: a hull with tower0, cannon0 and two muzzles of cannon 0.
        EkNamedSrtNode* hull = Node("thirdperson", nullptr);
        EkNamedSrtNode* tower = Node("tower0", hull);
        EkNamedSrtNode* barrel = Node("cannon0", tower);
        Node("muzzle0_0", barrel);
        Node("muzzle0_1", barrel);
        unit->SetModel(hull);
    }
    Game game;
    UnitType* type = nullptr;
    Unit* unit = nullptr;
};

} // namespace

TEST_F(VoCannonTest, AnglesAreNormalisedThenLimited)
{
    // The arguments that matter here are cannon id 0, a fire interval of 0.51 s and a maximum rate
    // of 2 radians per second.
    VoCannon* c = new VoCannon(unit, nullptr, true, 0, nullptr, 0.51f, 2.0f);
    c->SetRotX(4.0f, false);
    EXPECT_FLOAT_EQ(c->GetRotX(), -kPi / 4.0f) << "4 - 2 pi is below the pitch minimum";
    EXPECT_FALSE(c->NeedUpdate());
    // The angles land in the middle of the new limits: (-0.2 + 0.6) / 2 = 0.2 and (-1 + 1) / 2 =
    // 0. Merely clamping the old pitch of -pi / 4 would have given -0.2.
    c->Restrict(-0.2f, 0.6f, -1.0f, 1.0f);
    EXPECT_FLOAT_EQ(c->GetRotX(), 0.2f);
    EXPECT_FLOAT_EQ(c->GetRotY(), 0.0f);
    EXPECT_TRUE(c->NeedUpdate());
    EXPECT_FALSE(c->NeedUpdate()) << "asking clears it";
    // Infinity cannot be brought into range by taking off whole turns, so it needs its own
    // handling; the angle must stay finite.
    c->SetRotY(std::numeric_limits<float>::infinity(), true);
    EXPECT_TRUE(std::isfinite(c->GetRotY()));
}

TEST_F(VoCannonTest, RatesAreClampedToTheMaximum)
{
    VoCannon* c = new VoCannon(unit, nullptr, true, 0, nullptr, 0.51f, 2.0f);
    // Pairs of requested and expected rate: beyond the maximum on either side, inside it, and
    // exactly on it. Turn and pitch share the same maximum.
    const float rates[][2] = {{5.0f, 2.0f}, {-5.0f, -2.0f}, {1.5f, 1.5f}, {2.0f, 2.0f}};
    for (const auto& r : rates) {
        c->SetTurn(r[0]);
        c->SetPitch(r[0]);
        EXPECT_FLOAT_EQ(c->GetTurn(), r[1]);
        EXPECT_FLOAT_EQ(c->GetPitch(), r[1]);
    }
    EXPECT_TRUE(c->NeedUpdate());
}

TEST_F(VoCannonTest, FiresOnEveryTwentyFirstTickFromEveryMuzzle)
{
    VoCannon* c = new VoCannon(unit, nullptr, true, 0, nullptr, 0.51f, 2.0f);
    ASSERT_NE(c->GetMuzzle(0), nullptr);
    ASSERT_NE(c->GetMuzzle(1), nullptr);
    EXPECT_EQ(c->GetMuzzle(2), nullptr);
    c->Fire(true);
    std::vector<int> firedAt;
    int shots = 0;
    // Twenty ticks of 0.025 s make 0.5 s, short of 0.51; the twenty-first makes 0.525. The first
    // shot needs no wait, hence 1, 22 and 43.
    for (int tick = 1; tick <= 43; ++tick) {
        c->Refresh(0.025f);
        if (c->GetShots() != shots) {
            firedAt.push_back(tick);
            EXPECT_EQ(c->GetShots() - shots, 2) << "both muzzles at once";
            shots = c->GetShots();
        }
    }
    EXPECT_EQ(firedAt, (std::vector<int>{1, 22, 43}));
    // Read straight after tick 43, which fired, so the light is at full strength.
    EXPECT_FLOAT_EQ(unit->GetLightIntensity(), 1.0f);
}

TEST_F(VoCannonTest, RatesTurnTheNodesUpToTheLimits)
{
    VoCannon* c = new VoCannon(unit, nullptr, true, 0, nullptr, 0.51f, 2.0f);
    c->SetTurn(2.0f);
    // Forty ticks at 2 radians per second would turn 2 radians, but the default limit of pi / 4,
    // about 0.785, is reached on the sixteenth.
    for (int i = 0; i < 40; ++i)
        c->Refresh(0.025f);
    EXPECT_FLOAT_EQ(c->GetRotY(), kPi / 4.0f);
    // Carries the cannon's angle over to the model, so it has to run before tower0 is read.
    c->UpdateCcObjects();
    EXPECT_FLOAT_EQ(unit->GetThirdPerson(0)->GetByName("tower0", true)->axisRot.y, kPi / 4.0f);
}

TEST_F(VoCannonTest, WithoutACannonNodeNothingHappens)
{
    // The model has no cannon3. With an interval of 0.1 s and a turn rate of 1, the ten ticks
    // below would otherwise give several shots and 0.25 radians of turn.
    VoCannon* c = new VoCannon(unit, nullptr, true, 3, nullptr, 0.1f, 2.0f);
    EXPECT_EQ(c->GetCannonNode(), nullptr);
    c->Fire(true);
    c->SetTurn(1.0f);
    for (int i = 0; i < 10; ++i)
        c->Refresh(0.025f);
    EXPECT_EQ(c->GetShots(), 0);
    EXPECT_EQ(c->GetRotY(), 0.0f);
}

TEST_F(VoCannonTest, TheCannonRecordSetsTheCannonOnEveryPeer)
{
    VoCannon* c = new VoCannon(unit, nullptr, true, 0, nullptr, 0.51f, 2.0f);
    c->Restrict(-0.5f, 0.5f, -1.0f, 1.0f);
    VoCannonStateEvent r(unit->GetUID());
    r.SetCannonID(0);
    r.SetFiring(true);
    // The order is turn rate, pitch rate, pitch angle, turn angle. All four lie within the limits,
    // so they must arrive unchanged.
    r.SetAim(1.0f, -1.0f, 0.25f, -0.5f);
    game.Send(r);
    EXPECT_TRUE(c->IsFiring());
    EXPECT_FLOAT_EQ(c->GetTurn(), 1.0f);
    EXPECT_FLOAT_EQ(c->GetPitch(), -1.0f);
    EXPECT_FLOAT_EQ(c->GetRotX(), 0.25f);
    EXPECT_FLOAT_EQ(c->GetRotY(), -0.5f);
    VoCannonStateEvent other(unit->GetUID());
    // If the id were ignored, the false below would stop cannon 0.
    other.SetCannonID(7);
    other.SetFiring(false);
    game.Send(other);
    EXPECT_TRUE(c->IsFiring()) << "a record for a cannon the vehicle lacks changes nothing";
}
