#include "ek/collision/EkRigidBody.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A unit-mass cube (side 1) with its tensor already inverted, so the body
// is ready to step.
EkRigidBody MakeCube(float mass = 1.0f, float side = 1.0f)
{
    EkRigidBody b;
    EkCoord3d size(side, side, side);
    b.AddMassiveBlock(size, mass);
    b.inverseInertia.Invert();
    b.CalcAuxiliary();
    return b;
}

bool Finite(const EkRigidBody& b)
{
    const float v[] = {b.pos.x, b.pos.y, b.pos.z, b.orientation.w, b.orientation.x, b.orientation.y,
                       b.orientation.z, b.momentum.x, b.momentum.y, b.momentum.z, b.angularMomentum.x,
                       b.angularMomentum.y, b.angularMomentum.z};
    for (float f : v)
        if (!std::isfinite(f))
            return false;
    return true;
}

TEST(EkRigidBody, ConstructionState)
{
    EkRigidBody b;
    EXPECT_EQ(b.stateSize, 13);
    EXPECT_EQ(b.mass, 0.0);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(b.inverseInertia.e[i], 0.0f);
        EXPECT_EQ(b.worldInverseInertia.e[i], 0.0f);
        EXPECT_EQ(b.rotation.e[i], (i % 4 == 0) ? 1.0f : 0.0f);
    }
    EXPECT_EQ(b.orientation.w, 1.0f);
    EXPECT_EQ(b.angularDamping, 0.0f);
    EXPECT_EQ(b.force.LengthSq(), 0.0f);
    EXPECT_EQ(b.torque.LengthSq(), 0.0f);
    // The 13 state floats lie together where stateOffset says.
    const char* base = reinterpret_cast<const char*>(&b);
    EXPECT_EQ(base + b.stateOffset, reinterpret_cast<const char*>(&b.pos));
    EXPECT_EQ(reinterpret_cast<const float*>(base + b.stateOffset) + 12, &b.angularMomentum.z);
}

TEST(EkRigidBody, MassDistribution)
{
    EkRigidBody b;
    EkCoord3d size(2, 4, 6);
    b.AddMassiveBlock(size, 12);
    EXPECT_EQ(b.mass, 12.0);
    EXPECT_FLOAT_EQ(b.inverseInertia.e[0], 52.0f);
    EXPECT_FLOAT_EQ(b.inverseInertia.e[4], 40.0f);
    EXPECT_FLOAT_EQ(b.inverseInertia.e[8], 20.0f);

    EkRigidBody p;
    p.AddMassiveParticle(1, 0, 0, 2);
    const float want[9] = {0, 0, 0, 0, 2, 0, 0, 0, 2};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(p.inverseInertia.e[i], want[i]) << i;

    // Off-axis particle: products of inertia are symmetric and negative.
    EkRigidBody q;
    q.AddMassiveParticle(1, 2, 3, 1);
    EXPECT_EQ(q.inverseInertia.e[1], -2.0f);
    EXPECT_EQ(q.inverseInertia.e[3], -2.0f);
    EXPECT_EQ(q.inverseInertia.e[2], -3.0f);
    EXPECT_EQ(q.inverseInertia.e[6], -3.0f);
    EXPECT_EQ(q.inverseInertia.e[5], -6.0f);
    EXPECT_EQ(q.inverseInertia.e[7], -6.0f);
    EXPECT_EQ(q.inverseInertia.e[0], 13.0f);
    EXPECT_EQ(q.inverseInertia.e[4], 10.0f);
    EXPECT_EQ(q.inverseInertia.e[8], 5.0f);
}

