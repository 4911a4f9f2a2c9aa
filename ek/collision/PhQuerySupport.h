#pragma once
// Procedures the sphere and box searches share: the room walk over the
// worklist, the pass over the objects' dynamic BSPs, and the portal rule
// that decides what a touched triangle means.
#include "ek/collision/EkBspNodePoly.h"
#include "ek/collision/PhCollidedRoom.h"
#include "ek/scene/EkObject.h"
#include "ek/scene/EkRoom.h"
#include "ek/scene/EkSRT.h"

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
template <class SearchObject>
void ForDynamicObjects(EkRoom* room, const EkCoord3d& centre, float radius, EkObject*& current,
                       SearchObject searchObject)
{
    for (EkObject* o = room->objects; o; o = o->nextInRoom) {
        current = o;
        if (!o->GetDynamicBsp())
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
// or collected into the list (in world space when srt is set). True when
// collected.
bool ApplyPortalRule(const EkBspNodePoly& np, PhCollidedPolyList* list, PhCollidedRoom*& rooms, EkObject* object,
                     const EkSRT* srt, bool portalsOpen, bool followPortals);

} // namespace ph
