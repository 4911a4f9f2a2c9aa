#include "ek/collision/EkConstraintPlane.h"

#include "ek/collision/EkConstraint.h"

EkConstraintPlane::EkConstraintPlane(EkConstraint* c)
    : constraint(c), next(c->planes), prev(nullptr), nextActive(nullptr)
{
    if (next)
        next->prev = this;
    c->planes = this;
}

EkConstraintPlane::~EkConstraintPlane()
{
    if (prev)
        prev->next = next;
    else if (constraint && constraint->planes == this)
        constraint->planes = next;
    if (next)
        next->prev = prev;
}

bool EkConstraintPlane::Overrides(EkConstraintPlane* other, EkCoord3d& m)
{
    EkCoord3d s = m - other->normal * m.Dot(other->normal);
    return s.Dot(normal) < 0.0f;
}
