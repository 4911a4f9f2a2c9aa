#pragma once
#include "ek/scene/math/EkCoord3d.h"

class EkBspNode;
class EkBspPolyList;
class EkObjPolygon;

// Working record of BSP construction: a triangle, or a piece of one cut by
// splitting. Pieces keep the source triangle's plane and edges, so every
// node that receives a piece stores the whole source triangle.
class EkBspPoly {
public:
    EkBspPoly* next;
    int vertexCount;
    EkCoord3d* vertices; // owned
    EkObjPolygon* polygon;
    int index;
    EkCoord3d normal;    // unit
    EkCoord3d point;     // V0 of the source triangle
    EkCoord3d edge1;     // V1 - V0
    EkCoord3d edge2;     // V2 - V1

    EkBspPoly(int index, EkObjPolygon* polygon, const EkCoord3d& p0, const EkCoord3d& p1, const EkCoord3d& p2);
    virtual ~EkBspPoly();
    EkBspPoly(const EkBspPoly&) = delete;
    EkBspPoly& operator=(const EkBspPoly&) = delete;

    // At the head of the list.
    void AddToList(EkBspPolyList* list);
    // Stores the source triangle in the node.
    void AddToNode(EkBspNode* node);
    // False for a poly lying in the plane; otherwise true with the parts
    // behind and in front (either may be NULL).
    bool Split(const EkCoord3d& planeNormal, const EkCoord3d& planePoint, EkBspPoly*& back, EkBspPoly*& front);
    // Signed distance of v from this poly's plane.
    float Distance(const EkCoord3d& v) const { return (v - point).Dot(normal); }

private:
    EkBspPoly(const EkBspPoly& source, const EkCoord3d* verts, int count);
};
