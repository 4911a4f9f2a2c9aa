/*
 * Models a rigid body whose position, orientation and momenta form one flat array that the
 * integrator steps in place. Derive turns each trial state into velocities through DeriveFrom,
 * overwriting the derived fields, and takes force and torque as constant over the step. Forces add
 * up until they are reset, while impulses change the momenta at once. After a step the derived
 * fields still belong to the last trial state, so CalcAuxiliary must run before they are read;
 * StaticCollision calls it itself.
 */
#include "ek/collision/EkRigidBody.h"

// The state is addressed as plain floats, so padding in either type would shift the offsets after
// it.
static_assert(sizeof(EkCoord3d) == 3 * sizeof(float), "EkCoord3d must be three packed floats");
static_assert(sizeof(EkQuaternion) == 4 * sizeof(float), "EkQuaternion must be four packed floats");

namespace {

// Float offsets into the state: 3 for position, 4 for the quaternion with w first, then 3 for each
// momentum, 13 in all.
enum { kPos = 0, kQuat = 3, kMomentum = 7, kAngular = 10, kStateFloats = 13 };

Ek3Matrix ZeroMatrix()
{
    Ek3Matrix m;
    m.Identity(0.0f);
    return m;
}

} // namespace

EkRigidBody::EkRigidBody()
    : mass(0.0), inverseInertia(ZeroMatrix()), angularDamping(0.0f),
      worldInverseInertia(ZeroMatrix())
{
    stateSize = kStateFloats;
    stateOffset = static_cast<int>(reinterpret_cast<char*>(&pos) - reinterpret_cast<char*>(this));
}

void EkRigidBody::ResetForceAndTorque()
{
    force = EkCoord3d();
    torque = EkCoord3d();
}

void EkRigidBody::AddMassiveBlock(const EkCoord3d& size, float m)
{
    mass += m;
    float x2 = size.x * size.x, y2 = size.y * size.y, z2 = size.z * size.z;
    // A solid box about its own centre: size (2, 4, 6) and mass 12 add 52, 40 and 20 to the
    // diagonal. Masses must all be added before the owner inverts the tensor.
    inverseInertia.e[0] += m * (y2 + z2) / 12.0f;
    inverseInertia.e[4] += m * (x2 + z2) / 12.0f;
    inverseInertia.e[8] += m * (x2 + y2) / 12.0f;
}

void EkRigidBody::AddMassiveParticle(float x, float y, float z, float m)
{
    mass += m;
    float* e = inverseInertia.e;
    e[0] += m * (y * y + z * z);
    e[4] += m * (z * z + x * x);
    e[8] += m * (y * y + x * x);
    float xy = m * x * y, xz = m * x * z, yz = m * y * z;
    // Off-diagonal terms are subtracted in pairs to keep the tensor symmetric. Mass 3 at (1, 2, 0)
    // adds 12, 3 and 15 to the diagonal and -6 to e[1] and e[3].
    e[1] -= xy;
    e[3] -= xy;
    e[2] -= xz;
    e[6] -= xz;
    e[5] -= yz;
    e[7] -= yz;
}

void EkRigidBody::DeriveFrom(const EkQuaternion& q, const EkCoord3d& p, const EkCoord3d& l)
{
    rotation = q.TransformToMatrix();
    // A body without mass has no defined velocity; keep it still rather than
    // filling the state with infinities.
    if (mass > 0.0)
        velocity = EkCoord3d(static_cast<float>(p.x / mass), static_cast<float>(p.y / mass),
                             static_cast<float>(p.z / mass));
    else
        velocity = EkCoord3d();
    // The inverse inertia in world axes depends on the orientation, so it is rebuilt for each q.
    worldInverseInertia = (rotation * inverseInertia) * rotation.Transpose();
    angularVelocity = worldInverseInertia * l;
}

void EkRigidBody::CalcAuxiliary()
{
    DeriveFrom(orientation, momentum, angularMomentum);
}

