// Free fractions along a move: which fraction of a planned move a body must
// travel until it no longer overlaps a triangle, a triangle's plane or
// another body. Directions point from the moving body towards the obstacle.
#include "ek/collision/PhBoxTriangleAxes.h"
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhOBB.h"
#include "ek/collision/PhSphere.h"

#include <cfloat>
#include <cmath>

namespace {

const float kSlack = 1e-6f;
// Axes this close to perpendicular to the move give no fraction.
const float kPerpendicular = 1e-5f;

// The moving body's interval [-h, h] against the obstacle's [lo, hi] on
// axis a: the fraction of `move` after which they part, and the sign that
// turns a into the direction towards the obstacle. False when the axis is
// perpendicular to the move.
bool AxisFraction(const EkCoord3d& a, float h, float lo, float hi, const EkCoord3d& move, float& f, float& sign)
{
    const float v = a.Dot(move);
    if (!(std::fabs(v) > kPerpendicular))
        return false;
    if (v < 0.0f) {
        f = (h - lo) / -v;
        sign = 1.0f;
    } else {
        f = (-h - hi) / -v;
        sign = -1.0f;
    }
    return true;
}

// The box against one entry over the thirteen axes. False when some axis
// separates them. Otherwise `best` is the smallest fraction (FLT_MAX when
// no axis gives one) and `normal` its direction when one was found.
bool BoxFree(const PhCollidedPoly& e, const PhOBB& box, const EkCoord3d& move, float& best, EkCoord3d& normal,
             bool& found)
{
    best = FLT_MAX;
    found = false;
    return ph::ForBoxTriangleAxes(box, e, [&](const ph::BoxTriangleAxis& a) {
        float f, sign;
        if (AxisFraction(a.axis, a.h, a.lo, a.hi, move, f, sign) && f < best) {
            best = f;
            normal = a.axis * sign;
            found = true;
        }
    });
}

// Normalised unless already of unit length; a zero vector has no direction
// and stays as it is.
void NormalizeIfAny(EkCoord3d& v)
{
    if (v.LengthSq() > 0.0f)
        v.Normalize();
}

} // namespace

int PhCollidedPolyList::GetCollisionAndFree(PhOBB& box, bool keep, const EkCoord3d& move)
{
    ResetSummary();
    for (PhCollidedPoly* e = head; e; e = e->next) {
        e->touched = false;
        float best;
        EkCoord3d axis;
        bool found;
        if (!BoxFree(*e, box, move, best, axis, found))
            continue;
        // The working axis changes only for an entry that touches and gave a
        // fraction; otherwise it keeps its previous value.
        if (found)
            normal = axis;
        e->freeFraction = best;
        e->pushDir = normal;
        AddResult(e, best, normal);
    }
    if (keep && touchedCount > 0)
        DeleteUntouched();
    return touchedCount >= 1 ? 1 : 0;
}

int PhCollidedPolyList::GetPlaneCollisionAndFree(PhOBB& box, const EkCoord3d& move)
{
    ResetSummary();
    const EkCoord3d u[3] = {box.axes.row0, box.axes.row1, box.axes.row2};
    const float ext[3] = {box.extents.x, box.extents.y, box.extents.z};
    for (PhCollidedPoly* e = head; e; e = e->next) {
        e->touched = false;
        const EkCoord3d& A = e->areaNormal;
        const float d = A.Dot(e->corner - box.centre);
        const float rho = ext[0] * std::fabs(A.Dot(u[0])) + ext[1] * std::fabs(A.Dot(u[1])) +
                          ext[2] * std::fabs(A.Dot(u[2])) + kSlack;
        if (d > rho || d < -rho)
            continue;
        float f, sign;
        if (AxisFraction(A, rho, d, d, move, f, sign) && f < FLT_MAX)
            normal = A * sign;
        else
            f = FLT_MAX;
        e->freeFraction = f;
        AddResult(e, f, normal);
    }
    return touchedCount >= 1 ? 1 : 0;
}

bool PhSphere::GetCollisionAndFree(PhOBB& box, const EkCoord3d& move)
{
    const EkCoord3d u[3] = {box.axes.row0, box.axes.row1, box.axes.row2};
    const float ext[3] = {box.extents.x, box.extents.y, box.extents.z};
    const float r = radius;
    const EkCoord3d w = box.centre - centre;
    const float L = std::sqrt(w.LengthSq());
    const float R = std::sqrt(ext[0] * ext[0] + ext[1] * ext[1] + ext[2] * ext[2]);
    if (L > R + r || r > L + R)
        return false;

    freeFraction = FLT_MAX;
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
        const float p = w.Dot(u[k]);
        if (p - r > ext[k] || p + r < -ext[k])
            return false;
        const float v = u[k].Dot(move);
        if (std::fabs(v) > kPerpendicular) {
            const float H = -v;
            const float f = H > 0.0f ? (ext[k] + r - p) / H : (p + ext[k] + r) / -H;
            if (f < freeFraction) {
                freeFraction = f;
                freeNormal = p > 0.0f ? u[k] : u[k].Negate();
            }
        }
        inside = inside && p + r < ext[k] && p - r > -ext[k];
    }
    if (inside)
        return false;
    NormalizeIfAny(freeNormal);
    return true;
}

bool PhOBB::GetCollisionAndFree(PhOBB& other, const EkCoord3d& move)
{
    const EkCoord3d u[3] = {axes.row0, axes.row1, axes.row2};
    const EkCoord3d o[3] = {other.axes.row0, other.axes.row1, other.axes.row2};
    const float eu[3] = {extents.x, extents.y, extents.z};
    const float eo[3] = {other.extents.x, other.extents.y, other.extents.z};
    const EkCoord3d T = other.centre - centre;
    const float reach = std::sqrt(eu[0] * eu[0] + eu[1] * eu[1] + eu[2] * eu[2]) +
                        std::sqrt(eo[0] * eo[0] + eo[1] * eo[1] + eo[2] * eo[2]);
    if (std::sqrt(T.LengthSq()) > reach)
        return false;

    freeFraction = FLT_MAX;
    auto test = [&](const EkCoord3d& a) {
        const float p = T.Dot(a);
        float rr = 0.0f;
        for (int i = 0; i < 3; ++i)
            rr += eu[i] * std::fabs(u[i].Dot(a)) + eo[i] * std::fabs(o[i].Dot(a));
        const float gap = std::fabs(p) - rr;
        if (gap > 0.0f)
            return false;
        const float v = a.Dot(move);
        if (std::fabs(v) > kPerpendicular) {
            const float H = -v;
            const float f = H * p > 0.0f ? -gap / std::fabs(H) : (2.0f * rr + gap) / std::fabs(H);
            if (f < freeFraction) {
                freeFraction = f;
                freeNormal = p > 0.0f ? a : a.Negate();
            }
        }
        return true;
    };

    for (int i = 0; i < 3; ++i)
        if (!test(u[i]))
            return false;
    for (int j = 0; j < 3; ++j)
        if (!test(o[j]))
            return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(u[i].Cross(o[j])))
                return false;
    NormalizeIfAny(freeNormal);
    return true;
}
