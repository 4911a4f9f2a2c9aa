/*
 * Owns a chain of triangle entries and answers questions about it: the nearest face a segment
 * crosses, the average normal, and whether a moved sphere or box still touches. Re-tests mark
 * entries through `touched` and count them, and DeleteUntouched then drops the unmarked ones. A
 * push-out pass calls ResetSummary first and AddResult for each touching entry, which keeps the
 * smallest and largest result.
 */
#include "ek/collision/PhCollidedPolyList.h"

#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhOBB.h"
#include "ek/collision/PhSphere.h"

#include <cfloat>
#include <cmath>

PhCollidedPolyList::PhCollidedPolyList()
    : head(nullptr), count(0), touchedCount(0), t(0.0f), deepest(0.0f), shallowest(FLT_MAX), deepestPoly(nullptr),
      shallowestPoly(nullptr)
{
}

PhCollidedPolyList::~PhCollidedPolyList()
{
    // The entry's destructor unlinks it and moves head on, so the loop ends.
    while (head)
        delete head;
}

bool PhCollidedPolyList::GetCollision(const EkCoord3d& from, const EkCoord3d& to)
{
    const EkCoord3d d = to - from;
    float best = 1.0f;
    bool found = false;
    // A value between 0 and b, both ends included, whatever the sign of b.
    auto between = [](float a, float b) { return b >= 0.0f ? (a >= 0.0f && a <= b) : (a <= 0.0f && a >= b); };
    for (PhCollidedPoly* e = head; e; e = e->next) {
        EkCoord3d r = from - e->corner;
        float u = r.Dot(e->normal);
        if (u < 0.0f)
            continue; // the start is behind the face
        float v = d.Dot(e->normal);
        // Holds only for u > 0 and v < -u. With u = 1 and v = -4, 2 > 1 passes and s is 0.25; with
        // v = -1, 0.5 > 0.5 fails because the end lies on the plane.
        if (!(std::fabs(v) * 0.5f > std::fabs(v * 0.5f + u)))
            continue; // both ends on one side, or one on the plane
        float s = -u / v;
        if (s >= best)
            continue;
        // The line's offset from edge1 must lie between zero and that of the opposite corner. The
        // other two edges are tested alike, without a division and for either winding.
        EkCoord3d c1 = e->edge1.Cross(d);
        if (!between(c1.Dot(r), c1.Dot(e->edge2)))
            continue;
        EkCoord3d c2 = e->edge2.Cross(d);
        if (!between(c2.Dot(r), c2.Dot(e->edge1)))
            continue;
        EkCoord3d c3 = (e->edge2 - e->edge1).Cross(d);
        if (!between(c3.Dot(r), c3.Dot(e->edge1)))
            continue;
        normal = e->normal;
        best = s;
        found = true;
    }
    if (found)
        t = best;
    return found;
}

EkCoord3d PhCollidedPolyList::GetAvgNormal()
{
    EkCoord3d sum;
    for (PhCollidedPoly* e = head; e; e = e->next)
        sum += e->normal;
    float sq = sum.LengthSq();
    if (sq > 0.0f && sq != 1.0f)
        sum.Normalize();
    return sum;
}

namespace {
// Re-test of every entry: touched marks, touchedCount, and with keep the
// untouched entries dropped when at least one still touches.
template <class Touches> int Retest(PhCollidedPolyList& list, bool keep, Touches touches)
{
    list.touchedCount = 0;
    for (PhCollidedPoly* e = list.head; e; e = e->next) {
        e->touched = false;
        if (touches(*e)) {
            // Leaving here keeps touchedCount at 0 and this entry's mark false; later entries keep
            // their old marks.
            if (!keep)
                return 1;
            e->touched = true;
            ++list.touchedCount;
        }
    }
    if (keep && list.touchedCount > 0)
        list.DeleteUntouched();
    return list.touchedCount > 0 ? 1 : 0;
}
} // namespace

int PhCollidedPolyList::GetCollision(PhSphere& sphere, bool keep)
{
    return Retest(*this, keep, [&sphere](const PhCollidedPoly& e) {
        return sphere.GetCollision(e.corner, e.corner + e.edge1, e.corner + e.edge2, e.normal);
    });
}

int PhCollidedPolyList::GetCollision(PhOBB& box, bool keep)
{
    return Retest(*this, keep, [&box](const PhCollidedPoly& e) {
        return box.TriangleOverlap(e.corner, e.edge1, e.edge2, e.edge2 - e.edge1, e.areaNormal);
    });
}

void PhCollidedPolyList::DeleteUntouched()
{
    PhCollidedPoly* e = head;
    while (e) {
        // Read before the delete, which unlinks and frees e.
        PhCollidedPoly* after = e->next;
        if (!e->touched)
            delete e;
        e = after;
    }
}

void PhCollidedPolyList::ResetSummary()
{
    deepestPoly = nullptr;
    shallowestPoly = nullptr;
    touchedCount = 0;
    // With these starting bounds deepestPoly stays null until a result exceeds zero.
    deepest = 0.0f;
    shallowest = FLT_MAX;
}

void PhCollidedPolyList::AddResult(PhCollidedPoly* entry, float result, const EkCoord3d& dir)
{
    // Both tests run: a first result of 0.3 becomes shallowest and deepest alike, and 0.5 then
    // replaces only deepest. FLT_MAX cannot become shallowest but does become deepest.
    if (result < shallowest) {
        shallowest = result;
        shallowestDir = dir;
        shallowestPoly = entry;
    }
    if (result > deepest) {
        deepest = result;
        deepestDir = dir;
        deepestPoly = entry;
    }
    entry->touched = true;
    ++touchedCount;
}
