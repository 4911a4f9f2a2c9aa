#pragma once
#include "ek/collision/EkODE.h"
#include "ek/scene/math/Ek3Matrix.h"
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkQuaternion.h"

// A rigid body: 13 floats of state (position of the centre of mass,
// body-to-world orientation, linear and angular momentum) integrated by
// EkODE, with force and torque accumulators and the quantities derived from
// the state. Vectors are in world axes unless a call says otherwise.
//
// The owner adds masses, inverts `inverseInertia` in place once
// (Ek3Matrix::Invert), and then per step: ResetForceAndTorque, Apply...,
// EulerODE, StaticCollision for the contacts found.
class EkRigidBody : public EkODE {
public:
    double mass;
    // Body inertia tensor while masses are added; its inverse once the owner
    // has inverted it.
    Ek3Matrix inverseInertia;
    float angularDamping;

    // The integrated state; these four must stay together and in this order.
    EkCoord3d pos;
    EkQuaternion orientation;
    EkCoord3d momentum;
    EkCoord3d angularMomentum;

    // Derived from the state by CalcAuxiliary (and by each Derive).
    Ek3Matrix rotation;
    Ek3Matrix worldInverseInertia;
    EkCoord3d velocity;
    EkCoord3d angularVelocity;

    EkCoord3d force;
    EkCoord3d torque;

    EkRigidBody();

    void ResetForceAndTorque();
    void AddMassiveBlock(const EkCoord3d& size, float m);
    void AddMassiveParticle(float x, float y, float z, float m);
    void CalcAuxiliary();

    // With bodyAxes non-zero the vectors are given in body axes and are
    // turned into world axes in the caller's variables first.
    void ApplyForceOnly(EkCoord3d& f, int bodyAxes);
    void ApplyTorqueOnly(const EkCoord3d& t);
    void ApplyForce(EkCoord3d& f, EkCoord3d& r, int bodyAxes);
    // Changes the momenta only; the derived quantities stay as they were.
    void ApplyImpulse(EkCoord3d& j, EkCoord3d& r, int bodyAxes);

    // Velocity of the point r (relative to the centre of mass), from the
    // derived quantities as they stand.
    EkCoord3d GetPointVel(const EkCoord3d& r) const;
    // Contact at r with an immovable surface of unit normal n (pointing away
    // from the surface), restitution e.
    void StaticCollision(const EkCoord3d& r, const EkCoord3d& n, float e);

protected:
    void Derive(float* state, float* derivative) override;
    void PostODE() override;

private:
    EkCoord3d BodyToWorld(const EkCoord3d& v) const;
    void DeriveFrom(const EkQuaternion& q, const EkCoord3d& p, const EkCoord3d& l);
};
