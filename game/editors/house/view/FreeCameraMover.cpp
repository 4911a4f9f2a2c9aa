/*
 * Moves a camera sphere through the house while keeping it off surfaces and over ground. Move cuts
 * the path into short steps; each step finds the room it enters, PushOut clears the sphere of what
 * it touches, and OnGround accepts the place or sends it back to the last good one. The m_viewable
 * callback decides which doorways are open, both for the change of room and for the collisions.
 */
#include "editors/house/view/FreeCameraMover.h"
#include "ek/collision/PhPushOut.h"

#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhLine.h"
#include "ek/collision/PhSphere.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "voengine/core/types/VoSurface.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
bool SeeThrough(EkObjPolygon* polygon)
{
    const int kind = VoSurfaceOf(polygon);
    return kind == kSurfaceWater || kind == kSurfaceHeightLimit;
}

// Drops the entries the camera passes: see-through materials and open
// doorways into rooms it may enter.
void DropPassable(PhCollidedPolyList* list, const std::function<bool(EkRoom*)>& viewable)
{
    for (PhCollidedPoly* c = list->head; c;) {
        // Read before the entry may be deleted, since c can't be followed afterwards.
        PhCollidedPoly* next = c->next;
        EkObjPolygon* polygon = c->polygon;
        const bool doorway = polygon && polygon->GetPortalType() == EK_PORTAL_NORMAL && polygon->GetPortalRoom() &&
                             viewable(polygon->GetPortalRoom());
        if (SeeThrough(polygon) || doorway)
            delete c;
        c = next;
    }
}
} // namespace

bool FreeCameraMover::PushOut(EkCoord3d& p, EkRoom* room) const
{
    PhSphere sphere;
    sphere.centre = p;
    sphere.radius = kRadius;
    sphere.room = room;
    sphere.testDynamic = false;
    sphere.followPortals = false;
    sphere.portalsOpen = false;
    if (!sphere.GetBspCollision() || !sphere.GetPolyList())
        return false;
    PhCollidedPolyList* list = sphere.GetPolyList();
    // Must come before the push, or water and open doorways would hold the camera back like walls.
    DropPassable(list, m_viewable);
    const bool pushed = PhPushOut(*list, sphere) > 0;
    p = sphere.centre;
    return pushed;
}

bool FreeCameraMover::OnGround(const EkCoord3d& p, EkRoom* room) const
{
    PhLine probe;
    probe.start = p;
    probe.end = p - EkCoord3d(0.0f, kFloorProbe, 0.0f);
    probe.room = room;
    probe.followPortals = false;
    probe.testDynamic = false;
    probe.testBackfaces = true;
    if (probe.GetBspCollision() && !probe.backHit)
        return true;
    // A surface met from behind within the short probe rejects the place at once, without trying
    // the longer probe.
    if (probe.t != FLT_MAX && probe.backHit)
        return false;
    probe.end = p - EkCoord3d(0.0f, kDropProbe, 0.0f);
    return probe.GetBspCollision() && !probe.backHit;
}

FreeCameraMover::Result FreeCameraMover::Move(const EkCoord3d& start, EkRoom* room, const EkCoord3d& delta) const
{
    Result r;
    r.pos = start;
    r.room = room;
    EkCoord3d d = delta;
    const float lengthSq = d.LengthSq();
    // Written as a negated comparison so that a NaN length also returns without moving.
    if (!(lengthSq >= kMinMoveSq) || !room)
        return r;
    float length = std::sqrt(lengthSq);
    if (length > kMaxMove) {
        d *= kMaxMove / length;
        length = kMaxMove;
    }
    // A move of 1.2 gives s = 1/3 and three steps of 0.4; the longest move, 30, takes 75. A move
    // under 0.4 is one step.
    const float s = std::min(1.0f, kStep / length);
    EkCoord3d last = start;
    EkRoom* lastRoom = room;
    EkCoord3d p = start;
    // Steps t = s, 2s, ... up to 1, counted rather than summed.
    const int steps = int(1.0f / s + 1e-4f);
    for (int i = 1; i <= steps && !r.stopped; ++i) {
        ++r.steps;
        p = start + d * (float(i) * s);
        PhLine crossing;
        crossing.start = last;
        crossing.end = p;
        crossing.room = lastRoom;
        crossing.followPortals = false;
        crossing.testDynamic = false;
        EkRoom* into = crossing.GetPortalBspCollision();
        EkRoom* stepRoom = lastRoom;
        // A room the view may not enter leaves stepRoom unchanged, and PushOut then treats its
        // doorway as solid.
        if (into && into != lastRoom && m_viewable(into))
            stepRoom = into;
        if (PushOut(p, stepRoom))
            r.stopped = true;
        // Tested after the push, because the push may have moved p. Place and room go back
        // together, so that they keep matching.
        if (!OnGround(p, stepRoom)) {
            r.stopped = true;
            p = last;
            stepRoom = lastRoom;
        }
        last = p;
        lastRoom = stepRoom;
    }
    r.pos = last;
    r.room = lastRoom;
    return r;
}
