/*
 * Keeps each plane linked in its constraint's list from construction to destruction, and tells
 * whether a slide along one plane runs into another.
 */
#include "ek/collision/EkConstraintPlane.h"

#include "ek/collision/EkConstraint.h"
#include "ek/scene/util/EkList.h"

EkConstraintPlane::EkConstraintPlane(EkConstraint* c) : constraint(c), next(nullptr), prev(nullptr), nextActive(nullptr)
{
    EkListPushFront(c->planes, this, &EkConstraintPlane::next, &EkConstraintPlane::prev);
}

EkConstraintPlane::~EkConstraintPlane()
{
    EkListRemove(constraint->planes, this, &EkConstraintPlane::next, &EkConstraintPlane::prev);
}

bool EkConstraintPlane::Overrides(const EkConstraintPlane* other, const EkCoord3d& m) const
{
    // Taking out m's part along other's unit normal leaves the slide: m (1, -1, 0) on normal (0,
    // 1, 0) gives (1, 0, 0), which a plane with normal (-1, 0, 0) blocks.
    EkCoord3d s = m - other->normal * m.Dot(other->normal);
    return s.Dot(normal) < 0.0f;
}
