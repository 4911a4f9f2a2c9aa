#pragma once
#include "ek/scene/math/EkCoord3d.h"

class EkBspNodePoly;

// A splitting plane with the triangles lying in it. Deleting a node deletes
// both subtrees and its triangles.
class EkBspNode {
public:
    EkBspNode* back;  // behind the plane (negative side)
    EkBspNode* front; // in front of it
    EkCoord3d normal; // unit
    EkCoord3d point;  // first corner of the triangle that chose the plane
    EkBspNodePoly* polys;

    EkBspNode() : back(nullptr), front(nullptr), polys(nullptr) {}
    virtual ~EkBspNode();
    EkBspNode(const EkBspNode&) = delete;
    EkBspNode& operator=(const EkBspNode&) = delete;
};
