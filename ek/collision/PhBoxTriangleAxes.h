#pragma once
// The thirteen separating axes of an oriented box and a collected triangle,
// walked in the order the push-out and free-fraction passes take them:
// triangle normal, box axes, then box axis x triangle edge.
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhOBB.h"

#include <cmath>

namespace ph {

enum BoxTriangleAxisKind { AXIS_FACE, AXIS_BOX, AXIS_EDGE };

struct BoxTriangleAxis {
    BoxTriangleAxisKind kind;
    EkCoord3d axis;         // as it is: the area normal and edge axes are not unit
    float h;                // the box's half-width on the axis (with slack but on box axes)
    float lo, hi;           // the triangle's interval, relative to the box centre
    int k;                  // box axis (AXIS_BOX, AXIS_EDGE)
    int edge;               // 0 edge1, 1 edge2, 2 edge2 - edge1 (AXIS_EDGE)
    int loCorner, hiCorner; // triangle corners at lo and hi (AXIS_BOX)
};

// Calls visit(const BoxTriangleAxis&) for every axis on which the two
// overlap; returns false at the first that separates them (not visited).
template <class Visit> bool ForBoxTriangleAxes(const PhOBB& box, const PhCollidedPoly& e, Visit visit)
{
    const float slack = 1e-6f;
    const EkCoord3d u[3] = {box.axes.row0, box.axes.row1, box.axes.row2};
    const float ext[3] = {box.extents.x, box.extents.y, box.extents.z};
    const EkCoord3d& A = e.areaNormal;
    const EkCoord3d edges[3] = {e.edge1, e.edge2, e.edge2 - e.edge1};
    const EkCoord3d w = e.corner - box.centre;

    BoxTriangleAxis a;
    a.kind = AXIS_FACE;
    a.axis = A;
    a.h = ext[0] * std::fabs(A.Dot(u[0])) + ext[1] * std::fabs(A.Dot(u[1])) + ext[2] * std::fabs(A.Dot(u[2])) +
          slack;
    a.lo = a.hi = A.Dot(w);
    a.k = a.edge = a.loCorner = a.hiCorner = 0;
    if (a.lo > a.h || a.hi < -a.h)
        return false;
    visit(a);

    a.kind = AXIS_BOX;
    for (int k = 0; k < 3; ++k) {
        const float p0 = u[k].Dot(w);
        const float p[3] = {p0, p0 + u[k].Dot(edges[0]), p0 + u[k].Dot(edges[1])};
        a.axis = u[k];
        a.h = ext[k];
        a.k = k;
        a.lo = a.hi = p[0];
        a.loCorner = a.hiCorner = 0;
        for (int i = 1; i < 3; ++i) {
            if (p[i] < a.lo) {
                a.lo = p[i];
                a.loCorner = i;
            }
            if (p[i] > a.hi) {
                a.hi = p[i];
                a.hiCorner = i;
            }
        }
        if (a.lo > a.h || a.hi < -a.h)
            return false;
        visit(a);
    }

    a.kind = AXIS_EDGE;
    a.loCorner = a.hiCorner = 0;
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3, l = (k + 2) % 3;
        for (int n = 0; n < 3; ++n) {
            const EkCoord3d& edge = edges[n];
            a.axis = u[k].Cross(edge);
            a.h = ext[j] * std::fabs(edge.Dot(u[l])) + ext[l] * std::fabs(edge.Dot(u[j])) + slack;
            // Two corners coincide on this axis; the third is one area
            // normal's worth along u[k] away.
            const float q0 = a.axis.Dot(w);
            const float q1 = n == 0 ? q0 + u[k].Dot(A) : q0 - u[k].Dot(A);
            a.lo = std::fmin(q0, q1);
            a.hi = std::fmax(q0, q1);
            a.k = k;
            a.edge = n;
            if (a.lo > a.h || a.hi < -a.h)
                return false;
            visit(a);
        }
    }
    return true;
}

} // namespace ph
