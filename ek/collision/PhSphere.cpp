/*
 * Collects the triangles a sphere touches by walking rooms and their BSP trees, and tests the
 * sphere against a single triangle, segment or box. Both kinds of tree search run through Search;
 * TraceBspNode descends one tree and passes each touched triangle to Touch, which collects it,
 * queues a room or ignores it. The centre and radius are working state: while an object's tree is
 * searched they hold values in that object's space. The room must be set first, or the search
 * returns false.
 */
#include "ek/collision/PhSphere.h"

#include "ek/collision/EkBspNode.h"
#include "ek/collision/EkBspTree.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhLine.h"
#include "ek/collision/PhOBB.h"
#include "ek/collision/PhQuerySupport.h"

#include <cmath>
#include <vector>

PhSphere::PhSphere() : radius(0.0f) {}

PhSphere::PhSphere(const PhSphere& o) : PhVolumeQuery(o), radius(o.radius) {}

PhSphere& PhSphere::operator=(const PhSphere& o)
{
    PhVolumeQuery::operator=(o);
    radius = o.radius;
    return *this;
}

bool PhSphere::GetBspCollision()
{
    return Search(false);
}

bool PhSphere::GetPortalBspCollision()
{
    return Search(true);
}

bool PhSphere::Search(bool portalTrees)
{
    if (!BeginSearch())
        return false;
    bool found = false;
    ph::WalkRooms(rooms, room, [&](EkRoom* r) {
        // Room trees are traced in world coordinates. An object searched in the previous room
        // leaves srt set, and keeping it would transform this room's triangles by that object's
        // placement.
        srt = nullptr;
        if (portalTrees) {
            for (EkBspTree* t = r->portalBsp; t; t = t->next)
                found |= TraceBspNode(t->root);
            return;
        }
        for (EkBspTree* t = r->staticBsp; t; t = t->next)
            found |= TraceBspNode(t->root);
        if (!testDynamic)
            return;
        ph::ForDynamicObjects(r, centre, radius, object, [&](EkObject* o) {
            // The next object and the next room need the world-space values, so both are put back
            // after the trace. At scale 2 a radius of 3 is searched as 1.5.
            const EkCoord3d savedCentre = centre;
            const float savedRadius = radius;
            centre = centre.InverseTransform(o->world);
            // Lengths shrink with the object's scale (exact at scale 1).
            if (o->world.scale != 1.0f && o->world.scale > 0.0f)
                radius = radius / o->world.scale;
            srt = &o->world;
            found |= TraceBspNode(o->GetDynamicBsp()->root);
            centre = savedCentre;
            radius = savedRadius;
        });
    });
    return found;
}

// Descends every side of a plane the sphere reaches: with radius 2, a centre 1.5 in front visits
// both children, one 3 in front only the front child. The |= does not short-circuit, so the walk
// goes on after a hit and collects the other touched triangles too.
bool PhSphere::TraceBspNode(EkBspNode* node)
{
    if (!node)
        return false;
    bool found = false;
    float d = (centre - node->point).Dot(node->normal);
    if (d >= -radius)
        found |= TraceBspNode(node->front);
    if (d < radius)
        found |= TraceBspNode(node->back);
    for (EkBspNodePoly* p = node->polys; p; p = p->next) {
        // GetCollision's first test, here: most triangles of a node the
        // sphere passes lie on a plane it does not reach, and the call and
        // the corners cost more than the test. The same sums, so the same
        // answers.
        if (std::fabs((p->corner - centre).Dot(node->normal)) > radius)
            continue;
        EkCoord3d v1 = p->corner + p->edge1;
        EkCoord3d v2 = v1 + p->edge2;
        if (GetCollision(p->corner, v1, v2, node->normal))
            found |= Touch(*p);
    }
    return found;
}

