/*
 * Traces a ray through the house's rooms to find what the pointer is on. Click and Hover set up a
 * PhLine and hand it with a callback to Trace, which repeats the collision test past each surface
 * the callback declines and works out the room anew on the way. Doorway tests once and judges only
 * what the ray meets first. Nothing is kept between calls.
 */
#include "editors/house/view/PickTrace.h"

#include "ek/collision/PhLine.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/nodes/EkObject.h"
#include "voengine/core/types/VoSurface.h"

namespace {
bool SeeThrough(EkObjPolygon* polygon)
{
    const int kind = VoSurfaceOf(polygon);
    return kind == kSurfaceWater || kind == kSurfaceHeightLimit;
}

// The room the point `to` lies in, seen from `from` in `room`.
EkRoom* RoomOf(const EkCoord3d& from, const EkCoord3d& to, EkRoom* room)
{
    PhLine line;
    line.start = from;
    line.end = to;
    line.room = room;
    EkRoom* r = line.GetPortalBspCollision();
    return r ? r : room;
}

// Runs the trace pass by pass; `stop` looks at each hit and says whether it
// ends the trace.
template <typename Stop>
void Trace(PhLine line, Stop stop)
{
    const EkCoord3d end = line.end;
    // The limit ends a trace that keeps meeting declined surfaces; the caller's hit then stays
    // empty.
    for (int pass = 0; pass < PickTrace::kMaxPasses; ++pass) {
        if (!line.GetBspCollision() || line.t > 1.0f)
            return;
        if (stop(line))
            return;
        // t is a fraction of what is left of the ray, so the nudge shrinks as the trace advances:
        // with 1000 units left and t = 0.5 the next pass starts 501 units on. Without the nudge a
        // pass could meet the same surface again.
        const EkCoord3d next = line.start + (end - line.start) * (line.t + PickTrace::kNudge);
        // Needs the old start, so it must come before start is moved.
        line.room = RoomOf(line.start, next, line.room);
        line.start = next;
        line.end = end;
    }
}
} // namespace

PickTrace::Hit PickTrace::Click(const EkCoord3d& from, const EkCoord3d& to, EkRoom* room)
{
    Hit hit;
    PhLine line;
    line.start = from;
    line.end = to;
    line.room = room;
    Trace(line, [&](const PhLine& l) {
        EkObjPolygon* polygon = l.polygon;
        EkObject* owner = polygon ? polygon->owner : nullptr;
        if (!owner || SeeThrough(polygon))
            return false;
        hit.any = true;
        hit.id = owner->objectId;
        return true;
    });
    return hit;
}

PickTrace::Hit PickTrace::Hover(const EkCoord3d& from, const EkCoord3d& to, EkRoom* room, bool followPortals,
                                const std::function<bool(EkRoom*)>& viewable)
{
    Hit hit;
    PhLine line;
    line.start = from;
    line.end = to;
    line.room = room;
    line.followPortals = followPortals;
    Trace(line, [&](const PhLine& l) {
        EkObjPolygon* polygon = l.polygon;
        EkObject* owner = polygon ? polygon->owner : nullptr;
        if (!owner || SeeThrough(polygon))
            return false;
        if (polygon->GetPortalType() == EK_PORTAL_NORMAL) {
            EkRoom* behind = polygon->GetPortalRoom();
            // A refused portal is passed just as water is, and the trace goes on behind it.
            if (!behind || behind == l.room || !viewable(behind))
                return false;
            hit.any = true;
            hit.doorway = behind;
            return true;
        }
        hit.any = true;
        hit.id = owner->objectId;
        return true;
    });
    return hit;
}

EkRoom* PickTrace::Doorway(const EkCoord3d& from, const EkCoord3d& to, EkRoom* room)
{
    PhLine line;
    line.start = from;
    line.end = to;
    line.room = room;
    line.followPortals = false;
    // There is no second pass: a nearer polygon that is no open portal gives null, even a
    // see-through one.
    if (!line.GetBspCollision() || !line.polygon)
        return nullptr;
    EkObjPolygon* polygon = line.polygon;
    if (polygon->GetPortalType() != EK_PORTAL_NORMAL || !polygon->GetObjectVisible())
        return nullptr;
    EkRoom* behind = polygon->GetPortalRoom();
    return behind != room ? behind : nullptr;
}
