/*
 * Gives a prop its weight and its bounces, using a sphere in place of the model's box. ResetBody
 * prepares the mass and inertia, RefreshInteractive adds gravity, and WorldCollision pushes the
 * sphere out of the listed polygons and changes the motion at each contact.
 */
#include "types/interactive/IaRigidBody.h"

#include "ek/collision/PhPushOut.h"
#include "ek/collision/PhSphere.h"

IaRigidBody::IaRigidBody(NfUIDHeap* heap, NfMain* main, VoInteractiveType* type) : VoInteractive(heap, main, type)
{
    ResetBody();
}

// Works from the current m_mass and m_boxExtents, so a subclass that changes either has to call it
// again.
void IaRigidBody::ResetBody()
{
    m_body.orientation = EkQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
    m_body.mass = 0.0;
    for (float& e : m_body.inverseInertia.e)
        e = 0.0f;
    m_body.AddMassiveBlock(m_boxExtents * 1.5f, m_mass);
    // The field collects plain inertia up to here, so the block has to be added first.
    m_body.inverseInertia.Invert();
    m_body.momentum = EkCoord3d();
    m_body.angularMomentum = EkCoord3d();
    m_body.ResetForceAndTorque();
    m_body.angularDamping = 6.0f;
    m_body.CalcAuxiliary();
}

void IaRigidBody::RefreshInteractive(float)
{
    if (!IsActive())
        return;
    // Weight is mass times gravity, pointing down: a mass of 10 gives -98.2 along y.
    EkCoord3d weight(0.0f, -float(m_body.mass) * kGravity, 0.0f);
    m_body.ApplyForceOnly(weight, 0);
}

void IaRigidBody::WorldCollision(PhCollidedPolyList* list)
{
    if (!list)
        return;
    m_body.CalcAuxiliary();
    const EkCoord3d offset = m_boxCentre;
    PhSphere sphere;
    sphere.centre = m_body.pos + offset;
    sphere.radius = m_boxExtents.z;
    sphere.room = m_node.GetRoom();
    PhPushOut(*list, sphere, [&](const PhCollidedPoly& best, const EkCoord3d& n) {
        // Subtracting the sphere centre and adding the offset gives the contact relative to the
        // body's position.
        EkCoord3d r = best.contact - sphere.centre + offset;
        m_body.pos = sphere.centre - offset;
        m_body.CalcAuxiliary();
        m_body.StaticCollision(r, n * -1.0f, kRestitution);
        const EkCoord3d vp = m_body.GetPointVel(r);
        const float m = float(m_body.mass);
        // Brakes both the contact point and the whole body: with mass 10 and both speeds at 1
        // along the same axis, the force is -30.
        EkCoord3d atContact = (vp + m_body.velocity * 2.0f) * -m;
        m_body.ApplyForce(atContact, r, 0);
        EkCoord3d centre;
        EkCoord3d atCentre = vp * -m;
        m_body.ApplyForce(atCentre, centre, 0);
    });
    // The pushed-out sphere decides the final position; the offset is taken off again to get back
    // to the body's origin.
    m_body.pos = sphere.centre - offset;
}
