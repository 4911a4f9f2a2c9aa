/*
 * Manages the lists and the set-up that the sphere and box queries share. The result list lasts
 * until the next search, an assignment, ClearPolyList or the destructor deletes it, so a caller
 * has to finish with it before reusing the query. During a search, Touch feeds that list and the
 * room worklist through the portal rule.
 */
#include "ek/collision/PhVolumeQuery.h"

#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhCollidedRoom.h"
#include "ek/collision/PhQuerySupport.h"

PhVolumeQuery::PhVolumeQuery()
    : polyList(nullptr), rooms(nullptr), srt(nullptr), object(nullptr), freeFraction(0.0f), room(nullptr),
      portalsOpen(true), followPortals(true), testDynamic(true)
{
}

// The default constructor runs first because the assignment deletes polyList and rooms, which must
// be null by then.
PhVolumeQuery::PhVolumeQuery(const PhVolumeQuery& o) : PhVolumeQuery()
{
    *this = o;
}

PhVolumeQuery::~PhVolumeQuery()
{
    ClearPolyList();
    delete rooms;
}

PhVolumeQuery& PhVolumeQuery::operator=(const PhVolumeQuery& o)
{
    // Without this test, assigning a query to itself would delete its own results.
    if (this == &o)
        return *this;
    ClearPolyList();
    delete rooms;
    rooms = nullptr;
    centre = o.centre;
    room = o.room;
    portalsOpen = o.portalsOpen;
    followPortals = o.followPortals;
    testDynamic = o.testDynamic;
    return *this;
}

void PhVolumeQuery::ClearPolyList()
{
    delete polyList;
    polyList = nullptr;
}

bool PhVolumeQuery::BeginSearch()
{
    ClearPolyList();
    delete rooms;
    rooms = nullptr;
    // The old list is already gone here, so without a room GetPolyList returns NULL and not the
    // previous search's triangles.
    if (!room)
        return false;
    polyList = new PhCollidedPolyList;
    object = nullptr;
    return true;
}

bool PhVolumeQuery::Touch(const EkBspNodePoly& np)
{
    // With a NULL list the rule still queues rooms behind open portals, but collects nothing and
    // returns false.
    return ph::ApplyPortalRule(np, onlyPortals ? nullptr : polyList, rooms, object, srt, portalsOpen, followPortals);
}
