/*
 * Turns a set of screen triangles into one closed outline and clips later triangles and objects
 * against it. AddTri merges corners and counts how often each edge is used; Finish walks the edges
 * used once, stores a cutting line and an eye plane for each, and frees the building lists.
 * ProcessPoly then cuts by the outline's plane, if that test is on, and by one outline edge per
 * step, calling itself for the pieces. All triangles must be added before Finish, and the camera's
 * focal length and centre must be set by then.
 */
#include "ek/render/clip/EkClippingShape.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/render/draw/EkFaceNormal.h"
#include "ek/render/clip/EkPolySplit.h"
#include "ek/render/clip/EkPolyVertex.h"

#include <cmath>

EkClippingShape::~EkClippingShape()
{
    DeletePoints();
    DeleteVerticesAndEdges();
}

void EkClippingShape::DeletePoints()
{
    while (points) {
        EkCSPoint* p = points;
        points = p->next;
        delete p;
    }
    // The table points at the same points as the list, so the array alone is freed here. The count
    // must return to 0 because Finish counts up from it.
    delete[] pointTable;
    pointTable = nullptr;
    pointCount = 0;
}

void EkClippingShape::DeleteVerticesAndEdges()
{
    while (vertices) {
        EkCSVertex* v = vertices;
        vertices = v->next;
        delete v;
    }
    while (edges) {
        EkCSEdge* e = edges;
        edges = e->next;
        delete e;
    }
}

EkCSVertex* EkClippingShape::GetVertex(const EkCoord3d& p)
{
    // Edges are matched by vertex pointer, so corners of neighbouring triangles must resolve to
    // the same vertex. Corners 0.002 apart merge (0.000004 is below the limit); corners 0.01 apart
    // do not (0.0001).
    EkCSVertex* best = nullptr;
    float bestSq = 0.00001f;
    for (EkCSVertex* v = vertices; v; v = v->next) {
        const float dx = v->x - p.x, dy = v->y - p.y, dw = v->w - p.z;
        const float sq = dx * dx + dy * dy + dw * dw;
        if (sq < bestSq) {
            bestSq = sq;
            best = v;
        }
    }
    if (best)
        return best;
    EkCSVertex* v = new EkCSVertex;
    v->x = p.x;
    v->y = p.y;
    v->w = p.z;
    v->next = vertices;
    vertices = v;
    ++vertexCount;
    return v;
}

EkCSEdge* EkClippingShape::GetEdge(EkCSVertex* a, EkCSVertex* b)
{
    for (EkCSEdge* e = edges; e; e = e->next) {
        // The edge keeps the direction of its first user. Neighbours wound alike run along it in
        // opposite directions, so both orders have to match for the count to reach 2 and take the
        // edge off the outline.
        if ((e->A == a && e->B == b) || (e->A == b && e->B == a)) {
            ++e->useCount;
            return e;
        }
    }
    EkCSEdge* e = new EkCSEdge;
    e->A = a;
    e->B = b;
    e->useCount = 1;
    e->next = edges;
    edges = e;
    return e;
}

void EkClippingShape::AddTri(const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c)
{
    EkCSVertex* va = GetVertex(a);
    EkCSVertex* vb = GetVertex(b);
    EkCSVertex* vc = GetVertex(c);
    // With two corners merged, the other two sides would be the same edge counted twice, which
    // would wrongly look like an inner edge.
    if (va == vb || vb == vc || vc == va)
        return;
    GetEdge(va, vb);
    GetEdge(vb, vc);
    GetEdge(vc, va);
}

EkCSVertex* EkClippingShape::GetFirstVertex()
{
    for (EkCSEdge* e = edges; e; e = e->next)
        if (e->useCount < 2)
            return e->B;
    return nullptr;
}

EkCSVertex* EkClippingShape::GetNextVertex(EkCSVertex* v)
{
    // The walk goes from B to A, against the edges. AddPoint puts each point at the head, which
    // turns the order round again, so the finished list follows the triangles' own winding.
    for (EkCSEdge* e = edges; e; e = e->next)
        if (e->useCount <= 1 && e->B == v)
            return e->A;
    return nullptr;
}

