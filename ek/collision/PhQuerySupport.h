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

// The walk for a query already set up on the room's record (a segment's,
// whose sphere is its middle and half its length): the objects whose
// sphere reaches the query's sphere, its candidates read as the query
// says.
template <class SearchObject>
void ForDynamicObjects(EkRoom* room, const EkDynamicSpheres::Query& query, EkObject*& current,
                       SearchObject searchObject)
{
    EkDynamicSpheres& spheres = room->dynamicSpheres;
    const EkCoord3d& centre = query.centre;
    const float radius = query.radius;
    // The record names the slots worth a look (the stale spheres and the
    // ones filed near the query), newest first by reading the bits from
    // the top; a slot left out is a current sphere that does not reach,
    // which the test below would pass over too. Should a sphere turn stale
    // meanwhile (the search may mark spheres stale, never add or remove
    // one), the candidates no longer stand and every slot left is looked
    // at.
    const uint32_t marks = spheres.StaleMarks();
    bool screened = true;
    for (int w = spheres.WordCount() - 1; w >= 0; --w) {
        uint64_t bits = screened ? spheres.Candidates(query, w) : spheres.Slots(w);
        while (bits) {
            const int b = 63 - __builtin_clzll(bits);
            bits &= ~(uint64_t(1) << b);
            const int i = w * EkDynamicSpheres::kBlock + b;
            EkObject* o = spheres.ObjectAt(i);
            if (!o)
                continue; // the gap an object left
            float reach;
            if (spheres.IsCurrent(i)) {
                if (!spheres.Reaches(i, centre, radius) || !SearchesDynamicBsp(*o, room))
                    continue;
                o->GetWorldRelation(); // known: left alone
                reach = o->GetCurrentRadius() + radius;
            } else {
                // Brought up to date even when it is not searched now (its
                // tree switched off for a moment, as a vehicle does around
                // its own tests): a sphere left stale would be looked at by
                // every query until it is searched again.
                o->GetWorldRelation();
                reach = o->GetCurrentRadius() + radius;
                spheres.Capture(i);
                if (!SearchesDynamicBsp(*o, room)) {
                    if (screened && spheres.StaleMarks() != marks) {
                        screened = false;
                        bits = spheres.Slots(w) & ((uint64_t(1) << b) - 1);
                    }
                    continue;
                }
            }
            if (!(reach * reach < (centre - o->world.pos).LengthSq())) {
                current = o;
                searchObject(o);
                assert(i < spheres.SlotCount() && spheres.ObjectAt(i) == o);
            }
            if (screened && spheres.StaleMarks() != marks) {
                screened = false;
                bits = spheres.Slots(w) & ((uint64_t(1) << b) - 1);
            }
        }
    }
    current = nullptr;
}

// The walk for the sphere (centre, radius).
template <class SearchObject>
void ForDynamicObjects(EkRoom* room, const EkCoord3d& centre, float radius, EkObject*& current,
                       SearchObject searchObject)
{
    EkDynamicSpheres::Query query;
    room->dynamicSpheres.Prepare(centre, radius, query);
    ForDynamicObjects(room, query, current, searchObject);
}

// A touched node triangle: ignored, the room behind an open portal queued,
// or collected into the list (in world space when srt is set; never
// without a list). True when collected.
bool ApplyPortalRule(const EkBspNodePoly& np, PhCollidedPolyList* list, PhCollidedRoom*& rooms, EkObject* object,
                     const EkSRT* srt, bool portalsOpen, bool followPortals);

} // namespace ph
