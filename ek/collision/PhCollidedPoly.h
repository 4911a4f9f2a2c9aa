#pragma once
#include "ek/scene/math/EkCoord3d.h"

class EkObjPolygon;
class PhCollidedPolyList;

// One triangle touched by a sphere or box query, in world coordinates, with
// the push-out results of the passes that ran over it. `normal` is the
// outward face normal: opposite to edge1 x edge2.
class PhCollidedPoly {
public:
    PhCollidedPoly* next;
    PhCollidedPoly* prev;
    PhCollidedPolyList* list; // NULL while in no list
    EkObjPolygon* polygon;    // may be NULL
    EkCoord3d corner;
    EkCoord3d edge1;          // second corner - first
    EkCoord3d edge2;          // third corner - first
    EkCoord3d areaNormal;     // edge1 x edge2
    EkCoord3d normal;         // unit, opposite to areaNormal
    EkCoord3d meshDir1;       // physics meshes only
    EkCoord3d meshDir2;
    EkCoord3d pushDir;
    EkCoord3d contact;
    bool touched;
    float freeFraction;

    PhCollidedPoly();
    // Linked in front of the list.
    explicit PhCollidedPoly(PhCollidedPolyList* l);
    // Copies the data fields; the copy is in no list.
    PhCollidedPoly(const PhCollidedPoly& o);
    virtual ~PhCollidedPoly();

    // Every field but the links; the target stays where it is linked.
    PhCollidedPoly& operator=(const PhCollidedPoly& o);
    // Leaves its list and joins the front of l (l not NULL).
    void SetPolyList(PhCollidedPolyList* l);
    PhCollidedPoly* GetNext() { return next; }

protected:
    void Unlink();

private:
    void CopyData(const PhCollidedPoly& o);
};
