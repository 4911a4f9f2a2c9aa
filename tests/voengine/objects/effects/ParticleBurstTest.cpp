/*
 * Checks how the particle bursts turn random numbers into the start values of a particle. A
 * scripted source replaces the cluster's random numbers, so each test knows which draw feeds which
 * value and can count the draws. Generate is called on one particle of the cluster and writes its
 * velocity, spin and life, and its position from that of the cluster. The order and number of
 * draws are part of what is tested: one draw more or less would shift all the values behind it.
 */
#include "ParticleKit.h"

#include "voengine/objects/effects/particles/NfParticleConeBurst.h"
#include "voengine/objects/effects/particles/NfParticleCylinderBurst.h"
#include "voengine/objects/effects/particles/NfParticleFountainBurst.h"
#include "voengine/objects/effects/particles/NfParticleSphereBurst.h"

#include <gtest/gtest.h>

#include <cmath>

using fxtest::R;
using fxtest::Rooms;
using fxtest::ScriptedRandom;

namespace {

bool Finite(const EkCoord3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The cluster stands at (0, 2, 0) in room A and holds one particle, which the tests fill again and
// again. Each Generate must therefore overwrite what the one before left.
struct BurstFixture : ::testing::Test {
    Rooms rooms;
    NfParticleCluster cluster{nullptr};
    NfParticle* particle = nullptr;
    void SetUp() override
    {
        cluster.SetPosition(rooms.At(rooms.a, EkCoord3d(0, 2, 0)));
        cluster.CreateParticles(1);
        particle = cluster.GetFirstParticle();
    }
};

// A variance v keeps x - x (1 - v) r; exactly 1.0 draws nothing.
TEST_F(BurstFixture, VarianceRule)
{
    struct Case {
        float variance;
        int drawn;      // the random value the source gives
        float expected; // life of a base 2.0
        int draws;
    };
    const Case cases[] = {
        {1.0f, 32767, 2.0f, 0},
        {0.99f, 32767, 2.0f - 2.0f * 0.01f, 1},
        {0.5f, 32767, 1.0f, 1},
        {0.5f, 0, 2.0f, 1},
        {0.0f, 16384, 2.0f - 2.0f * R(16384), 1},
    };
    for (const Case& c : cases) {
        NfParticleSphereBurst burst;
        // Spin 0, acceleration variance 1.0: only the rotation and the
        // life draw.
        burst.SetData(2.0f, c.variance, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f);
        // The 7 goes to the rotation number, which is drawn even for a spin of 0; the second
        // number is left for the life.
        ScriptedRandom random({7, c.drawn});
        random.Attach(cluster);
        burst.Generate(particle);
        EXPECT_FLOAT_EQ(particle->life, c.expected) << c.variance;
        // The phase rate is one over the varied life, not over the base value: a life of 1.0 gives
        // 1.0, not 0.5.
        EXPECT_FLOAT_EQ(particle->phaseRate, 1.0f / c.expected) << c.variance;
        EXPECT_EQ(random.draws, 1 + c.draws) << c.variance;
    }
}

// Draw order of the sphere burst: direction x, y, z, the speed, the
// rotation number, the life, the acceleration.
TEST_F(BurstFixture, SphereDrawOrder)
{
    NfParticleSphereBurst burst;
    burst.SetData(4.0f, 0.5f, 3.0f, 0.5f, 10.0f, 0.5f, 0.5f);
    burst.acceleration = EkCoord3d(0, -10, 0);
    // In order: direction x, y, z from 0, 32767 and 16384, speed from 32767, rotation from 32767,
    // life from 0, acceleration from 32767. Different numbers for neighbouring values make a
    // swapped draw visible.
    ScriptedRandom random({0, 32767, 16384, 32767, 32767, 0, 32767});
    random.Attach(cluster);
    burst.Generate(particle);
    EXPECT_EQ(random.draws, 7);
    // Each direction component is 0.5 - r, so draw 0 gives 0.5 and draw 32767 gives -0.5. The
    // vector is scaled to length 1 before the speed of 5 is applied.
    const EkCoord3d d(0.5f, -0.5f, 0.5f - R(16384));
    const float s = 10.0f - 10.0f * 0.5f; // speed draw 32767
    const float len = std::sqrt(d.LengthSq());
    EXPECT_NEAR(particle->velocity.x, d.x / len * s, 1e-5f);
    EXPECT_NEAR(particle->velocity.y, d.y / len * s, 1e-5f);
    EXPECT_NEAR(particle->velocity.z, d.z / len * s, 1e-5f);
    // One number serves both purposes: its being odd makes the spin positive, its size gives 3 - 3
    // x 0.5 = 1.5.
    EXPECT_FLOAT_EQ(particle->spin, 1.5f) << "32767 is odd: positive, and r = 1";
    EXPECT_FLOAT_EQ(particle->life, 4.0f) << "life draw 0";
    EXPECT_FLOAT_EQ(particle->acceleration.y, -5.0f) << "acceleration draw 1";
    EXPECT_EQ(particle->position.room, rooms.a);
    EXPECT_FLOAT_EQ(particle->position.y, 2.0f);
}

TEST_F(BurstFixture, RotationSignFollowsTheDrawnNumber)
{
    struct Case {
        float spin;
        int drawn;
        float expected;
    };
    // An odd number keeps the sign and an even one flips it: 1 gives 2.0, 2 gives -2.0.
    const Case cases[] = {
        {2.0f, 1, 2.0f},      {2.0f, 2, -2.0f}, {2.0f, 32767, 2.0f},
        {0.0f, 1, 0.0f}, // no spin: the number is drawn and ignored
    };
    for (const Case& c : cases) {
        NfParticleSphereBurst burst;
        burst.SetData(1.0f, 1.0f, c.spin, 1.0f, 0.0f, 1.0f, 1.0f);
        ScriptedRandom random({c.drawn});
        random.Attach(cluster);
        burst.Generate(particle);
        EXPECT_FLOAT_EQ(particle->spin, c.expected) << c.drawn;
        EXPECT_EQ(random.draws, 1);
    }
}

TEST_F(BurstFixture, SpeedZeroDrawsNoDirection)
{
    NfParticleSphereBurst burst;
    burst.SetData(1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f);
    // The old velocity is not zero, so the zero at the end must have been written by the burst.
    // The speed variance of 0.5 would cost a draw if the speed were not 0.
    particle->velocity = EkCoord3d(5, 5, 5);
    ScriptedRandom random;
    random.Attach(cluster);
    burst.Generate(particle);
    EXPECT_EQ(random.draws, 1) << "only the rotation number";
    EXPECT_FLOAT_EQ(particle->velocity.LengthSq(), 0.0f);
}

TEST_F(BurstFixture, FountainNeverGoesDown)
{
    NfParticleFountainBurst burst;
    burst.SetData(5.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    // The y draw runs over both ends and the middle of its range. The length must stay 5, so a
    // direction that would point down cannot simply be cut off at zero without being scaled again.
    for (int y : {0, 1, 16384, 32767}) {
        ScriptedRandom random({32767, y, 0});
        random.Attach(cluster);
        burst.Generate(particle);
        EXPECT_GE(particle->velocity.y, 0.0f) << y;
        EXPECT_NEAR(std::sqrt(particle->velocity.LengthSq()), 5.0f, 1e-4f) << y;
    }
}

TEST_F(BurstFixture, ConeAngleZeroEmitsAlongTheAxis)
{
    struct Case {
        EkCoord3d axis;
    };
    // Along z, along y and slanted; 0.36 + 0.64 = 1, so the last axis has unit length too and the
    // speed of 7 carries over unchanged.
    const Case cases[] = {{EkCoord3d(0, 0, 1)}, {EkCoord3d(0, 1, 0)}, {EkCoord3d(0.6f, 0, 0.8f)}};
    for (const Case& c : cases) {
        NfParticleConeBurst burst;
        burst.SetData(1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 7.0f, 1.0f, 1.0f);
        burst.axis = c.axis;
        // The first number turns the direction around the axis, the second opens it up to the
        // cone's angle. With an angle of 0 neither may have an effect, not even the largest second
        // draw.
        ScriptedRandom random({12345, 32767});
        random.Attach(cluster);
        burst.Generate(particle);
        EXPECT_NEAR(particle->velocity.x, 7.0f * c.axis.x, 1e-5f);
        EXPECT_NEAR(particle->velocity.y, 7.0f * c.axis.y, 1e-5f);
        EXPECT_NEAR(particle->velocity.z, 7.0f * c.axis.z, 1e-5f);
    }
}

TEST_F(BurstFixture, ConeStaysWithinItsAngle)
{
    NfParticleConeBurst burst;
    const float angle = 0.4f;
    burst.SetData(1.0f, 1.0f, 0.0f, 1.0f, angle, 3.0f, 1.0f, 1.0f);
    burst.axis = EkCoord3d(0, 0, 1);
    // Goes around the axis while the second draw stays at its maximum, so each direction lies on
    // the rim of the cone. The axis is z, so v.z / 3 is the cosine of the opening, here that of
    // 0.4.
    for (int phi : {0, 8000, 16000, 32767}) {
        ScriptedRandom random({phi, 32767});
        random.Attach(cluster);
        burst.Generate(particle);
        const EkCoord3d v = particle->velocity;
        EXPECT_NEAR(std::sqrt(v.LengthSq()), 3.0f, 1e-4f);
        EXPECT_NEAR(std::acos(v.z / 3.0f), angle, 1e-3f) << "the full angle at r2 = 1";
    }
}

TEST_F(BurstFixture, CylinderStartsOnTheDiscAndMovesIn)
{
    NfParticleCylinderBurst burst;
    // The radius is 2, the speed along the axis 3 and the radial speed 1; variances of 1.0 keep
    // the draws to the two for the place on the disc and the rotation number.
    burst.SetData(1.0f, 1.0f, 0.0f, 1.0f, 2.0f, 3.0f, 1.0f, 1.0f, 1.0f);
    ScriptedRandom random({0, 32767});
    random.Attach(cluster);
    burst.Generate(particle);
    EXPECT_NEAR(particle->position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(particle->position.z, 2.0f, 1e-5f) << "(0, 0, r2 x radius) turned by 0";
    EXPECT_FLOAT_EQ(particle->position.y, 2.0f);
    EXPECT_EQ(particle->position.room, rooms.a);
    EXPECT_FLOAT_EQ(particle->velocity.y, 3.0f);
    // The particle sits 2 along z from the axis, so moving in means a velocity of -1 along z.
    EXPECT_NEAR(particle->velocity.z, -1.0f, 1e-5f) << "a positive radial speed points at the axis";
}

TEST_F(BurstFixture, CylinderOnItsAxisKeepsAFiniteVelocity)
{
    NfParticleCylinderBurst burst;
    burst.SetData(1.0f, 1.0f, 0.0f, 1.0f, 2.0f, 3.0f, 1.0f, 1.0f, 1.0f);
    // The second draw of 0 puts the particle on the axis itself. There is no direction from there
    // to the axis, and normalizing a zero vector would give NaN, so the burst has to handle it.
    ScriptedRandom random({5000, 0});
    random.Attach(cluster);
    burst.Generate(particle);
    EXPECT_TRUE(Finite(particle->velocity));
    EXPECT_FLOAT_EQ(particle->velocity.y, 3.0f);
}

TEST_F(BurstFixture, CylinderDrawOrderAcrossThePortal)
{
    // A cluster just before the portal of room A: an offset into B moves
    // the particle into room B.
    cluster.SetPosition(rooms.At(rooms.a, EkCoord3d(0, 2, 4.5f)));
    NfParticleCylinderBurst burst;
    // Radius 1 and a full second draw move the particle from z = 4.5 to 5.5, past the portal. The
    // room must be found by following that offset, not copied from the cluster.
    burst.SetData(1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f);
    ScriptedRandom random({0, 32767});
    random.Attach(cluster);
    burst.Generate(particle);
    EXPECT_EQ(particle->position.room, rooms.b);
    EXPECT_NEAR(particle->position.z, 5.5f, 1e-5f);
}

} // namespace
