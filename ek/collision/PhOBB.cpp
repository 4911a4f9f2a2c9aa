/*
 * Finds the triangles an oriented box overlaps by walking the BSP trees of rooms and moving
 * objects, and tests the box against a segment or a second box. GetBspCollision drives the search:
 * TraceBspNode descends a tree, TriangleOverlap decides on a triangle, and Touch is called when
 * one overlaps. The box itself is the shared state: centre, axes and extents are widened or moved
 * into an object's space for part of the search and put back afterwards, so the tree walk needs no
 * transform of its own.
 */
#include "ek/collision/PhOBB.h"

#include "ek/collision/EkBspNode.h"
#include "ek/collision/EkBspTree.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhLine.h"
#include "ek/collision/PhProjectionBounds.h"
#include "ek/collision/PhQuerySupport.h"

#include <cassert>
#include <cmath>

namespace {
// Widens the box's projected radius so that rounding does not separate shapes along an axis of
// almost no length, such as the cross product of parallel edges.
constexpr float kSlack = 1e-6f;
}

PhOBB::PhOBB() : testStatic(true) {}

PhOBB::PhOBB(const PhOBB& o)
    : PhVolumeQuery(o), axes(o.axes), extents(o.extents), testStatic(o.testStatic),
      measureFurther(o.measureFurther)
{
}

// The measured spheres, their count and farDistance are left as they were on this side; they
// belong to a search, not to the box.
PhOBB& PhOBB::operator=(const PhOBB& o)
{
    PhVolumeQuery::operator=(o);
    testStatic = o.testStatic;
    measureFurther = o.measureFurther;
    axes = o.axes;
    extents = o.extents;
    return *this;
}

bool PhOBB::GetBspCollision()
{
    if (!BeginSearch())
        return false;
    // The extents stay widened while room trees are walked, so collecting room triangles as well
    // would report some that the real box does not reach.
    assert(!(measureFurther > 0.0f && testStatic));
    // Half diagonal of the real box; walkR is that of the widened one. Extents 1, 2, 2 give R = 3,
    // and a further of 1 makes walkR the root of 4 + 9 + 9, about 4.69.
    const float R = std::sqrt(extents.x * extents.x + extents.y * extents.y + extents.z * extents.z);
    bool found = false;
    measuredCount = 0;
    farDistance = INFINITY;
    const float further = measureFurther > 0.0f ? measureFurther : 0.0f;
    const EkCoord3d own = extents;
    extents = EkCoord3d(own.x + further, own.y + further, own.z + further);
    const float walkR = std::sqrt(extents.LengthSq());
    ph::WalkRooms(rooms, room, [&](EkRoom* r) {
        srt = nullptr;
        if (testStatic) {
            for (EkBspTree* t = r->staticBsp; t; t = t->next)
                found |= TraceBspNode(t->root);
        } else if (testDynamic && followPortals && portalsOpen) {
            // The room's own triangles are not wanted, but its open
            // portals still lead on: an object just past a doorway is met
            // as soon as the box reaches it. The portals' own tree is far
            // smaller than the room's; a room saved without one is searched
            // whole.
            onlyPortals = true;
            for (EkBspTree* t = r->portalBsp ? r->portalBsp : r->staticBsp; t; t = t->next)
                TraceBspNode(t->root);
            onlyPortals = false;
        }
        if (!testDynamic)
            return;
        ph::ForDynamicObjects(r, centre, walkR, object, [&](EkObject* o) {
            if (further > 0.0f) {
                // Measuring comes before the reach test, so an object too far away to be searched
                // is still recorded.
                Measure(o->world.pos, o->GetCurrentRadius());
                const float reach = o->GetCurrentRadius() + R;
                if (reach * reach < (centre - o->world.pos).LengthSq())
                    return;
            }
            // The object's triangles lie within its sphere: a sphere clear
            // of the box's slab along one of its axes, by the spare a
            // segment's test allows too, has no triangle the walk could
            // find. The sphere round the box passes many an object by the
            // side of a long thin box (a fast body's sweep) that this
            // turns away before its tree is walked.
            const EkCoord3d away = o->world.pos - centre;
            const float spare = o->GetCurrentRadius() * PhLine::kSphereSpare + PhLine::kSphereSpareAbs;
            if (std::fabs(away.Dot(axes.row0)) > own.x + spare || std::fabs(away.Dot(axes.row1)) > own.y + spare ||
                std::fabs(away.Dot(axes.row2)) > own.z + spare)
                return;
            const EkMatrixRot savedAxes = axes;
            const EkCoord3d savedExtents = extents, savedCentre = centre;
            // The widened box only serves to find objects; their triangles are tested against the
            // real one.
            extents = own;
            const EkSRT& w = o->world;
            centre = centre.InverseTransform(w);
            axes.row0 = axes.row0.InverseRotate(w);
            axes.row1 = axes.row1.InverseRotate(w);
            axes.row2 = axes.row2.InverseRotate(w);
            // At world scale 1 the rows stay unit and the extents unchanged;
            // otherwise rows are brought back to unit length and the
            // extents measured in the object's units.
            if (w.scale != 1.0f && w.scale > 0.0f) {
                axes.row0 *= w.scale;
                axes.row1 *= w.scale;
                axes.row2 *= w.scale;
                // With a scale of 2 the rotated rows come back half as long and are doubled to
                // unit length, while an extent of 4 world units becomes 2 object units.
                extents *= 1.0f / w.scale;
            }
            srt = &o->world;
            found |= TraceBspNode(o->GetDynamicBsp()->root);
            axes = savedAxes;
            extents = savedExtents;
            centre = savedCentre;
        });
    });
    extents = own;
    return found;
}

