#pragma once
#include "ek/scene/math/EkCoord3d.h"

class EkBspNodePoly;
class EkObject;
class EkRoom;
class EkSRT;
class PhCollidedPolyList;
class PhCollidedRoom;

// What the sphere and box queries share: the result list and room worklist
// they own, the object whose dynamic BSP is being searched, the results of
// a sweep, the centre and its room, and the switches of the room walk. The
// caller fills the fields and reads the results directly.
class PhVolumeQuery {
public:
    PhCollidedPolyList* polyList; // owned; the last search's triangles
    PhCollidedRoom* rooms;        // owned; during a search only
    EkSRT* srt;                   // object being searched, else NULL
    EkObject* object;
    float freeFraction;
    EkCoord3d freeNormal;
    EkCoord3d centre;
    EkRoom* room;                 // contains the centre
    // Ordinary portal triangles are openings, handled by the portal rule,
    // rather than walls that are collected like any other triangle.
    bool portalsOpen;
    bool followPortals; // an open portal touched adds the room behind it
    bool testDynamic;   // search the dynamic BSPs of the rooms' objects

    PhVolumeQuery();
    virtual ~PhVolumeQuery();
    // Never shares lists: copies the centre, the room and the switches.
    PhVolumeQuery(const PhVolumeQuery& o);
    PhVolumeQuery& operator=(const PhVolumeQuery& o);

    PhCollidedPolyList* GetPolyList() { return polyList; }
    void ClearPolyList();

protected:
    // Drops the last search's list and worklist; without a room false,
    // otherwise a new empty list and no current object.
    bool BeginSearch();
    // The portal rule for a node triangle the query touches: ignored, the
    // room behind an open portal queued, or collected (in world space
    // inside an object). True when collected.
    bool Touch(const EkBspNodePoly& np);

    // While set, Touch only follows open portals and collects nothing.
    bool onlyPortals = false;
};
