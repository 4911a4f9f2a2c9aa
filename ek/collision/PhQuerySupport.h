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

#include <cassert>
#include <cstdint>
#include <cstring>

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
// The walk takes the room's packed spheres of the objects with a dynamic
// BSP (the list of all its objects also holds every shot's and particle's
// model, and a query per shot over all of them costs the square of their
// number), newest first as the room's record keeps them. A current sphere
// is that of a world already known, so only the objects it reaches are
// touched (the mesh's radius is fixed once it is built); a stale one is
// brought up to date from its object first.
// Portals and backdrops are left out as before.
inline bool SearchesDynamicBsp(const EkObject& o, const EkRoom* room)
{
    if (!o.dynamicBspEnabled || !o.dynamicBsp || o.room != room || !o.mesh)
        return false;
    const EK_MESHTYPE type = o.mesh->GetType();
    return type != EK_MESH_PORTAL && type != EK_MESH_BACKDROP;
}

template <class SearchObject>
void ForDynamicObjects(EkRoom* room, const EkCoord3d& centre, float radius, EkObject*& current,
                       SearchObject searchObject)
{
    EkDynamicSpheres& spheres = room->dynamicSpheres;
    // Each block of slots is screened in one pass first; a slot screened
    // out is a current sphere that does not reach, which the test below
    // would pass over too. Should a sphere turn stale meanwhile (the search
    // may mark spheres stale, never add or remove one), the screen no
    // longer stands and every slot left is looked at.
    const uint32_t marks = spheres.StaleMarks();
    bool screened = true;
    // Eight flags read as one word: a run of eight screened out is passed
    // over at once.
    uint8_t keep[EkDynamicSpheres::kBlock];
    for (int top = spheres.SlotCount() - 1; top >= 0; top -= EkDynamicSpheres::kBlock) {
        const int first = top >= EkDynamicSpheres::kBlock ? top - EkDynamicSpheres::kBlock + 1 : 0;
        if (screened)
            spheres.Screen(first, top - first + 1, centre, radius, keep);
        for (int i = top; i >= first; --i) {
            if (screened) {
                // keep[k] stands for slot first + k.
                if (i - 7 >= first) {
                    uint64_t run;
                    std::memcpy(&run, keep + (i - first - 7), sizeof run);
                    if (run == 0) {
                        i -= 7;
                        continue;
                    }
                }
                if (!keep[i - first])
                    continue;
            }
            EkObject* o = spheres.ObjectAt(i);
            if (!o)
                continue; // the gap an object left
            const bool wasCurrent = spheres.IsCurrent(i);
            if (wasCurrent && !spheres.Reaches(i, centre, radius))
                continue;
            if (!SearchesDynamicBsp(*o, room))
                continue;
            // The test the spheres stand in front of, on the object itself:
            // it brings a stale world up to date (a current one is left
            // alone).
            o->GetWorldRelation();
            const float reach = o->GetCurrentRadius() + radius;
            if (!wasCurrent)
                spheres.Capture(i);
            if (reach * reach < (centre - o->world.pos).LengthSq()) {
                screened = screened && spheres.StaleMarks() == marks;
                continue;
            }
            current = o;
            searchObject(o);
            assert(i < spheres.SlotCount() && spheres.ObjectAt(i) == o);
            screened = screened && spheres.StaleMarks() == marks;
        }
    }
    current = nullptr;
}

// A touched node triangle: ignored, the room behind an open portal queued,
// or collected into the list (in world space when srt is set; never
// without a list). True when collected.
bool ApplyPortalRule(const EkBspNodePoly& np, PhCollidedPolyList* list, PhCollidedRoom*& rooms, EkObject* object,
                     const EkSRT* srt, bool portalsOpen, bool followPortals);

} // namespace ph