// Free fall from rest plus a sideways start velocity, against the closed form.
// Euler's position lags by exactly g T dt / 2; Runge-Kutta is exact for a
// quadratic path up to rounding.
TEST(EkRigidBody, FreeFallAgainstClosedForm)
{
    const float g = -9.81f;
    const float T = 1.0f;
    const float steps[] = {0.001f, 0.01f, 0.05f, 0.1f, 0.25f};
    for (float dt : steps) {
        const int n = static_cast<int>(std::lround(T / dt));
        for (int runge = 0; runge < 2; ++runge) {
            EkRigidBody b = MakeCube(2.0f);
            b.momentum = EkCoord3d(2.0f * 3.0f, 0, 0); // vx = 3
            for (int i = 0; i < n; ++i) {
                b.ResetForceAndTorque();
                EkCoord3d f(0, static_cast<float>(b.mass) * g, 0);
                b.ApplyForceOnly(f, 0);
                if (runge)
                    b.RungeODE(dt);
                else
                    b.EulerODE(dt);
            }
            ASSERT_TRUE(Finite(b));
            float exactY = 0.5f * g * T * T;
            float wantY = runge ? exactY : exactY - 0.5f * g * T * dt;
            float tol = 1e-4f + 2e-6f * n;
            EXPECT_NEAR(b.pos.y, wantY, tol) << "dt " << dt << " runge " << runge;
            EXPECT_NEAR(b.pos.x, 3.0f * T, tol) << "dt " << dt;
            EXPECT_NEAR(b.momentum.y, 2.0f * g * T, 1e-3f) << "dt " << dt;
            EXPECT_FLOAT_EQ(b.orientation.w, 1.0f);
        }
    }
}

// A body with a spherical inertia spins at a constant rate about a fixed
// axis: q(t) = (cos(wt/2), axis sin(wt/2)).
TEST(EkRigidBody, ConstantSpinAgainstClosedForm)
{
    const float steps[] = {0.001f, 0.01f, 0.05f};
    const EkCoord3d axis = EkCoord3d(1, 2, 3).Normalize();
    const float rate = 2.0f; // rad/s
    const float T = 1.5f;
    for (float dt : steps) {
        const int n = static_cast<int>(std::lround(T / dt));
        for (int runge = 0; runge < 2; ++runge) {
            EkRigidBody b = MakeCube(6.0f, 1.0f); // I = m/6 = 1 on each axis
            b.angularMomentum = axis * rate;
            for (int i = 0; i < n; ++i) {
                b.ResetForceAndTorque();
                if (runge)
                    b.RungeODE(dt);
                else
                    b.EulerODE(dt);
            }
            ASSERT_TRUE(Finite(b));
            float half = rate * T * 0.5f;
            // Euler on the unit quaternion with renormalisation rotates by
            // 2 atan(w dt / 2) per step: third order per step.
            float tol = runge ? 2e-5f : 1e-5f + rate * rate * rate * dt * dt * T;
            EXPECT_NEAR(b.orientation.w, std::cos(half), tol) << "dt " << dt << " runge " << runge;
            EXPECT_NEAR(b.orientation.x, axis.x * std::sin(half), tol);
            EXPECT_NEAR(b.orientation.y, axis.y * std::sin(half), tol);
            EXPECT_NEAR(b.orientation.z, axis.z * std::sin(half), tol);
            EXPECT_EQ(b.pos.LengthSq(), 0.0f);
            // Angular momentum is conserved without torque.
            EXPECT_FLOAT_EQ(b.angularMomentum.x, axis.x * rate);
            EXPECT_FLOAT_EQ(b.angularMomentum.z, axis.z * rate);
            b.CalcAuxiliary();
            EXPECT_NEAR(b.angularVelocity.y, axis.y * rate, 1e-5f);
        }
    }
}

