#pragma once
#include "ek/render/clip/EkPolyVertex.h"

// Splits triangle (a, b, c) at one plane, given which corners lie outside,
// keeping the winding. cut(outside, inside, out) makes the crossing point of
// a side, always measured from its outside end so that two triangles sharing
// a side get the same point; emit(p, q, r) receives each inside piece.
template <class V, class Cut, class Emit>
inline void EkSplitTriangle(V& a, V& b, V& c, bool outA, bool outB, bool outC, Cut&& cut, Emit&& emit)
{
    const int mask = (outA ? 1 : 0) | (outB ? 2 : 0) | (outC ? 4 : 0);
    if (mask == 0) {
        emit(a, b, c);
        return;
    }
    if (mask == 7)
        return;
    V ab, bc, ca;
    if (outA != outB)
        outA ? cut(a, b, ab) : cut(b, a, ab);
    if (outB != outC)
        outB ? cut(b, c, bc) : cut(c, b, bc);
    if (outC != outA)
        outC ? cut(c, a, ca) : cut(a, c, ca);
    switch (mask) {
    case 1: // only a outside
        emit(ab, b, c);
        emit(ab, c, ca);
        break;
    case 2: // only b outside
        emit(a, ab, bc);
        emit(c, a, bc);
        break;
    case 4: // only c outside
        emit(b, bc, ca);
        emit(a, b, ca);
        break;
    case 6: // only a inside
        emit(a, ab, ca);
        break;
    case 5: // only b inside
        emit(ab, b, bc);
        break;
    default: // 3: only c inside
        emit(c, ca, bc);
        break;
    }
}

// The crossing point at t from outside to inside of a projected side: every
// position (camera space and screen x, y, depth and w) and attribute
// interpolated; the point counts as projected.
inline void EkScreenCrossing(const EkPolyVertex& outside, const EkPolyVertex& inside, EkPolyVertex& out, float t)
{
    out.x = outside.x + (inside.x - outside.x) * t;
    out.y = outside.y + (inside.y - outside.y) * t;
    out.z = outside.z + (inside.z - outside.z) * t;
    out.gt.ClipFrom(outside.gt, inside.gt, t);
    out.gt.x = outside.gt.x + (inside.gt.x - outside.gt.x) * t;
    out.gt.y = outside.gt.y + (inside.gt.y - outside.gt.y) * t;
    out.gt.w = outside.gt.w + (inside.gt.w - outside.gt.w) * t;
    out.gt.z = outside.gt.z + (inside.gt.z - outside.gt.z) * t;
    out.gt.tex2 = outside.gt.tex2;
    out.gt.flag5 = 0;
    out.gt.depthDone = 1;
}
