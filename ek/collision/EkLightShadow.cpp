// The shadow test of light baking: a segment from the light to a corner,
// through the portals between their rooms.
#include "ek/collision/PhLine.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkObject.h"

bool EkLight::CornerVisible(const EkCoord3d& corner, EkObject* object, bool noPortals)
{
    const EkCoord3d from = relation.pos;
    const EkCoord3d d = corner - from;
    if (!(d.LengthSq() < range * range))
        return false;
    if (!noPortals && object->room != room) {
        PhLine probe;
        probe.start = from;
        probe.end = corner;
        probe.room = room;
        if (probe.GetPortalBspCollision() != object->room)
            return false;
    }
    PhLine ray;
    ray.start = from;
    ray.end = corner;
    ray.room = room;
    ray.testStatic = true;
    ray.testDynamic = true;
    ray.followPortals = !noPortals;
    ray.testBackfaces = noPortals;
    if (!ray.GetBspCollision())
        return true;
    // A corner on the blocking surface itself is lit.
    const EkCoord3d beyond = d * (1.0f - ray.t);
    return beyond.LengthSq() < 0.010000001f;
}