void EkRigidBody::Derive(float* state, float* derivative)
{
    // Reads the array passed in, not the members, since Runge-Kutta also passes intermediate
    // states.
    EkQuaternion q(state[kQuat], state[kQuat + 1], state[kQuat + 2], state[kQuat + 3]);
    EkCoord3d p(state[kMomentum], state[kMomentum + 1], state[kMomentum + 2]);
    EkCoord3d l(state[kAngular], state[kAngular + 1], state[kAngular + 2]);
    DeriveFrom(q, p, l);

    derivative[kPos] = velocity.x;
    derivative[kPos + 1] = velocity.y;
    derivative[kPos + 2] = velocity.z;

    // dq/dt = 1/2 (0, omega) q
    const EkCoord3d& w = angularVelocity;
    EkCoord3d v(q.x, q.y, q.z);
    EkCoord3d wv = w.Cross(v);
    // At the identity orientation, an angular velocity of (0, 0, 2) gives the rates (0, 0, 0, 1).
    derivative[kQuat] = -w.Dot(v) * 0.5f;
    derivative[kQuat + 1] = (q.w * w.x + wv.x) * 0.5f;
    derivative[kQuat + 2] = (q.w * w.y + wv.y) * 0.5f;
    derivative[kQuat + 3] = (q.w * w.z + wv.z) * 0.5f;

    derivative[kMomentum] = force.x;
    derivative[kMomentum + 1] = force.y;
    derivative[kMomentum + 2] = force.z;

    derivative[kAngular] = torque.x - angularDamping * l.x;
    derivative[kAngular + 1] = torque.y - angularDamping * l.y;
    derivative[kAngular + 2] = torque.z - angularDamping * l.z;
}

void EkRigidBody::PostODE()
{
    // Adding rates stretches the quaternion: 0.1 added to z of the identity makes its length about
    // 1.005, so it is brought back to unit length after each step.
    const EkQuaternion& q = orientation;
    // A zero quaternion has no direction; its matrix is the identity, so
    // that is what it becomes.
    if (q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z == 0.0f)
        orientation.Reset();
    else
        orientation.Normalize();
}

EkCoord3d EkRigidBody::BodyToWorld(const EkCoord3d& v) const
{
    // `rotation` holds R(q) with R(r, c) at e[r + 3c]; Ek3Matrix's
    // matrix-times-vector reads e[0..2] as its first row and so applies the
    // transpose. Body to world is R itself.
    return rotation.Transpose() * v;
}

void EkRigidBody::ApplyForceOnly(EkCoord3d& f, int bodyAxes)
{
    if (bodyAxes)
        f = BodyToWorld(f);
    force += f;
}

void EkRigidBody::ApplyTorqueOnly(const EkCoord3d& t)
{
    torque += t;
}

void EkRigidBody::ApplyForce(EkCoord3d& f, EkCoord3d& r, int bodyAxes)
{
    if (bodyAxes) {
        // Both vectors must be in world axes before the cross product below.
        r = BodyToWorld(r);
        f = BodyToWorld(f);
    }
    force += f;
    torque += r.Cross(f);
}

void EkRigidBody::ApplyImpulse(EkCoord3d& j, EkCoord3d& r, int bodyAxes)
{
    if (bodyAxes) {
        r = BodyToWorld(r);
        j = BodyToWorld(j);
    }
    momentum += j;
    angularMomentum += r.Cross(j);
}

EkCoord3d EkRigidBody::GetPointVel(const EkCoord3d& r) const
{
    return velocity + angularVelocity.Cross(r);
}

void EkRigidBody::StaticCollision(const EkCoord3d& r, const EkCoord3d& n, float e)
{
    // Impulses from earlier contacts changed only the momenta, so the velocities are refreshed
    // before this contact is judged.
    CalcAuxiliary();
    // Nothing to push against for a body without mass.
    if (!(mass > 0.0))
        return;
    float vn = GetPointVel(r).Dot(n);
    // The point is already resting or moving away, and an impulse would only add speed.
    if (vn >= 0.0f)
        return;
    EkCoord3d a = worldInverseInertia * r.Cross(n);
    // The speed gained along n per unit of impulse, from the linear and the turning response
    // together.
    double denom = 1.0 / mass + static_cast<double>(n.Dot(a.Cross(r)));
    // With mass 2, r parallel to n, vn = -3 and e = 0.5, j is 9; that adds 4.5 and the point
    // leaves at 1.5.
    double j = -(1.0 + static_cast<double>(e)) * static_cast<double>(vn) / denom;
    EkCoord3d impulse = n * static_cast<float>(j);
    EkCoord3d at = r;
    ApplyImpulse(impulse, at, 0);
}
