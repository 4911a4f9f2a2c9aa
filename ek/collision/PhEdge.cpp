/*
 * Joins two mesh points into an edge with precomputed projection values.
 */
#include "ek/collision/PhEdge.h"

#include "ek/scene/util/EkList.h"
#include "ek/collision/PhPoint.h"

#include <cmath>

PhEdge::PhEdge() : first(nullptr), second(nullptr), invLength(0.0f), active(0), next(nullptr) {}

PhEdge::~PhEdge()
{
    EkDeleteChain(next);
}

void PhEdge::Set(PhPoint* a, PhPoint* b)
{
    first = a;
    second = b;
    EkCoord3d e = b->pos - a->pos;
    float lsq = e.LengthSq();
    if (lsq > 0.0f) {
        // For an edge (2, 0, 0) this is (0.5, 0, 0), so a point at x = 1 projects to 0.5.
        scaledDir = e * (1.0f / lsq);
        invLength = 1.0f / std::sqrt(lsq);
    } else {
        scaledDir = EkCoord3d();
        invLength = 0.0f;
    }
}

bool PhEdge::Joins(const PhPoint* a, const PhPoint* b) const
{
    // Either order matches, so triangles running along an edge in opposite senses share it.
    return (first == a && second == b) || (first == b && second == a);
}