TEST(EkRigidBody, EulerStepWithoutForcesKeepsMomenta)
{
    EkRigidBody b = MakeCube(4.0f);
    b.momentum = EkCoord3d(4, 8, -12);
    b.angularMomentum = EkCoord3d(0.1f, 0.2f, 0.3f);
    b.ResetForceAndTorque();
    b.EulerODE(0.5f);
    EXPECT_EQ(b.momentum.x, 4.0f);
    EXPECT_EQ(b.momentum.z, -12.0f);
    EXPECT_EQ(b.angularMomentum.y, 0.2f);
    EXPECT_FLOAT_EQ(b.pos.x, 0.5f);
    EXPECT_FLOAT_EQ(b.pos.y, 1.0f);
    EXPECT_FLOAT_EQ(b.pos.z, -1.5f);
}

TEST(EkRigidBody, AngularDampingShrinksMomentumPerStep)
{
    EkRigidBody b = MakeCube();
    b.angularDamping = 0.5f;
    b.angularMomentum = EkCoord3d(0, 1, 0);
    float want = 1.0f;
    for (int i = 0; i < 10; ++i) {
        b.ResetForceAndTorque();
        b.EulerODE(0.1f);
        want *= 1.0f - 0.5f * 0.1f;
        EXPECT_NEAR(b.angularMomentum.y, want, 1e-6f);
    }
}

TEST(EkRigidBody, ForcesAndTorques)
{
    EkRigidBody b = MakeCube();
    b.ResetForceAndTorque();
    EkCoord3d f(0, 0, 2), r(1, 0, 0);
    b.ApplyForce(f, r, 0);
    EkCoord3d t(0, 1, 0);
    b.ApplyTorqueOnly(t);
    EXPECT_EQ(b.force.z, 2.0f);
    // r x f = (1,0,0) x (0,0,2) = (0,-2,0), plus the pure torque.
    EXPECT_EQ(b.torque.y, -1.0f);
    b.ResetForceAndTorque();
    EXPECT_EQ(b.force.LengthSq(), 0.0f);
    EXPECT_EQ(b.torque.LengthSq(), 0.0f);

    EkCoord3d j(0, 3, 0), at(0, 0, 1);
    b.ApplyImpulse(j, at, 0);
    EXPECT_EQ(b.momentum.y, 3.0f);
    EXPECT_EQ(b.angularMomentum.x, -3.0f);
    // The derived quantities wait for CalcAuxiliary.
    EXPECT_EQ(b.velocity.y, 0.0f);
    b.CalcAuxiliary();
    EXPECT_FLOAT_EQ(b.velocity.y, 3.0f);
    EkCoord3d p(0, 0, 0);
    EXPECT_FLOAT_EQ(b.GetPointVel(p).y, 3.0f);
    EkCoord3d p2(0, 0, 1);
    // omega = 6 L for the unit cube; omega x p2 adds to y.
    EXPECT_FLOAT_EQ(b.GetPointVel(p2).y, 3.0f + 18.0f);
}

// Vectors given in body axes turn with the body: a body turned 90 degrees
// about world Z has its X axis along world Y.
TEST(EkRigidBody, BodyAxesFollowTheOrientation)
{
    EkRigidBody b = MakeCube();
    const float s = std::sqrt(0.5f);
    b.orientation = EkQuaternion(s, 0, 0, s);
    b.CalcAuxiliary();
    b.ResetForceAndTorque();
    EkCoord3d f(1, 0, 0);
    b.ApplyForceOnly(f, 1);
    EXPECT_NEAR(f.x, 0.0f, 1e-6f);
    EXPECT_NEAR(f.y, 1.0f, 1e-6f);
    EXPECT_NEAR(b.force.y, 1.0f, 1e-6f);

    EkCoord3d force(0, 0, 1), r(1, 0, 0);
    b.ApplyForce(force, r, 1);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    EXPECT_NEAR(force.z, 1.0f, 1e-6f);
    // (0,1,0) x (0,0,1) = (1,0,0)
    EXPECT_NEAR(b.torque.x, 1.0f, 1e-6f);
}

