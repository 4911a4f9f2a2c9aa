// Push-out passes: per touched triangle, how far and in which direction a
// sphere or box must move to be free of it. Directions point from the body
// towards the obstacle; the body is freed by moving by -depth * direction.
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhOBB.h"
#include "ek/collision/PhSphere.h"

#include <cfloat>
#include <cmath>

namespace {

const float kSlack = 1e-6f;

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

// The interval of three values with the index of its ends.
struct Interval {
    float lo, hi;
    int loIndex, hiIndex;
};

Interval Span(const float p[3])
{
    Interval s{p[0], p[0], 0, 0};
    for (int i = 1; i < 3; ++i) {
        if (p[i] < s.lo) {
            s.lo = p[i];
            s.loIndex = i;
        }
        if (p[i] > s.hi) {
            s.hi = p[i];
            s.hiIndex = i;
        }
    }
    return s;
}

// Box against one entry over the thirteen separating axes; false when some
// axis separates them.
bool BoxBestFree(const PhCollidedPoly& e, const PhOBB& box, float& depth, EkCoord3d& dir, EkCoord3d& contact)
{
    const EkCoord3d u[3] = {box.axes.row0, box.axes.row1, box.axes.row2};
    const float ext[3] = {box.extents.x, box.extents.y, box.extents.z};
    const EkCoord3d& C = box.centre;
    const EkCoord3d V0 = e.corner;
    const EkCoord3d& E1 = e.edge1;
    const EkCoord3d& F = e.edge2;
    const EkCoord3d E2 = e.edge2 - e.edge1;
    const EkCoord3d& A = e.areaNormal;
    const EkCoord3d w = V0 - C;
    const EkCoord3d corners[3] = {V0, V0 + E1, V0 + F};

    enum Feature { FACE, BOX_AXIS, EDGE_AXIS };
    Feature feature = FACE;
    int featureAxis = 0, featureCorner = 0, featureEdge = 0;
    bool featurePlus = true;
    EkCoord3d featureCross;

    // Triangle normal: only the push back to the face's outer side.
    const float d = A.Dot(w);
    const float rho = ext[0] * std::fabs(A.Dot(u[0])) + ext[1] * std::fabs(A.Dot(u[1])) +
                      ext[2] * std::fabs(A.Dot(u[2])) + kSlack;
    if (d > rho || d < -rho)
        return false;
    const float lenA = std::sqrt(A.LengthSq());
    float best;
    if (lenA > 0.0f) {
        best = (rho - d) / lenA;
        dir = A * (1.0f / lenA);
    } else {
        // No plane: any other axis wins.
        best = INFINITY;
        dir = EkCoord3d();
    }

    for (int k = 0; k < 3; ++k) {
        const float p0 = u[k].Dot(w);
        const float p[3] = {p0, p0 + u[k].Dot(E1), p0 + u[k].Dot(F)};
        const Interval s = Span(p);
        if (s.lo > ext[k] || s.hi < -ext[k])
            return false;
        const float a = ext[k] - s.lo, b = s.hi + ext[k];
        const bool plus = a < b;
        const float v = plus ? a : b;
        if (v < best) {
            best = v;
            dir = plus ? u[k] : u[k].Negate();
            feature = BOX_AXIS;
            featureCorner = plus ? s.loIndex : s.hiIndex;
        }
    }

    const EkCoord3d* edges[3] = {&E1, &F, &E2};
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3, l = (k + 2) % 3;
        for (int n = 0; n < 3; ++n) {
            const EkCoord3d& edge = *edges[n];
            const EkCoord3d c = u[k].Cross(edge);
            const float r = ext[j] * std::fabs(edge.Dot(u[l])) + ext[l] * std::fabs(edge.Dot(u[j])) + kSlack;
            const float q0 = c.Dot(w);
            const float q1 = n == 0 ? q0 + u[k].Dot(A) : q0 - u[k].Dot(A);
            const float lo = std::fmin(q0, q1), hi = std::fmax(q0, q1);
            if (lo > r || hi < -r)
                return false;
            const float L = std::sqrt(c.LengthSq());
            if (L == 0.0f)
                continue; // edge parallel to the box axis: no direction
            const float a = (r - lo) / L, b = (hi + r) / L;
            const bool plus = a < b;
            const float v = plus ? a : b;
            if (v < best) {
                best = v;
                dir = c * ((plus ? 1.0f : -1.0f) / L);
                feature = EDGE_AXIS;
                featureAxis = k;
                featureEdge = n;
                featureCross = c;
                featurePlus = plus;
            }
        }
    }

    switch (feature) {
    case FACE: {
        contact = C;
        for (int k = 0; k < 3; ++k)
            contact += u[k] * (u[k].Dot(A) > 0.0f ? ext[k] : -ext[k]);
        break;
    }
    case BOX_AXIS:
        contact = corners[featureCorner];
        break;
    case EDGE_AXIS: {
        const int k = featureAxis;
        const EkCoord3d& c = featureCross;
        EkCoord3d B = C;
        for (int j = 0; j < 3; ++j) {
            if (j == k)
                continue;
            bool positive = u[j].Dot(c) > 0.0f;
            if (!featurePlus)
                positive = !positive;
            B += u[j] * (positive ? ext[j] : -ext[j]);
        }
        const EkCoord3d& edge = *edges[featureEdge];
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

} // namespace

int PhCollidedPolyList::GetCollisionAndBestFree(PhSphere& sphere)
{
    ResetSummary();
    for (PhCollidedPoly* e = head; e; e = e->next) {
        e->touched = false;
        float depth;
        EkCoord3d dir, contact;
        if (!SphereBestFree(*e, sphere.centre, sphere.radius, depth, dir, contact))
            continue;
        e->contact = contact;
        e->pushDir = dir;
        AddResult(e, depth, dir);
    }
    return touchedCount >= 1 ? 1 : 0;
}

int PhCollidedPolyList::GetCollisionAndBestFree(PhOBB& box)
{
    ResetSummary();
    for (PhCollidedPoly* e = head; e; e = e->next) {
        e->touched = false;
        float depth;
        EkCoord3d dir, contact;
        if (!BoxBestFree(*e, box, depth, dir, contact))
            continue;
        e->contact = contact;
        e->pushDir = dir;
        AddResult(e, depth, dir);
    }
    return touchedCount >= 1 ? 1 : 0;
}
