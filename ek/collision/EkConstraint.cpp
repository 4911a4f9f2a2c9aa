/*
 * Bends a movement vector so that it no longer runs against a set of planes. AddPlane collects the
 * planes, AttemptMove reads them, and ClearPlanes empties the set. Normals are taken to be of unit
 * length, as the projections do not divide by it.
 */
#include "ek/collision/EkConstraint.h"

EkConstraint::EkConstraint() : planes(nullptr) {}

EkConstraint::~EkConstraint()
{
    ClearPlanes();
}

void EkConstraint::ClearPlanes()
{
    // The loop relies on each deletion moving planes on to the next one.
    while (planes)
        delete planes;
}

void EkConstraint::AddPlane(const EkCoord3d& n)
{
    // For unit normals 0.999 is about 2.6 degrees; a plane closer than that to a stored one adds
    // nothing.
    for (EkConstraintPlane* p = planes; p; p = p->next)
        if (p->normal.Dot(n) > 0.999f)
            return;
    EkConstraintPlane* p = new EkConstraintPlane(this);
    p->normal = n;
}

EkCoord3d EkConstraint::AttemptMove(EkCoord3d m)
{
    if (!planes)
        return m;

    // Active planes chained so that the last one found comes first.
    EkConstraintPlane* active = nullptr;
    int activeCount = 0;
    for (EkConstraintPlane* p = planes; p; p = p->next) {
        if (m.Dot(p->normal) < 0.0f) {
            p->nextActive = active;
            active = p;
            ++activeCount;
        }
    }
    if (!active)
        return m;
    // Removes the part going into the plane: (1,-2,0) against the normal (0,1,0) becomes (1,0,0).
    if (activeCount == 1)
        return m - active->normal * m.Dot(active->normal);

    EkConstraintPlane* primary = active;
    EkConstraintPlane* secondary = nullptr;
    for (EkConstraintPlane* q = active->nextActive; q; q = q->nextActive) {
        bool a = q->Overrides(primary, m);
        bool b = primary->Overrides(q, m);
        if (a && !b) {
            primary = q;
            if (secondary && q->Overrides(secondary, m) && !secondary->Overrides(q, m))
                secondary = nullptr;
        } else if (a && b) {
            if (!secondary) {
                secondary = q;
            } else if (q->Overrides(secondary, m)) {
                if (secondary->Overrides(q, m))
                    return EkCoord3d();
                secondary = q;
            }
        }
    }

    if (secondary) {
        EkCoord3d d = primary->normal.Cross(secondary->normal);
        float lsq = d.LengthSq();
        // Nearly parallel or opposite normals have no usable crease to slide along, so the move
        // stops.
        if (lsq < 0.0001f)
            return EkCoord3d();
        d.Normalize();
        return d * m.Dot(d);
    }
    return m - primary->normal * m.Dot(primary->normal);
}