TEST(EkRigidBody, StaticCollision)
{
    EkCoord3d up(0, 1, 0), centre(0, 0, 0);

    // Separating: nothing changes.
    EkRigidBody away = MakeCube();
    away.momentum = EkCoord3d(0, 1, 0);
    away.StaticCollision(centre, up, 1.0f);
    EXPECT_EQ(away.momentum.y, 1.0f);

    // Head-on with e = 1 reverses, e = 0 stops the normal velocity and keeps
    // the tangential part.
    struct Case { float e; float wantVy; } cases[] = {{1.0f, 2.0f}, {0.0f, 0.0f}, {0.5f, 1.0f}};
    for (const Case& c : cases) {
        EkRigidBody b = MakeCube(3.0f);
        b.momentum = EkCoord3d(3.0f, -6.0f, 0);
        EkCoord3d r(0, 0, 0);
        b.StaticCollision(r, up, c.e);
        b.CalcAuxiliary();
        EXPECT_NEAR(b.velocity.y, c.wantVy, 1e-5f) << c.e;
        EXPECT_FLOAT_EQ(b.velocity.x, 1.0f);
        EXPECT_EQ(b.angularMomentum.LengthSq(), 0.0f);
    }

    // Off-centre contact: the contact point ends with zero normal velocity
    // (e = 0) and the body starts to turn.
    EkRigidBody b = MakeCube();
    b.momentum = EkCoord3d(0, -1, 0);
    EkCoord3d r(0.5f, -0.5f, 0);
    b.StaticCollision(r, up, 0.0f);
    b.CalcAuxiliary();
    EXPECT_NEAR(b.GetPointVel(r).y, 0.0f, 1e-5f);
    EXPECT_GT(std::fabs(b.angularMomentum.z), 0.0f);
}

// Bodies the owner never gave a mass stay finite instead of dividing by 0.
TEST(EkRigidBody, MasslessBodyStaysFinite)
{
    EkRigidBody b;
    b.momentum = EkCoord3d(1, 2, 3);
    EkCoord3d up(0, 1, 0), r(0, 0, 0);
    b.StaticCollision(r, up, 1.0f);
    for (int i = 0; i < 5; ++i) {
        b.EulerODE(0.1f);
        b.RungeODE(0.1f);
    }
    EXPECT_TRUE(Finite(b));
    EXPECT_EQ(b.pos.LengthSq(), 0.0f);

    // A zero orientation becomes the identity instead of NaN.
    b.orientation = EkQuaternion(0, 0, 0, 0);
    b.EulerODE(0.1f);
    EXPECT_TRUE(Finite(b));
    EXPECT_EQ(b.orientation.w, 1.0f);
}

// A tiny ODE of a larger size exercises the heap-backed working arrays:
// y' = -y, so y(t) = e^-t.
class DecayODE : public EkODE {
public:
    float y[40];
    DecayODE()
    {
        stateSize = 40;
        stateOffset = static_cast<int>(reinterpret_cast<char*>(y) - reinterpret_cast<char*>(this));
        for (float& v : y)
            v = 1.0f;
    }
    int posts = 0;

protected:
    void Derive(float* s, float* d) override
    {
        for (int i = 0; i < stateSize; ++i)
            d[i] = -s[i];
    }
    void PostODE() override { ++posts; }
};

TEST(EkRigidBody, GenericStateIntegration)
{
    DecayODE euler, runge;
    for (int i = 0; i < 100; ++i) {
        euler.EulerODE(0.01f);
        runge.RungeODE(0.01f);
    }
    EXPECT_EQ(euler.posts, 100);
    EXPECT_NEAR(euler.y[39], std::pow(0.99f, 100.0f), 1e-5f);
    EXPECT_NEAR(runge.y[0], std::exp(-1.0f), 1e-6f);

    DecayODE empty;
    empty.stateSize = 0;
    empty.EulerODE(1.0f);
    empty.RungeODE(1.0f);
    EXPECT_EQ(empty.posts, 0);
    EXPECT_EQ(empty.y[0], 1.0f);
}

} // namespace