void EkClippingShape::AddPoint(const EkCSVertex* v)
{
    EkCSPoint* p = new EkCSPoint;
    p->x = v->x;
    p->y = v->y;
    p->w = v->w;
    p->next = points;
    points = p;
}

EkCSPoint* EkClippingShape::PointOfStep(int step) const
{
    return step >= 1 && step <= pointCount ? pointTable[step - 1] : nullptr;
}

void EkClippingShape::Finish(const EkCoord3d& normal, const EkCoord3d& point)
{
    // Unit length makes portalNormal.Dot(p) - portalD a distance, which IsObjectVisible compares
    // with a radius.
    portalNormal = EkUnitLength(normal);
    portalD = portalNormal.Dot(point);

    DeletePoints();
    EkCSVertex* start = GetFirstVertex();
    bool closed = false;
    if (start) {
        AddPoint(start);
        EkCSVertex* v = start;
        // The vertex count bounds the walk, which could otherwise circle for ever in a loop that
        // does not contain the start.
        for (int i = 0; i <= vertexCount && !closed; ++i) {
            v = GetNextVertex(v);
            if (!v)
                break;
            AddPoint(v);
            // The start is added a second time when the walk closes, so a triangle gives four
            // points and three edges. The last point has no successor and owns no edge.
            closed = v == start;
        }
    }
    if (!closed) {
        DeletePoints();
        return;
    }
    DeleteVerticesAndEdges();

    for (EkCSPoint* p = points; p; p = p->next)
        ++pointCount;
    pointTable = new EkCSPoint*[size_t(pointCount)];
    int index = 0;
    const float f = camera->focal, cx = camera->centreX, cy = camera->centreY;
    for (EkCSPoint* p = points; p; p = p->next) {
        pointTable[index] = p;
        p->index = ++index;
        if (!p->next)
            break;
        const float dx = p->next->x - p->x, dy = p->next->y - p->y;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (!(len > 0.0f)) {
            // Two outline points on one pixel position: an edge of no length
            // cuts nothing (and must not divide by zero).
            p->a = p->b = p->c = 0.0f;
            p->eye[0] = p->eye[1] = p->eye[2] = 0.0f;
            continue;
        }
        // For an edge from (0, 0) to (20, 0) this gives a = 0, b = -1, c = 0: the point (5, -3)
        // has value 3 and is outside, (5, 4) has -4 and is inside.
        p->a = dy / len;
        p->b = -dx / len;
        p->c = p->x * dy / len - p->y * dx / len;
        // This is the edge's line with screen x and y replaced by centreX + focal * X / Z and
        // centreY - focal * Y / Z, multiplied through by Z. It keeps the sign of the line test for
        // points in front of the eye.
        const EkCoord3d eye = EkUnitLength(EkCoord3d(dy * f, dx * f, dx * (p->y - cy) - dy * (p->x - cx)));
        p->eye[0] = eye.x;
        p->eye[1] = eye.y;
        p->eye[2] = eye.z;
    }

    // Outline plane from the widest triangle of the fan at the first point.
    const EkCSPoint* p0 = points;
    const EkCSPoint* p1 = p0->next;
    const EkCoord3d origin(p0->x, p0->y, p0->w);
    const EkCoord3d e = EkCoord3d(p1->x, p1->y, p1->w) - origin;
    EkCoord3d best;
    // Starting below zero makes the first candidate count even when its cross product has no
    // length.
    float bestSq = -1.0f;
    for (const EkCSPoint* pk = p1->next; pk; pk = pk->next) {
        const EkCoord3d c = e.Cross(EkCoord3d(pk->x, pk->y, pk->w) - origin);
        const float sq = c.LengthSq();
        if (sq > bestSq) {
            bestSq = sq;
            best = c;
        }
    }
    outlineNormal = EkUnitLength(best);
    outlineD = outlineNormal.Dot(origin);

    float area = 0.0f;
    for (const EkCSPoint* pj = p1; pj->next; pj = pj->next) {
        // The sum is signed: (0, 0), (20, 0), (20, 20) gives 400, halved to 200, and is kept. The
        // same outline wound the other way gives -200 and is emptied, since its edges would take
        // the inside for the outside.
        const EkCSPoint* pn = pj->next;
        area += (pj->x - p0->x) * (pn->y - p0->y) - (pn->x - p0->x) * (pj->y - p0->y);
    }
    area *= 0.5f;
    if (!(area >= 100.0f))
        DeletePoints();
}