// Looks for a direction that separates the sphere from the triangle: first the plane's normal,
// then the directions from the centre to each corner, then the perpendicular to each edge. They
// touch when none separates them. Corners are taken relative to the centre, so projections compare
// directly with the radius.
bool PhSphere::GetCollision(const EkCoord3d& a, const EkCoord3d& b, const EkCoord3d& c, const EkCoord3d& n)
{
    const float r = radius;
    const EkCoord3d A = a - centre, B = b - centre, C = c - centre;
    if (std::fabs(A.Dot(n)) > r)
        return false;
    for (EkCoord3d u : {A, B, C}) {
        u.Normalize();
        if (A.Dot(u) > r && B.Dot(u) > r && C.Dot(u) > r)
            return false;
    }
    const EkCoord3d* edges[3][3] = {{&A, &B, &C}, {&B, &C, &A}, {&C, &A, &B}};
    for (auto& e : edges) {
        const EkCoord3d& p = *e[0];
        EkCoord3d ev = *e[1] - p;
        // u points from the centre to the nearest point of the edge's line, so both ends of the
        // edge project to d1 and only the third corner needs its own d2. With radius 1, d1 = 2 and
        // d2 = 5 put the triangle beyond the sphere; with d2 = -3 it reaches back across, and this
        // edge decides nothing.
        EkCoord3d u = p - ev * (ev.Dot(p) / ev.Dot(ev));
        u.Normalize();
        float d1 = u.Dot(p), d2 = u.Dot(*e[2]);
        if ((d1 > r && d2 > r) || (d1 < -r && d2 < -r))
            return false;
    }
    return true;
}

// Solves the quadratic for the points where the segment's line meets the sphere and keeps the
// smaller root. For a unit sphere at the origin and a segment from x = -4 to x = 4, m is 0.5 and q
// is 0.125, so t is 0.375, which is x = -1. On a miss t stays 0.
bool PhSphere::GetCollision(PhLine& line)
{
    line.t = 0.0f;
    line.tExit = 1.0f;
    const float r = radius;
    EkCoord3d d = line.end - line.start;
    EkCoord3d s = line.start - centre;
    float dd = d.LengthSq();
    float a2 = 2.0f * dd;
    float b = 2.0f * s.Dot(d);
    // The small term keeps this quotient finite for a segment without length, which is turned away
    // only further down.
    float m = -b / (a2 + 1e-6f);
    float ss = line.start.LengthSq() + centre.LengthSq() - 2.0f * line.start.Dot(centre);
    float disc = b * b - 4.0f * dd * (ss - r * r);
    if (disc < 0.0f)
        return false;
    // A segment without length crosses nothing: the quotient below would
    // divide by zero and accept any point.
    if (!(a2 > 0.0f))
        return false;
    float candidate = m;
    if (disc > 0.0f) {
        float q = std::sqrt(disc) / a2;
        candidate = std::fmin(m + q, m - q);
    }
    // A segment that starts inside the sphere has its entry behind the start, a negative root, and
    // so counts as no crossing.
    if (candidate > 1.0f || candidate < 0.0f)
        return false;
    line.t = candidate;
    return true;
}

// Compares surfaces, not volumes: one shape wholly inside the other gives false. Only the box's
// own axes are tested besides the bounding spheres, so near an edge or corner true means that they
// may meet, not that they do.
bool PhSphere::GetCollision(PhOBB& box)
{
    const float r = radius;
    EkCoord3d w = box.centre - centre;
    float L = std::sqrt(w.LengthSq());
    const EkCoord3d& e = box.extents;
    float R = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
    if (L > R + r)
        return false;
    // The box's farthest corner is still within the sphere, so the surfaces cannot meet.
    if (R + L < r)
        return false;
    const EkCoord3d* axes[3] = {&box.axes.row0, &box.axes.row1, &box.axes.row2};
    const float ext[3] = {e.x, e.y, e.z};
    bool allInside = true;
    for (int k = 0; k < 3; ++k) {
        float p = w.Dot(*axes[k]);
        if (p - r > ext[k] || p + r < -ext[k])
            return false;
        bool inside = p + r < ext[k] && p - r > -ext[k];
        allInside = allInside && inside;
    }
    // False when the sphere fits between the faces on all three axes, such as radius 0.25 at the
    // centre of a box with half-extents of 1.
    return !allInside;
}