// Insertion into a list sorted by distance, which is negative when the centre lies inside the
// sphere. When the list is full, the farther of the new sphere and the last kept one goes into
// farDistance: with 1, 3, 5, 7 kept, a new 4 leaves 1, 3, 4, 5 and offers 7 to farDistance.
void PhOBB::Measure(const EkCoord3d& at, float radius)
{
    const float distance = std::sqrt((centre - at).LengthSq()) - radius;
    if (measuredCount == kMeasuredObjects) {
        if (!(distance < measured[kMeasuredObjects - 1].distance)) {
            farDistance = std::fmin(farDistance, distance);
            return;
        }
        farDistance = std::fmin(farDistance, measured[--measuredCount].distance);
    }
    int i = measuredCount++;
    for (; i > 0 && measured[i - 1].distance > distance; --i)
        measured[i] = measured[i - 1];
    measured[i].centre = at;
    measured[i].radius = radius;
    measured[i].distance = distance;
}

// Compares the centre's signed distance d from the node's plane with the box's radius rho along
// the normal. For rho = 2, d = 5 visits the front child alone, while d = 1 straddles the plane and
// visits both. Results are joined without stopping at the first hit, since every overlapping
// triangle is wanted.
bool PhOBB::TraceBspNode(EkBspNode* node)
{
    if (!node)
        return false;
    bool found = false;
    const EkCoord3d& N = node->normal;
    float rho = extents.x * std::fabs(N.Dot(axes.row0)) + extents.y * std::fabs(N.Dot(axes.row1)) +
                extents.z * std::fabs(N.Dot(axes.row2)) + kSlack;
    float d = (centre - node->point).Dot(N);
    if (d < rho)
        found |= TraceBspNode(node->back);
    if (d > -rho)
        found |= TraceBspNode(node->front);
    for (EkBspNodePoly* p = node->polys; p; p = p->next) {
        // Here edge2 starts at the second corner, so the third corner lies at corner + edge1 +
        // edge2.
        EkCoord3d F = p->edge1 + p->edge2;
        if (TriangleOverlap(p->corner, p->edge1, F, p->edge2, p->areaNormal))
            found |= Touch(*p);
    }
    return found;
}

bool PhOBB::TriangleOverlap(const EkCoord3d& V0, const EkCoord3d& E1, const EkCoord3d& F, const EkCoord3d& E2,
                            const EkCoord3d& A) const
{
    const EkCoord3d* u[3] = {&axes.row0, &axes.row1, &axes.row2};
    const float e[3] = {extents.x, extents.y, extents.z};
    const EkCoord3d w = V0 - centre;

    for (int k = 0; k < 3; ++k) {
        float p0 = w.Dot(*u[k]);
        float p1 = (w + E1).Dot(*u[k]);
        float p2 = (w + F).Dot(*u[k]);
        if (PhAllAbove(p0, p1, p2, e[k]) || PhAllBelow(p0, p1, p2, -e[k]))
            return false;
    }

    float rho = e[0] * std::fabs(A.Dot(*u[0])) + e[1] * std::fabs(A.Dot(*u[1])) + e[2] * std::fabs(A.Dot(*u[2])) +
                kSlack;
    float wa = w.Dot(A);
    if (wa > rho || wa < -rho)
        return false;

    const EkCoord3d* edges[3] = {&E1, &F, &E2};
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3, l = (k + 2) % 3;
        // Both ends of an edge project to the same value on an axis perpendicular to it, so two
        // values describe the whole triangle. The other one differs by u[k] . A, added for E1 and
        // subtracted for F and E2 because of the order of the triple product.
        const float ukA = u[k]->Dot(A);
        for (int m = 0; m < 3; ++m) {
            const EkCoord3d& edge = *edges[m];
            EkCoord3d a = u[k]->Cross(edge);
            float r = e[j] * std::fabs(edge.Dot(*u[l])) + e[l] * std::fabs(edge.Dot(*u[j])) + kSlack;
            float v0 = w.Dot(a);
            float v1 = m == 0 ? v0 + ukA : v0 - ukA;
            if ((v0 > r && v1 > r) || (v0 < -r && v1 < -r))
                return false;
        }
    }
    return true;
}

