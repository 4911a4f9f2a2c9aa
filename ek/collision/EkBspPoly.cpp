/*
 * Cuts triangles by planes while a BSP tree is built and copies them into tree nodes. Split leaves
 * the source poly untouched and returns new polys, which the caller owns until AddToList hands
 * them to a list. Pieces carry their own vertices but the source triangle's plane and edges, so
 * AddToNode stores the whole triangle however often it was cut.
 */
#include "ek/collision/EkBspPoly.h"

#include "ek/collision/EkBspNode.h"
#include "ek/collision/EkBspNodePoly.h"
#include "ek/collision/EkBspPolyList.h"

#include <cmath>
#include <vector>

namespace {
constexpr float kPlaneEpsilon = 1e-6f;
constexpr float kMinPieceArea = 0.0001f;

// Sums the triangles fanned out from v[0]: a unit square gives 0.5 + 0.5 = 1. Fewer than three
// vertices give 0.
float FanArea(const std::vector<EkCoord3d>& v)
{
    float sum = 0.0f;
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        EkCoord3d a = v[i] - v[0], b = v[i + 1] - v[0];
        sum += std::sqrt(a.Cross(b).LengthSq()) / 2.0f;
    }
    return sum;
}
} // namespace

EkBspPoly::EkBspPoly(int i, EkObjPolygon* poly, const EkCoord3d& p0, const EkCoord3d& p1, const EkCoord3d& p2)
    : next(nullptr), vertexCount(3), vertices(new EkCoord3d[3]{p0, p1, p2}), polygon(poly), index(i), point(p0),
      edge1(p1 - p0), edge2(p2 - p1)
{
    // The winding decides which side is the front: corners (0,0,0), (1,0,0), (1,1,0) give the
    // normal (0,0,1).
    normal = edge1.Cross(edge2);
    float sq = normal.LengthSq();
    // A triangle without area keeps a zero normal; trees leave it out.
    if (sq != 1.0f && sq > 0.0f)
        normal.Normalize();
}

EkBspPoly::EkBspPoly(const EkBspPoly& s, const EkCoord3d* verts, int count)
    : next(nullptr), vertexCount(count), vertices(new EkCoord3d[size_t(count)]), polygon(s.polygon), index(s.index),
      normal(s.normal), point(s.point), edge1(s.edge1), edge2(s.edge2)
{
    for (int i = 0; i < count; ++i)
        vertices[i] = verts[i];
}

EkBspPoly::~EkBspPoly()
{
    delete[] vertices;
}

void EkBspPoly::AddToList(EkBspPolyList* list)
{
    next = list->first;
    list->first = this;
    ++list->count;
}

void EkBspPoly::AddToNode(EkBspNode* node)
{
    EkBspNodePoly* p = new EkBspNodePoly;
    p->corner = point;
    p->edge1 = edge1;
    p->edge2 = edge2;
    p->normal = normal;
    p->polygon = polygon;
    p->index = index;
    // The second factor is V2 - V0; since edge1 x edge1 is zero, the result equals edge1 x edge2.
    p->areaNormal = edge1.Cross(edge1 + edge2);
    p->next = node->polys;
    node->polys = p;
}

bool EkBspPoly::Split(const EkCoord3d& planeNormal, const EkCoord3d& planePoint, EkBspPoly*& back,
                      EkBspPoly*& front)
{
    back = nullptr;
    front = nullptr;
    std::vector<float> d(static_cast<size_t>(vertexCount));
    bool inPlane = true, anyBehind = false, anyFront = false;
    for (int i = 0; i < vertexCount; ++i) {
        d[size_t(i)] = (vertices[i] - planePoint).Dot(planeNormal);
        if (!(std::fabs(d[size_t(i)]) < kPlaneEpsilon))
            inPlane = false;
        // A vertex exactly on the plane counts as front, so a poly that only touches the plane
        // from the front is not cut.
        if (d[size_t(i)] < 0.0f)
            anyBehind = true;
        else
            anyFront = true;
    }
    if (inPlane)
        return false;
    if (!anyBehind) {
        front = new EkBspPoly(*this, vertices, vertexCount);
        return true;
    }
    if (!anyFront) {
        back = new EkBspPoly(*this, vertices, vertexCount);
        return true;
    }

    std::vector<EkCoord3d> backPiece, frontPiece;
    for (int i = 0; i < vertexCount; ++i) {
        int j = (i + 1) % vertexCount;
        const EkCoord3d& v = vertices[i];
        const EkCoord3d& w = vertices[j];
        float dv = d[size_t(i)], dw = d[size_t(j)];
        if (dv >= 0.0f)
            frontPiece.push_back(v);
        else
            backPiece.push_back(v);
        if ((dv >= 0.0f) != (dw >= 0.0f)) {
            // Distances of -1 and 3 give 1 / 4, a point a quarter of the way from v to w. The two
            // signs differ here, so the divisor is never zero. The point joins both pieces, which
            // keeps their shared edge the same.
            EkCoord3d cross = v + (w - v) * (-dv / (dw - dv));
            frontPiece.push_back(cross);
            backPiece.push_back(cross);
        }
    }
    // Pieces with an area under kMinPieceArea are dropped, so the caller must test both pointers
    // even when the result is true.
    if (FanArea(backPiece) >= kMinPieceArea)
        back = new EkBspPoly(*this, backPiece.data(), int(backPiece.size()));
    if (FanArea(frontPiece) >= kMinPieceArea)
        front = new EkBspPoly(*this, frontPiece.data(), int(frontPiece.size()));
    return true;
}
