#pragma once
#include "ek/scene/math/EkCoord3d.h"

class PhEdge;
class PhPoint;

// One triangle of a physics mesh with corners A, B, C. A point P of its
// plane has the coefficients b = (P - A) . bDir of B - A and
// c = (P - A) . cDir of C - A; it lies in the triangle when both are in
// [0, 1] and c <= 1 - b.
class PhPoly {
public:
    EkCoord3d normal; // normalize((B - A) x (C - A)); zero for a degenerate triangle
    EkCoord3d cDir;   // part of C - A perpendicular to B - A, over its squared length
    EkCoord3d bDir;   // part of B - A perpendicular to C - A, over its squared length
    PhEdge* edgeAB;
    PhEdge* edgeBC;
    PhEdge* edgeCA;
    PhPoint* a;
    PhPoint* b;
    PhPoint* c;
    PhPoly* next;

    PhPoly();
    // Deletes the rest of the list.
    virtual ~PhPoly();
    PhPoly(const PhPoly&) = delete;
    PhPoly& operator=(const PhPoly&) = delete;

    void Initialize(float ax, float ay, float az, float bx, float by, float bz, float cx, float cy, float cz);
    // A triangle without area has no plane: the face tests pass it over.
    bool IsDegenerate() const { return normal.LengthSq() == 0.0f; }
};
