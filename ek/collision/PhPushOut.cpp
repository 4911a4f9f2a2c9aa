// Push-out passes: per touched triangle, how far and in which direction a
// sphere or box must move to be free of it. Directions point from the body
// towards the obstacle; the body is freed by moving by -depth * direction.
#include "ek/collision/PhBoxTriangleAxes.h"
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhOBB.h"
#include "ek/collision/PhSphere.h"

#include <cmath>

namespace {

// Unit vector from `from` to `to`; `fallback` when the two coincide.
EkCoord3d UnitTowards(const EkCoord3d& from, const EkCoord3d& to, const EkCoord3d& fallback)
{
    EkCoord3d d = to - from;
    return d.LengthSq() > 0.0f ? d.Normalize() : fallback;
}

// Sphere against one entry; false when the entry gets no result.
bool SphereBestFree(const PhCollidedPoly& e, const EkCoord3d& c, float r, float& depth, EkCoord3d& dir,
                    EkCoord3d& contact)
{
    const EkCoord3d N = e.normal.Negate();
    const float dist = std::fabs((e.corner - c).Dot(N));
    if (dist > r)
        return false;
    const EkCoord3d Q = c + N * dist;

    const EkCoord3d V[3] = {e.corner, e.corner + e.edge1, e.corner + e.edge2};
    const EkCoord3d E[3] = {V[1] - V[0], V[2] - V[1], V[0] - V[2]};
    const EkCoord3d m[3] = {E[0].Cross(N), E[1].Cross(N), E[2].Cross(N)};

    if (m[0].Dot(V[0] - Q) >= 0.0f && m[1].Dot(V[1] - Q) >= 0.0f && m[2].Dot(V[2] - Q) >= 0.0f) {
        depth = r - dist;
        dir = N;
        contact = Q;
        return true;
    }

    for (int i = 0; i < 3; ++i) {
        const EkCoord3d S = V[i] - Q;
        const EkCoord3d T = V[(i + 1) % 3] - Q;
        if (!(m[i].Dot(S) < 0.0f && E[i].Dot(S) * E[i].Dot(T) < 0.0f))
            continue;
        EkCoord3d u = m[i];
        u.Normalize(); // not zero: m . S < 0
        float h = u.Dot(S);
        float d2 = h * h + dist * dist;
        if (d2 > r * r)
            return false;
        depth = r - std::sqrt(d2);
        contact = Q + u * h;
        dir = UnitTowards(c, contact, N);
        return true;
    }

    for (int i = 0; i < 3; ++i) {
        float d2 = (V[i] - Q).LengthSq() + dist * dist;
        if (d2 < r * r) {
            depth = r - std::sqrt(d2);
            contact = V[i];
            dir = UnitTowards(c, V[i], N);
            return true;
        }
    }
    return false;
}

// Box against one entry over the thirteen separating axes, turned into the
// smallest translation; false when some axis separates them.
bool BoxBestFree(const PhCollidedPoly& e, const PhOBB& box, float& depth, EkCoord3d& dir, EkCoord3d& contact)
{
    const EkCoord3d u[3] = {box.axes.row0, box.axes.row1, box.axes.row2};
    const float ext[3] = {box.extents.x, box.extents.y, box.extents.z};
    const EkCoord3d corners[3] = {e.corner, e.corner + e.edge1, e.corner + e.edge2};
    const EkCoord3d edges[3] = {e.edge1, e.edge2, e.edge2 - e.edge1};

    float best = INFINITY;
    ph::BoxTriangleAxisKind feature = ph::AXIS_FACE;
    int featureK = 0, featureCorner = 0, featureEdge = 0;
    bool featurePlus = true;
    EkCoord3d featureCross;

    const bool overlap = ph::ForBoxTriangleAxes(box, e, [&](const ph::BoxTriangleAxis& a) {
        if (a.kind == ph::AXIS_FACE) {
            // Only the push back to the face's outer side. Without area
            // there is no plane, and any other axis wins.
            const float len = std::sqrt(a.axis.LengthSq());
            if (len > 0.0f) {
                best = (a.h - a.lo) / len;
                dir = a.axis * (1.0f / len);
            } else {
                dir = EkCoord3d();
            }
            return;
        }
        float scale = 1.0f;
        if (a.kind == ph::AXIS_EDGE) {
            scale = std::sqrt(a.axis.LengthSq());
            if (scale == 0.0f)
                return; // edge parallel to the box axis: no direction
        }
        const float toLo = (a.h - a.lo) / scale, toHi = (a.hi + a.h) / scale;
        const bool plus = toLo < toHi;
        const float v = plus ? toLo : toHi;
        if (!(v < best))
            return;
        best = v;
        dir = a.axis * ((plus ? 1.0f : -1.0f) / scale);
        feature = a.kind;
        featureK = a.k;
        featureCorner = plus ? a.loCorner : a.hiCorner;
        featureEdge = a.edge;
        featureCross = a.axis;
        featurePlus = plus;
    });
    if (!overlap)
        return false;

    // The contact lies where the box side that was pushed meets the
    // obstacle: the box's extreme in the winning direction.
    switch (feature) {
    case ph::AXIS_FACE:
        contact = box.centre;
        for (int k = 0; k < 3; ++k)
            contact += u[k] * (u[k].Dot(e.areaNormal) > 0.0f ? ext[k] : -ext[k]);
        break;
    case ph::AXIS_BOX:
        contact = corners[featureCorner];
        break;
    case ph::AXIS_EDGE: {
        const int k = featureK;
        const EkCoord3d& c = featureCross;
        EkCoord3d B = box.centre;
        for (int j = 0; j < 3; ++j) {
            if (j == k)
                continue;
            bool positive = u[j].Dot(c) > 0.0f;
            if (!featurePlus)
                positive = !positive;
            B += u[j] * (positive ? ext[j] : -ext[j]);
        }
        const EkCoord3d& edge = edges[featureEdge];
        const EkCoord3d S = featureEdge == 2 ? corners[1] : corners[0];
        const EkCoord3d m = c.Cross(u[k]);
        const float den = m.Dot(edge);
        contact = den != 0.0f ? S + edge * (m.Dot(B - S) / den) : S;
        break;
    }
    }
    depth = best;
    return true;
}

// One best-free pass: the summary of the list and, per entry with a
// result, its contact and push direction.
template <class Test> int BestFreePass(PhCollidedPolyList& list, Test test)
{
    list.ResetSummary();
    for (PhCollidedPoly* e = list.head; e; e = e->next) {
        e->touched = false;
        float depth;
        EkCoord3d dir, contact;
        if (!test(*e, depth, dir, contact))
            continue;
        e->contact = contact;
        e->pushDir = dir;
        list.AddResult(e, depth, dir);
    }
    return list.touchedCount >= 1 ? 1 : 0;
}

} // namespace

int PhCollidedPolyList::GetCollisionAndBestFree(PhSphere& sphere)
{
    return BestFreePass(*this, [&sphere](const PhCollidedPoly& e, float& depth, EkCoord3d& dir, EkCoord3d& contact) {
        return SphereBestFree(e, sphere.centre, sphere.radius, depth, dir, contact);
    });
}

int PhCollidedPolyList::GetCollisionAndBestFree(PhOBB& box)
{
    return BestFreePass(*this, [&box](const PhCollidedPoly& e, float& depth, EkCoord3d& dir, EkCoord3d& contact) {
        return BoxBestFree(e, box, depth, dir, contact);
    });
}
