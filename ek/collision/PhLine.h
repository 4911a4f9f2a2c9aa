#pragma once
#include "ek/scene/math/EkCoord3d.h"

class EkBspNode;
class EkObjPolygon;
class EkObject;
class EkRoom;
class EkSRT;

// Segment query: line of sight, bullets, probes and the room tracking of
// moving points. A plain record: the caller fills start, end, room and the
// switches and reads the results. Hit point: start + t * (end - start).
class PhLine {
public:
    EkCoord3d dir;        // working: end - start in the frame being searched
    EkSRT* srt;           // working: the object being searched, else NULL
    EkObject* object;     // working
    EkCoord3d start;
    EkCoord3d end;
    EkRoom* room;         // contains start
    bool followPortals;
    bool testDynamic;
    bool testStatic;
    bool testBackfaces;
    float t;              // FLT_MAX when nothing was hit
    float tExit;          // box and sphere tests only
    EkCoord3d normal;     // world normal of the hit node's plane
    EkObjPolygon* polygon;
    bool backHit;

    // Portals crossed by one query at most: a loop of open portals (two
    // rooms facing each other, or bad data) must not recurse forever.
    static const int kMaxPortalDepth = 64;

    PhLine();
    PhLine(const PhLine&) = default;
    PhLine& operator=(const PhLine&) = default;

    // The nearest hit over the static and dynamic trees, continued through
    // open ordinary portals.
    bool GetBspCollision();
    // The room the segment ends in after the open portals it crosses;
    // NULL only without a room.
    EkRoom* GetPortalBspCollision();

    // True when no point of the segment start .. start + dir (lengthSq its
    // squared length) comes within the sphere (centre, radius) and a
    // hundredth of the radius more: no object inside that sphere can be hit.
    static bool SegmentMissesSphere(const EkCoord3d& start, const EkCoord3d& dir, float lengthSq,
                                    const EkCoord3d& centre, float radius);
    // What that test spares beyond the radius: its share, and a little more
    // for an object of no size.
    static constexpr float kSphereSpare = 1.01f;
    static constexpr float kSphereSpareAbs = 1e-4f;

protected:
    bool TraceBspNode(EkBspNode* node, float tMin, float tMax);

private:
    bool GetBspCollision(int depth);
    EkRoom* GetPortalBspCollision(int depth);
};
