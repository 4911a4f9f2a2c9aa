#pragma once
#include "ek/scene/math/EkCoord3d.h"

class PhPoint;

// An edge shared by the triangles of a physics mesh.
class PhEdge {
public:
    PhPoint* first;
    PhPoint* second;
    // (second - first) / |second - first|^2: (P - first) . scaledDir is the
    // parameter of P's projection on the edge. Zero for a zero-length edge.
    EkCoord3d scaledDir;
    float invLength; // 0 for a zero-length edge
    int active;      // working flag of the sphere query
    PhEdge* next;

    PhEdge();
    // Deletes the rest of the list.
    virtual ~PhEdge();
    PhEdge(const PhEdge&) = delete;
    PhEdge& operator=(const PhEdge&) = delete;

    // Joins the two points and computes the derived values.
    void Set(PhPoint* a, PhPoint* b);
    bool Joins(const PhPoint* a, const PhPoint* b) const;
};
