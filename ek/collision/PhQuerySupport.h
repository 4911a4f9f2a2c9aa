#pragma once
// Procedures the sphere and box searches share: the room walk over the
// worklist, the pass over the objects' dynamic BSPs, and the portal rule
// that decides what a touched triangle means.
#include "ek/collision/EkBspNodePoly.h"
#include "ek/collision/PhCollidedRoom.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/math/EkSRT.h"

class PhCollidedPolyList;

namespace ph {

// Worklist walk from the start room: the most recently found room is
// searched next. searchRoom(room) searches one room's trees and may push
// further rooms in front of `rooms`. The worklist is deleted at the end.
template <class SearchRoom> void WalkRooms(PhCollidedRoom*& rooms, EkRoom* start, SearchRoom searchRoom)
{
    new PhCollidedRoom(start, rooms);
    while (PhCollidedRoom* r = rooms->GetUnprocessedRoom()) {
        r->processed = true;
        searchRoom(r->room);
    }
    delete rooms;
    rooms = nullptr;
}

// The objects of the room with an enabled dynamic BSP whose bounding sphere
// reaches (centre, radius): searchObject(object) after the object's world
// transform is brought up to date. `current` names the object being
// searched and is NULL afterwards.
// The walk takes the room's list of objects with a dynamic BSP: the list
// of all its objects also holds every shot's and particle's model, and a
// query per shot over all of them costs the square of their number.
// Portals and backdrops are left out as before.
template <class SearchObject>
void ForDynamicObjects(EkRoom* room, const EkCoord3d& centre, float radius, EkObject*& current,
                       SearchObject searchObject)
{
    for (EkObject* o = room->dynamicObjects; o; o = o->nextDynamic) {
        current = o;
        if (!o->GetDynamicBsp() || o->room != room || !o->mesh)
            continue;
        const EK_MESHTYPE type = o->mesh->GetType();
        if (type == EK_MESH_PORTAL || type == EK_MESH_BACKDROP)
            continue;
        o->GetWorldRelation();
        float reach = o->GetCurrentRadius() + radius;
        if (reach * reach < (centre - o->world.pos).LengthSq())
            continue;
        searchObject(o);
    }
    current = nullptr;
}

// A touched node triangle: ignored, the room behind an open portal queued,
// or collected into the list (in world space when srt is set; never
// without a list). True when collected.
bool ApplyPortalRule(const EkBspNodePoly& np, PhCollidedPolyList* list, PhCollidedRoom*& rooms, EkObject* object,
                     const EkSRT* srt, bool portalsOpen, bool followPortals);

} // namespace ph