bool PhOBB::GetCollision(PhLine& line, bool range)
{
    line.t = 0.0f;
    line.tExit = 1.0f;
    const EkCoord3d s = line.start - centre;
    const EkCoord3d d = line.end - line.start;
    const EkCoord3d* u[3] = {&axes.row0, &axes.row1, &axes.row2};
    const float e[3] = {extents.x, extents.y, extents.z};
    for (int k = 0; k < 3; ++k) {
        float p0 = s.Dot(*u[k]);
        float p1 = p0 + d.Dot(*u[k]);
        if ((p0 > e[k] && p1 > e[k]) || (p0 < -e[k] && p1 < -e[k]))
            return false;
        if (range && std::fabs(p1 - p0) > kSlack) {
            // Clips the segment to this slab. With extent 2, p0 = -6 and p1 = 4, it enters at tNeg
            // = 0.4 and leaves at tPos = 0.8; the latest entry and earliest exit over the three
            // slabs are kept. A segment nearly parallel to the slab skips this, which avoids
            // dividing by almost zero.
            float tPos = (e[k] - p0) / (p1 - p0);
            float tNeg = (-e[k] - p0) / (p1 - p0);
            float entry = p0 > e[k] ? tPos : (p0 < -e[k] ? tNeg : 0.0f);
            if (entry > line.t)
                line.t = entry;
            float exitValue = p1 > e[k] ? tPos : (p1 < -e[k] ? tNeg : 1.0f);
            if (exitValue < line.tExit)
                line.tExit = exitValue;
        }
    }
    // A segment can cross all three slabs at different places and still pass beside a box edge, so
    // the cross axes are needed too. All its points project alike there, hence the single value
    // sa.
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3, l = (k + 2) % 3;
        EkCoord3d a = u[k]->Cross(d);
        float rho = e[j] * std::fabs(d.Dot(*u[l])) + e[l] * std::fabs(d.Dot(*u[j])) + kSlack;
        float sa = s.Dot(a);
        if (sa > rho || sa < -rho)
            return false;
    }
    return true;
}

bool PhOBB::GetCollision(PhOBB& o)
{
    const EkCoord3d* a[3] = {&axes.row0, &axes.row1, &axes.row2};
    const EkCoord3d* b[3] = {&o.axes.row0, &o.axes.row1, &o.axes.row2};
    const float ea[3] = {extents.x, extents.y, extents.z};
    const float eb[3] = {o.extents.x, o.extents.y, o.extents.z};
    const EkCoord3d T = o.centre - centre;

    float R[3][3], AbsR[3][3], t[3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = a[i]->Dot(*b[j]);
            AbsR[i][j] = std::fabs(R[i][j]);
        }
        t[i] = T.Dot(*a[i]);
    }
    // The comparison is strict, so touching boxes overlap: aligned half extents 1 and 2 at
    // distance 3 are not separated.
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb)
            return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        if (std::fabs(T.Dot(*b[j])) > ra + eb[j])
            return false;
    }
    // Axes a[i] x b[j], with radii and distance taken from the dot products in R and t instead of
    // forming the cross product.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            float tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(tl) > ra + rb)
                return false;
        }
    }
    return true;
}

bool PhOBB::GetRoughCollision(PhOBB& o)
{
    float mine = extents.x * extents.x + extents.y * extents.y + extents.z * extents.z;
    float theirs = o.extents.x * o.extents.x + o.extents.y * o.extents.y + o.extents.z * o.extents.z;
    return mine + theirs >= (o.centre - centre).LengthSq();
}
