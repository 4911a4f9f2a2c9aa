/*
 * Replaces the base prop's weight and contact handling with a lighter pull and a turned box. Each
 * refresh applies the weight as a force; WorldCollision then pushes the box out of the polygons it
 * finds and moves the body to match.
 */
#include "types/interactive/IaLowGravityBody.h"

#include "ek/collision/PhPushOut.h"
#include "ek/collision/PhOBB.h"
#include "voengine/objects/VoObjects.h"

IaLowGravityBody::IaLowGravityBody(NfUIDHeap* heap, NfMain* main, VoInteractiveType* type)
    : IaRigidBody(heap, main, type)
{
    // The base constructor has already built the body with the earlier mass, so it has to be
    // rebuilt after this change.
    m_mass = kMass;
    ResetBody();
}

void IaLowGravityBody::RefreshInteractive(float)
{
    if (!IsActive())
        return;
    EkCoord3d weight(0.0f, -float(m_body.mass) * kGravity, 0.0f);
    m_body.ApplyForceOnly(weight, 0);
}

void IaLowGravityBody::WorldCollision(PhCollidedPolyList*)
{
    m_body.CalcAuxiliary();
    const EkMatrixRot r = VoMatrixOf(m_body.orientation);
    // The box centre is turned with the body, so the box stays on the model as it tumbles.
    const EkCoord3d offset = r.row0 * m_boxCentre.x + r.row1 * m_boxCentre.y + r.row2 * m_boxCentre.z;
    PhOBB box;
    box.axes = r;
    box.centre = m_body.pos + offset;
    box.extents = m_boxExtents;
    box.room = m_node.GetRoom();
    box.testDynamic = true;
    // Without a room or any polygons the body stays where it is.
    if (!box.room || !box.GetBspCollision() || !box.GetPolyList())
        return;
    PhCollidedPolyList* list = box.GetPolyList();
    PhPushOut(*list, box, [&](const PhCollidedPoly& best, const EkCoord3d& n) {
        // Contact point relative to the body's position, not to the box centre.
        EkCoord3d contact = best.contact - box.centre + offset;
        m_body.pos = box.centre - offset;
        m_body.CalcAuxiliary();
        m_body.StaticCollision(contact, n * -1.0f, 0.0f);
        const EkCoord3d vp = m_body.GetPointVel(contact);
        const float m = float(m_body.mass);
        // Braking force against the motion: at mass 15 and speed 2 it is 60.
        EkCoord3d atContact = m_body.velocity * (-2.0f * m);
        m_body.ApplyForce(atContact, contact, 0);
        EkCoord3d centre;
        EkCoord3d atCentre = vp * -m;
        m_body.ApplyForce(atCentre, centre, 0);
    });
    m_body.pos = box.centre - offset;
}
