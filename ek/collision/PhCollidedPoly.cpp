/*
 * Moves one triangle record in and out of a list's doubly linked chain and keeps the list's head,
 * count and summary pointers in step. Joining goes through SetPolyList, which leaves the old list
 * first. Destruction goes through Unlink, so deleting an entry is enough to remove it. Copying
 * transfers the data and leaves the links alone.
 */
#include "ek/collision/PhCollidedPoly.h"

#include "ek/collision/PhCollidedPolyList.h"

PhCollidedPoly::PhCollidedPoly()
    : next(nullptr), prev(nullptr), list(nullptr), polygon(nullptr), touched(false), freeFraction(0.0f)
{
}

PhCollidedPoly::PhCollidedPoly(PhCollidedPolyList* l) : PhCollidedPoly()
{
    if (l)
        SetPolyList(l);
}

PhCollidedPoly::PhCollidedPoly(const PhCollidedPoly& o) : PhCollidedPoly()
{
    CopyData(o);
}

PhCollidedPoly::~PhCollidedPoly()
{
    Unlink();
}

void PhCollidedPoly::CopyData(const PhCollidedPoly& o)
{
    polygon = o.polygon;
    corner = o.corner;
    edge1 = o.edge1;
    edge2 = o.edge2;
    areaNormal = o.areaNormal;
    normal = o.normal;
    meshDir1 = o.meshDir1;
    meshDir2 = o.meshDir2;
    pushDir = o.pushDir;
    contact = o.contact;
    touched = o.touched;
    freeFraction = o.freeFraction;
}

PhCollidedPoly& PhCollidedPoly::operator=(const PhCollidedPoly& o)
{
    if (this != &o)
        CopyData(o);
    return *this;
}

void PhCollidedPoly::SetPolyList(PhCollidedPolyList* l)
{
    Unlink();
    if (!l)
        return;
    list = l;
    prev = nullptr;
    next = l->head;
    if (l->head)
        l->head->prev = this;
    l->head = this;
    ++l->count;
}

void PhCollidedPoly::Unlink()
{
    if (!list)
        return;
    // Without a prev this entry is the head, so the list's head moves on instead.
    if (prev)
        prev->next = next;
    else
        list->head = next;
    if (next)
        next->prev = prev;
    // Only count follows the removal; touchedCount and the summary values keep the last pass's
    // results.
    --list->count;
    // Summary pointers must not outlive the entry they name.
    if (list->deepestPoly == this)
        list->deepestPoly = nullptr;
    if (list->shallowestPoly == this)
        list->shallowestPoly = nullptr;
    list = nullptr;
    next = prev = nullptr;
}