int EkClippingShape::IsPointVisible(const EkCoord3d& p)
{
    if (!points)
        return 0;
    for (const EkCSPoint* q = points; q->next; q = q->next)
        if (q->eye[0] * p.x + q->eye[1] * p.y + q->eye[2] * p.z > 0.0f)
            return 0;
    if (!planeTest)
        return 1;
    return portalNormal.Dot(p) - portalD >= 0.0f ? 1 : 0;
}

int EkClippingShape::IsObjectVisible(const EkCoord3d& c, float r)
{
    if (!points)
        return 0;
    for (const EkCSPoint* q = points; q->next; q = q->next)
        if (q->eye[0] * c.x + q->eye[1] * c.y + q->eye[2] * c.z > r)
            return 0;
    // A sphere is dropped once it lies wholly behind the portal: with r = 2, a distance of -1.5
    // stays and -2.5 goes.
    if (planeTest && -r > portalNormal.Dot(c) - portalD)
        return 0;
    return 1;
}

void EkClippingShape::CopyPlaneClippingTo(EkClippingShape* other)
{
    // The other shape keeps its own outline points. A later Finish on it replaces both planes but
    // leaves planeTest as copied.
    other->planeTest = planeTest;
    other->outlineNormal = outlineNormal;
    other->outlineD = outlineD;
    other->portalNormal = portalNormal;
    other->portalD = portalD;
}

void EkClippingShape::ClipLine(EkPolyVertex& outside, EkPolyVertex& inside, EkPolyVertex& out, float vOut, float vIn)
{
    // vOut is above 0 and vIn is not, so the divisor is positive; 3 and -1 give t = 0.75.
    EkScreenCrossing(outside, inside, out, vOut / (vOut - vIn));
}

void EkClippingShape::ProcessPoly(EkPolyVertex& a, EkPolyVertex& b, EkPolyVertex& c, int step)
{
    if (!points)
        return;
    float va, vb, vc;
    int nextStep;
    if (step == 0 && planeTest) {
        const EkCoord3d& n = outlineNormal;
        va = n.x * a.gt.x + n.y * a.gt.y + n.z * a.gt.w - outlineD;
        vb = n.x * b.gt.x + n.y * b.gt.y + n.z * b.gt.w - outlineD;
        vc = n.x * c.gt.x + n.y * c.gt.y + n.z * c.gt.w - outlineD;
        nextStep = 1;
    } else {
        const EkCSPoint* p = step == 0 ? points : PointOfStep(step);
        // The closing point ends the cuts: a three-edge outline cuts at steps 1 to 3, and step 4
        // passes the piece on.
        if (!p || !p->next) {
            if (next)
                next->ProcessPoly(a, b, c, 0);
            return;
        }
        va = p->a * a.gt.x + p->b * a.gt.y - p->c;
        vb = p->a * b.gt.x + p->b * b.gt.y - p->c;
        vc = p->a * c.gt.x + p->b * c.gt.y - p->c;
        nextStep = p->index + 1;
    }
    // The plane values of the three corners, for the crossing points.
    EkPolyVertex* corners[3] = {&a, &b, &c};
    const float values[3] = {va, vb, vc};
    // Corners are recognised by address, so the split must call the cut with a, b and c
    // themselves; a copy would be given c's value.
    auto valueOf = [&](const EkPolyVertex& v) {
        return &v == corners[0] ? values[0] : &v == corners[1] ? values[1] : values[2];
    };
    EkSplitTriangle(
        a, b, c, va > 0.0f, vb > 0.0f, vc > 0.0f,
        [&](EkPolyVertex& o, EkPolyVertex& i, EkPolyVertex& res) { ClipLine(o, i, res, valueOf(o), valueOf(i)); },
        [this, nextStep](EkPolyVertex& p, EkPolyVertex& q, EkPolyVertex& r) { ProcessPoly(p, q, r, nextStep); });
}
