#pragma once
#include "ek/collision/PhVolumeQuery.h"

class EkBspNode;
class PhLine;
class PhOBB;

// Sphere query: collects every BSP triangle the sphere touches, in the
// room's static BSPs, the dynamic BSPs of its objects and every room reached
// through open portals it touches. Triangles count from both sides. The
// caller fills centre, radius and room and reads GetPolyList.
class PhSphere : public PhVolumeQuery {
public:
    float radius;

    PhSphere();
    // Never shares lists: copies geometry, room and switches only.
    PhSphere(const PhSphere& o);
    PhSphere& operator=(const PhSphere& o);

    bool GetBspCollision();
    // The same walk over the rooms' portal BSPs only.
    bool GetPortalBspCollision();
    // Does the sphere touch triangle (a, b, c) whose plane has unit normal n.
    bool GetCollision(const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c, const EkCoord3d& n);
    // First crossing of the segment into the sphere: line.t.
    bool GetCollision(PhLine& line);
    // May the sphere's surface meet the box's surface.
    bool GetCollision(PhOBB& box);
    // Sphere moving by `move` against the box: true when they overlap, with
    // freeFraction and freeNormal (towards the box).
    bool GetCollisionAndFree(PhOBB& box, const EkCoord3d& move);

protected:
    bool TraceBspNode(EkBspNode* node);

private:
    bool Search(bool portalTrees);
};
