#pragma once
#include "ek/scene/math/EkCoord3d.h"

class EkObjPolygon;

// A triangle stored in a BSP node, as the queries read it. Corners are
// V0 = corner, V1 = V0 + edge1, V2 = V1 + edge2. Deleting a record deletes
// the rest of its chain.
class EkBspNodePoly {
public:
    EkBspNodePoly* next;
    EkCoord3d areaNormal; // edge1 x edge2, not normalised
    EkCoord3d normal;     // unit: normalize((V1 - V0) x (V2 - V1))
    EkCoord3d corner;
    EkCoord3d edge1;      // V1 - V0
    EkCoord3d edge2;      // V2 - V1
    EkObjPolygon* polygon; // static and portal BSPs
    int index;             // mesh polygon index (dynamic BSPs), or -1

    EkBspNodePoly() : next(nullptr), polygon(nullptr), index(-1) {}
    virtual ~EkBspNodePoly();
    EkBspNodePoly(const EkBspNodePoly&) = delete;
    EkBspNodePoly& operator=(const EkBspNodePoly&) = delete;
};
