/*
 * Drives a single particle by hand, without its cluster's own refresh, and checks its motion, its
 * collisions, its room and its sprite. The fixture builds the rooms, the cluster and the particle;
 * a test then sets the flags it needs, calls Start to place and trigger the particle, and steps it
 * with Refresh, whose argument is in milliseconds. Flags, age and life are left alone by Start, so
 * a test that loops over cases resets what the previous case changed. Expected values are worked
 * out by hand, except in the portal test, which takes them from a traced position.
 */
#include "ParticleKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using fxtest::Rooms;

namespace {

// A NaN or an infinity in one component is enough to fail.
bool FiniteMotion(const EkCoord3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct MotionFixture : ::testing::Test {
    // Declared before the cluster and so destroyed after it: the cluster's template is made in
    // this world.
    Rooms rooms;
    NfParticleCluster cluster{nullptr};
    // Borrowed from the cluster, which drops its remaining particles when it is destroyed.
    NfParticle* p = nullptr;
    void SetUp() override
    {
        // Has to come before CreateParticles, since a particle made without a template gets no
        // sprite and the sprite checks need one.
        cluster.CreateTemplate(rooms.world, nullptr, GT_ALPHA_NONE);
        cluster.CreateParticles(1);
        p = cluster.GetFirstParticle();
        p->SetLife(10.0f);
    }
    // Position and room go in before Trigger, which already places the sprite in that room.
    void Start(EkRoom* room, const EkCoord3d& at, const EkCoord3d& velocity, const EkCoord3d& accel)
    {
        p->position = rooms.At(room, at);
        p->velocity = velocity;
        p->acceleration = accel;
        p->Trigger();
    }
};

// The accelerated rows expect y = 2 - 2 x 0.5² / 2 = 1.75 and a final vy of -2 x 0.5 = -1. Moving
// by the final velocity alone would give 1.5. The first row is handed the same acceleration and
// must ignore it.
TEST_F(MotionFixture, ThreeWaysOfMoving)
{
    struct Case {
        const char* name;
        bool accelerated, collides;
        EkCoord3d position, velocity;
    };
    // 0.5 s from (0, 2, 0) with velocity (1, 0, 0) and acceleration
    // (0, -2, 0), far from any wall.
    const Case cases[] = {
        {"constant velocity", false, false, EkCoord3d(0.5f, 2, 0), EkCoord3d(1, 0, 0)},
        {"accelerated", true, false, EkCoord3d(0.5f, 1.75f, 0), EkCoord3d(1, -1, 0)},
        {"accelerated, traced", true, true, EkCoord3d(0.5f, 1.75f, 0), EkCoord3d(1, -1, 0)},
    };
    for (const Case& c : cases) {
        p->accelerated = c.accelerated;
        p->collides = c.collides;
        p->age = 0.0f;
        Start(rooms.a, EkCoord3d(0, 2, 0), EkCoord3d(1, 0, 0), EkCoord3d(0, -2, 0));
        ASSERT_TRUE(p->Refresh(500)) << c.name;
        EXPECT_NEAR(p->position.x, c.position.x, 1e-5f) << c.name;
        EXPECT_NEAR(p->position.y, c.position.y, 1e-5f) << c.name;
        EXPECT_NEAR(p->velocity.x, c.velocity.x, 1e-5f) << c.name;
        EXPECT_NEAR(p->velocity.y, c.velocity.y, 1e-5f) << c.name;
    }
}

// The turn keeps the acceleration's length at 1; z is compared by size only.
TEST_F(MotionFixture, FreeFallingDebrisSwirls)
{
    p->collides = true;
    Start(rooms.a, EkCoord3d(0, 3, 0), EkCoord3d(), EkCoord3d(1, 0, 0));
    p->Refresh(100);
    // Turned about +y by 0.2 rad: x = cos 0.2, z = -sin 0.2.
    EXPECT_NEAR(p->acceleration.x, std::cos(0.2f), 1e-4f);
    EXPECT_NEAR(std::fabs(p->acceleration.z), std::sin(0.2f), 1e-4f);
}

// Unhindered, the step would end at y = -0.5, so the floor is met halfway. The reflected velocity
// (2, 10, 0) times 0.5 is (1, 5, 0): the share applies along the floor as well as away from it.
// The rest of the step is not spent on rising, hence y stays at 0.
TEST_F(MotionFixture, BounceReflectsAndKeepsTheBounceShare)
{
    p->collides = true;
    p->bounce = 0.5f;
    Start(rooms.a, EkCoord3d(0, 0.5f, 0), EkCoord3d(2, -10, 0), EkCoord3d());
    p->Refresh(100);
    EXPECT_NEAR(p->position.y, 0.0f, 1e-4f) << "stopped on the floor";
    EXPECT_NEAR(p->velocity.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p->velocity.y, 5.0f, 1e-4f);
    EXPECT_FALSE(p->wet);
}

// Room C has the pool at y = 0, which this step of about two units crosses. The old acceleration
// of -10 leaves no trace in the result: -20 x 0.2 = -4, then -1 x 0.1 s gives -4.1. Spin is
// halved.
TEST_F(MotionFixture, WaterSlowsAndSinks)
{
    p->collides = true;
    p->spin = 4.0f;
    Start(rooms.c, EkCoord3d(0, 1, 0), EkCoord3d(1, -20, 0), EkCoord3d(0, -10, 0));
    p->Refresh(100);
    EXPECT_TRUE(p->wet);
    EXPECT_EQ(p->waterEntries, 1);
    EXPECT_LT(p->position.y, 0.0f) << "slightly under the surface";
    // The velocity is 0.2 of what it was, then the new acceleration
    // (vx, -1, vz) acts for the step.
    EXPECT_NEAR(p->velocity.x, 0.2f + 0.2f * 0.1f, 1e-4f);
    EXPECT_NEAR(p->velocity.y, -4.0f - 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(p->acceleration.y, -1.0f);
    EXPECT_FLOAT_EQ(p->spin, 2.0f);
}

TEST_F(MotionFixture, RestingParticleHaltsAfterOneSecondAndStillDies)
{
    p->collides = true;
    p->spin = 3.0f;
    p->SetLife(3.0f);
    Start(rooms.a, EkCoord3d(0, 0.01f, 0), EkCoord3d(), EkCoord3d(0, -0.1f, 0));
    int steps = 0;
    // The cap of 100 steps is 2 s, less than the life of 3 s, so Refresh cannot return false here
    // because of age.
    while (!p->IsHalted() && steps < 100) {
        ASSERT_TRUE(p->Refresh(20));
        ++steps;
    }
    ASSERT_TRUE(p->IsHalted());
    EXPECT_GT(p->age, 1.0f);
    EXPECT_LT(p->age, 1.1f);
    EXPECT_FLOAT_EQ(p->spin, 0.0f);
    // A copy, taken before the next refresh, to compare the halted position with.
    const EkCoord3d at = p->position;
    EXPECT_TRUE(p->Refresh(500));
    EXPECT_FLOAT_EQ(p->position.y, at.y) << "a halted particle no longer moves";
    // Halting stops the motion but not the ageing: about 1 s + 0.5 s + 2 s is past the life of 3
    // s.
    EXPECT_FALSE(p->Refresh(2000)) << "it dies at the end of its life";
    p->Trigger();
    EXPECT_TRUE(p->IsHalted()) << "triggering again does not wake it";
}

TEST_F(MotionFixture, SlowParticlesLoseTheirSpin)
{
    p->collides = true;
    p->spin = 2.0f;
    // A full bounce keeps the speed at 0.2. With a share of 0.5 it would be 0.1 and the spin
    // factor 5 x 0.1 - 0.5 = 0.
    p->bounce = 1.0f;
    // Speed 0.2 after the bounce: spin x (5 x 0.2 - 0.5) = x 0.5.
    Start(rooms.a, EkCoord3d(0, 0.01f, 0), EkCoord3d(0, -0.2f, 0), EkCoord3d());
    p->Refresh(100);
    EXPECT_NEAR(p->spin, 1.0f, 1e-4f);
}

TEST_F(MotionFixture, SpriteFadesAndGrowsWithThePhase)
{
    struct Case {
        bool grows;
        float size;
    };
    for (const Case& c : {Case{false, 2.0f}, Case{true, 1.0f}}) {
        // The particle is shared by both cases. Without this the second would start at age 1 s and
        // reach the end of its 2 s life instead of phase 0.5.
        p->age = 0.0f;
        p->size = 2.0f;
        p->grows = c.grows;
        p->SetLife(2.0f);
        p->accelerated = false;
        Start(rooms.a, EkCoord3d(0, 2, 0), EkCoord3d(), EkCoord3d());
        p->Refresh(1000);
        EXPECT_FLOAT_EQ(p->phase, 0.5f);
        // A straight fade from 1 would be at 0.5 here; the expected alpha is higher. A growing
        // sprite has size x phase, 2 x 0.5 = 1, and the others keep the full 2. The sprite stores
        // half extents, hence the doubling below.
        EXPECT_FLOAT_EQ(p->GetSprite()->color.a, 0.75f);
        EXPECT_FLOAT_EQ(p->GetSprite()->halfWidth * 2.0f, c.size);
        EXPECT_FLOAT_EQ(p->GetSprite()->halfHeight * 2.0f, c.size);
    }
}

// One second at speed 1 goes from z = 4.5 to 5.5, through the portal at z = 5. Both the particle
// and its sprite must change rooms.
TEST_F(MotionFixture, SpriteFollowsThroughThePortal)
{
    p->accelerated = false;
    Start(rooms.a, EkCoord3d(0, 2, 4.5f), EkCoord3d(0, 0, 1), EkCoord3d());
    EXPECT_EQ(p->GetSprite()->GetRoom(), rooms.a);
    p->Refresh(1000);
    EXPECT_EQ(p->position.room, rooms.b);
    EXPECT_TRUE(p->roomChanged);
    EXPECT_EQ(p->GetSprite()->GetRoom(), rooms.b);
    EXPECT_FLOAT_EQ(p->GetSprite()->position.localPos.z, 5.5f);
}

TEST_F(MotionFixture, StepsThroughThePortalsAsAPositionTracedAlongThem)
{
    // A step clear of the portals is settled by the particle itself; the
    // position traced the whole way through the room's portals is the
    // answer every time, near a portal and far from one, across its plane
    // beside the opening, through it both ways, onto the plane and in a
    // room with no portals.
    struct Case {
        const char* name;
        int room; // 0 A, 1 B, 2 C (no portals), 3 none
        EkCoord3d from, to;
    };
    const Case cases[] = {
        {"far from the portal", 0, EkCoord3d(-3, 2, -3), EkCoord3d(-2, 2.5f, -2)},
        {"up to just short of its plane", 0, EkCoord3d(0, 2, 4.5f), EkCoord3d(0, 2, 4.999f)},
        {"onto its plane", 0, EkCoord3d(0, 2, 4.5f), EkCoord3d(0, 2, 5)},
        {"through it", 0, EkCoord3d(0, 2, 4.5f), EkCoord3d(0, 2, 5.5f)},
        {"through it at a slant", 0, EkCoord3d(-0.3f, 1.8f, 4.9f), EkCoord3d(0.3f, 2.2f, 5.1f)},
        {"across its plane beside it", 0, EkCoord3d(3, 2, 4.5f), EkCoord3d(3, 2, 5.5f)},
        {"across its plane above it", 0, EkCoord3d(0, 3.5f, 4.5f), EkCoord3d(0, 3.5f, 5.5f)},
        {"back through it", 1, EkCoord3d(0, 2, 5.5f), EkCoord3d(0, 2, 4.5f)},
        {"away from it in the other room", 1, EkCoord3d(0, 2, 6), EkCoord3d(0, 2, 9)},
        {"in a room without portals", 2, EkCoord3d(0, 1, 0), EkCoord3d(0, 1, 30)},
        {"in no room", 3, EkCoord3d(0, 2, 4.5f), EkCoord3d(0, 2, 5.5f)},
    };
    // Indexed by Case::room, so the order must match the numbers listed there.
    EkRoom* const roomOf[] = {rooms.a, rooms.b, rooms.c, nullptr};
    for (const bool accelerated : {false, true}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (accelerated ? ", accelerated" : "");
            EkPosition traced = rooms.At(roomOf[c.room], c.from);
            const bool tracedChanged = traced.SetPosAndTracePortals(c.to, 0.01f);
            p->accelerated = accelerated;
            // A collision could end the step short of its target, and the traced position knows
            // only portals.
            p->collides = false;
            p->age = 0.0f;
            // One second at the velocity of the step, no acceleration: the
            // target is exactly the step's end.
            Start(roomOf[c.room], c.from, c.to - c.from, EkCoord3d());
            ASSERT_TRUE(p->Refresh(1000)) << name;
            EXPECT_EQ(p->position.room, traced.room) << name;
            EXPECT_EQ(p->roomChanged, tracedChanged) << name;
            // Compared exactly, with no tolerance: the particle's shortcut has to give the same
            // floats as the trace.
            EXPECT_EQ(p->position.x, traced.x) << name;
            EXPECT_EQ(p->position.y, traced.y) << name;
            EXPECT_EQ(p->position.z, traced.z) << name;
        }
    }
}

// One over a life of zero would be infinite, and that would spread into the phase. The particle
// dies on its first step, yet its values must still be finite.
TEST_F(MotionFixture, LifeZeroStaysFinite)
{
    p->SetLife(0.0f);
    EXPECT_TRUE(std::isfinite(p->phaseRate));
    Start(rooms.a, EkCoord3d(0, 2, 0), EkCoord3d(), EkCoord3d());
    EXPECT_FALSE(p->Refresh(16));
    EXPECT_TRUE(std::isfinite(p->phase));
    EXPECT_TRUE(FiniteMotion(p->position));
}

} // namespace
