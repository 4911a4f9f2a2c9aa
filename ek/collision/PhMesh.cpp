/*
 * Holds a triangle mesh as lists of shared points, shared edges and polygons, and tests it against
 * segments, spheres and boxes in mesh coordinates. AddPoly builds the lists and the bounding
 * radius. Segments and spheres must arrive in mesh coordinates, while PrepareBox converts a world
 * box. The sphere and box queries refresh srt from the node first; the segment query uses srt as
 * it stands. Resulting normals are turned to world space.
 */
#include "ek/collision/PhMesh.h"

#include "ek/scene/util/EkList.h"
#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "ek/collision/PhEdge.h"
#include "ek/collision/PhPoint.h"
#include "ek/collision/PhPoly.h"
#include "ek/collision/PhWorld.h"
#include "ek/scene/nodes/EkSrtNode.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>

namespace {

// The triangle's interval (three projections) against the box's [-r, r];
// touching counts as meeting.
bool IntervalsMeet(float p0, float p1, float p2, float r)
{
    float lo = std::fmin(p0, std::fmin(p1, p2));
    float hi = std::fmax(p0, std::fmax(p1, p2));
    return !(lo > r || hi < -r);
}

// Unit vector perpendicular to v (v not zero).
EkCoord3d AnyPerpendicular(const EkCoord3d& v)
{
    // Crossing with the unit axis of v's smallest component keeps the product away from zero: v =
    // (0, 0, 2) takes the x axis and yields (0, 1, 0).
    EkCoord3d t = std::fabs(v.x) <= std::fabs(v.y) && std::fabs(v.x) <= std::fabs(v.z) ? EkCoord3d(1, 0, 0)
                  : std::fabs(v.y) <= std::fabs(v.z)                                   ? EkCoord3d(0, 1, 0)
                                                                                      : EkCoord3d(0, 0, 1);
    return v.Cross(t).Normalize();
}

} // namespace

PhMesh::PhMesh()
    : node(nullptr), radius(0.0f), depth(0.0f), polys(nullptr), edges(nullptr), points(nullptr),
      next(nullptr), polyCount(0)
{
}

PhMesh::~PhMesh()
{
    EkDeleteChain(next);
    delete polys;
    // Frees the whole edge list, since an edge's destructor deletes the edges after it.
    delete edges;
    delete points;
}

EkCoord3d PhMesh::ToMeshPoint(const EkCoord3d& p) const
{
    return p.InverseTransform(srt);
}

EkCoord3d PhMesh::ToMeshDir(const EkCoord3d& d) const
{
    return d.InverseRotate(srt);
}

EkCoord3d PhMesh::ToWorldDir(const EkCoord3d& d) const
{
    return d.Rotate(srt);
}

void PhMesh::RefreshSrt()
{
    // A mesh without a node keeps the srt it has.
    if (!node)
        return;
    node->GetWorldRelation();
    srt = node->world;
}

PhPoint* PhMesh::FindOrAddPoint(float x, float y, float z)
{
    // Coordinates are compared exactly: corners that differ in the last bit become separate
    // points, and their edges are then not shared.
    PhPoint* found = nullptr;
    for (PhPoint* p = points; p; p = p->next)
        if (p->pos.x == x && p->pos.y == y && p->pos.z == z)
            found = p; // the match nearest the end of the list wins
    if (found)
        return found;
    PhPoint* p = new PhPoint;
    p->pos = EkCoord3d(x, y, z);
    p->next = points;
    points = p;
    return p;
}

PhEdge* PhMesh::FindOrAddEdge(PhPoint* a, PhPoint* b)
{
    for (PhEdge* e = edges; e; e = e->next)
        if (e->Joins(a, b))
            return e;
    PhEdge* e = new PhEdge;
    e->Set(a, b);
    e->next = edges;
    edges = e;
    return e;
}

void PhMesh::AddPoly(float ax, float ay, float az, float bx, float by, float bz, float cx, float cy, float cz)
{
    PhPoint* a = FindOrAddPoint(ax, ay, az);
    PhPoint* b = FindOrAddPoint(bx, by, bz);
    PhPoint* c = FindOrAddPoint(cx, cy, cz);
    // The radius is measured from the mesh origin and only grows; PrepareBox uses it to turn
    // distant boxes away.
    for (const PhPoint* p : {a, b, c})
        radius = std::fmax(radius, std::sqrt(p->pos.LengthSq()));

    // Edges are matched by point address, so the shared points must be found first. Two equal
    // corners give a zero-length edge, which the sphere query skips.
    PhEdge* ab = FindOrAddEdge(a, b);
    PhEdge* bc = FindOrAddEdge(b, c);
    PhEdge* ca = FindOrAddEdge(c, a);

    PhPoly* poly = new PhPoly;
    poly->Initialize(ax, ay, az, bx, by, bz, cx, cy, cz);
    poly->edgeAB = ab;
    poly->edgeBC = bc;
    poly->edgeCA = ca;
    poly->a = a;
    poly->b = b;
    poly->c = c;
    poly->next = polys;
    polys = poly;
    ++polyCount;
}

// dir spans the whole segment. world->value is both limit and result: a crossing counts only below
// it, so the caller sets it beforehand, and calls over several meshes then keep the nearest. On a
// miss neither value nor normal changes.
int PhMesh::GetCollision(const EkCoord3d& from, const EkCoord3d& dir, PhWorld* world)
{
    bool hit = false;
    EkCoord3d hitNormal;
    for (PhPoly* p = polys; p; p = p->next) {
        EkCoord3d r = from - p->a->pos;
        float s0 = p->normal.Dot(r);
        float g = p->normal.Dot(dir);
        // Start and end strictly on opposite sides of the plane.
        if (!(std::fabs(s0 + g * 0.5f) < std::fabs(g) * 0.5f))
            continue;
        // For s0 = 1 and g = -4 the test above reads 1 < 2 and t is 0.25. A segment parallel to
        // the plane has g = 0 and fails that test, so there is no division by zero. Faces are hit
        // from both sides.
        float t = -s0 / g;
        if (!(t < world->value))
            continue;
        EkCoord3d q = r + dir * t;
        // cc is zero along edge AB and bc along edge CA, while cc + bc = 1 is edge BC. So cc = 0.7
        // with bc = 0.5 passes both ranges but lies outside.
        float cc = q.Dot(p->cDir);
        float bc = q.Dot(p->bDir);
        if (bc < 0.0f || bc > 1.0f || cc < 0.0f || cc > 1.0f || cc > 1.0f - bc)
            continue;
        world->value = t;
        hitNormal = p->normal;
        hit = true;
    }
    if (!hit)
        return 0;
    world->normal = ToWorldDir(hitNormal);
    return 1;
}

// Tests faces, then edges, then corners, and keeps the deepest penetration. depth and pushNormal
// are written only on a hit.
int PhMesh::GetCollision(const EkCoord3d& centre, float r)
{
    RefreshSrt();
    float best = -FLT_MAX;
    EkCoord3d bestNormal;
    const float r2 = r * r;

    // The face pass clears the edges that need no test of their own. The flags live in the mesh,
    // so two sphere queries must not run on it at the same time.
    for (PhEdge* e = edges; e; e = e->next)
        e->active = 1;

    for (PhPoly* p = polys; p; p = p->next) {
        if (p->IsDegenerate())
            continue; // no face; its edges and corners are still tested
        EkCoord3d rel = centre - p->a->pos;
        float d = p->normal.Dot(rel);
        // The edges lie in this plane, so a sphere that misses it cannot reach them, whatever a
        // neighbouring triangle says.
        if (std::fabs(d) > r) {
            p->edgeAB->active = p->edgeBC->active = p->edgeCA->active = 0;
            continue;
        }
        float cc = rel.Dot(p->cDir);
        float bc = rel.Dot(p->bDir);
        bool insideAB = cc >= 0.0f && cc <= 1.0f;
        bool insideCA = bc >= 0.0f && bc <= 1.0f;
        bool insideBC = cc <= 1.0f - bc;
        if (insideAB)
            p->edgeAB->active = 0;
        if (insideCA)
            p->edgeCA->active = 0;
        if (insideBC)
            p->edgeBC->active = 0;
        if (insideAB && insideCA && insideBC) {
            // Measured from the side the centre is on, so a face pushes either way: r = 2 and d =
            // -0.5 give 1.5 along the negated normal.
            float pen = d >= 0.0f ? r - d : r + d;
            if (pen > best) {
                best = pen;
                bestNormal = d >= 0.0f ? p->normal : p->normal.Negate();
            }
        }
    }

    for (PhEdge* e = edges; e; e = e->next) {
        if (!e->active || e->invLength == 0.0f)
            continue; // a zero-length edge is a corner, tested below
        EkCoord3d rel = centre - e->first->pos;
        float u = rel.Dot(e->scaledDir);
        // Beyond either end the nearest point is a corner, which the last pass covers.
        if (u < 0.0f || u > 1.0f)
            continue;
        EkCoord3d off = rel - (e->second->pos - e->first->pos) * u;
        float lsq = off.LengthSq();
        // A centre on the edge's line gives no direction to push along.
        if (!(lsq < r2) || lsq == 0.0f)
            continue;
        float len = std::sqrt(lsq);
        float pen = r - len;
        if (pen > best) {
            best = pen;
            bestNormal = off.Normalize();
        }
    }

    for (PhPoint* pt = points; pt; pt = pt->next) {
        EkCoord3d off = centre - pt->pos;
        float lsq = off.LengthSq();
        if (!(lsq < r2) || lsq == 0.0f)
            continue;
        float pen = r - std::sqrt(lsq);
        if (pen > best) {
            best = pen;
            bestNormal = off.Normalize();
        }
    }

    // A hit gives at least zero, so the start value means no touch. A sphere resting exactly on a
    // face counts with depth 0, while edges and corners must lie strictly inside the radius.
    if (best == -FLT_MAX)
        return 0;
    depth = best;
    pushNormal = ToWorldDir(bestNormal);
    return 1;
}

// The lengths of the box's rows are its half extents: with an identity srt, row0 = (3, 0, 0) gives
// the axis (1, 0, 0) and half[0] = 3. When this returns false, half is not filled in.
bool PhMesh::PrepareBox(const EkSRT& box, EkCoord3d& centre, EkCoord3d axes[3], float half[3])
{
    RefreshSrt();
    centre = ToMeshPoint(box.pos);
    axes[0] = ToMeshDir(box.row0);
    axes[1] = ToMeshDir(box.row1);
    axes[2] = ToMeshDir(box.row2);
    // Compares bounding spheres: perpendicular rows of length 1, 2 and 2 give a half diagonal of
    // 3, to which the mesh radius is added.
    float reach = std::sqrt(axes[0].LengthSq() + axes[1].LengthSq() + axes[2].LengthSq()) + radius;
    if (centre.LengthSq() > reach * reach)
        return false;

    int zero[3], zeroCount = 0, firstSet = -1;
    for (int i = 0; i < 3; ++i) {
        float lsq = axes[i].LengthSq();
        if (lsq > 0.0f) {
            // Must be taken before Normalize discards the length.
            half[i] = std::sqrt(lsq);
            axes[i].Normalize();
            if (firstSet < 0)
                firstSet = i;
        } else {
            half[i] = 0.0f;
            zero[zeroCount++] = i;
        }
    }
    // A flat box still has three directions: the missing ones complete the
    // frame (with no extent along them).
    if (zeroCount == 3) {
        axes[0] = EkCoord3d(1, 0, 0);
        axes[1] = EkCoord3d(0, 1, 0);
        axes[2] = EkCoord3d(0, 0, 1);
    } else if (zeroCount == 2) {
        axes[zero[0]] = AnyPerpendicular(axes[firstSet]);
        axes[zero[1]] = axes[firstSet].Cross(axes[zero[0]]).Normalize();
    } else if (zeroCount == 1) {
        int i = zero[0];
        EkCoord3d c = axes[(i + 1) % 3].Cross(axes[(i + 2) % 3]);
        // The cyclic order keeps the frame's handedness: a missing y axis becomes z cross x. If
        // the two remaining axes are parallel their product is zero, and any perpendicular serves.
        axes[i] = c.LengthSq() > 0.0f ? c.Normalize() : AnyPerpendicular(axes[(i + 1) % 3]);
    }
    return true;
}

// Separating-axis test over thirteen axes: the triangle's normal, the three box axes and the nine
// products of box axis and triangle edge. One gap proves the shapes apart; without one they
// overlap. The cheap axes come before the nine products.
bool PhMesh::BoxOverlaps(const PhPoly* p, const EkCoord3d& centre, const EkCoord3d axes[3], const float half[3])
{
    const EkCoord3d A = p->a->pos - centre;
    const EkCoord3d B = p->b->pos - centre;
    const EkCoord3d C = p->c->pos - centre;
    const EkCoord3d e[3] = {B - A, C - A, C - B};

    // The axis need not have unit length, as both intervals scale with it. Parallel directions
    // give a zero axis, where all projections and r are 0, so it does not separate.
    auto separates = [&](const EkCoord3d& axis) {
        float r = half[0] * std::fabs(axis.Dot(axes[0])) + half[1] * std::fabs(axis.Dot(axes[1])) +
                  half[2] * std::fabs(axis.Dot(axes[2]));
        return !IntervalsMeet(axis.Dot(A), axis.Dot(B), axis.Dot(C), r);
    };

    if (separates(e[0].Cross(e[1])))
        return false;
    // The axes are unit length and taken as perpendicular to each other, so half[i] alone is the
    // box's reach along axis i.
    for (int i = 0; i < 3; ++i)
        if (!IntervalsMeet(axes[i].Dot(A), axes[i].Dot(B), axes[i].Dot(C), half[i]))
            return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separates(axes[i].Cross(e[j])))
                return false;
    return true;
}

int PhMesh::GetCollision(const EkSRT& box)
{
    EkCoord3d centre, axes[3];
    float half[3];
    if (!PrepareBox(box, centre, axes, half))
        return 0;
    for (PhPoly* p = polys; p; p = p->next)
        if (BoxOverlaps(p, centre, axes, half))
            return 1;
    return 0;
}

void PhMesh::GetCollisionList(const EkSRT& box, PhCollidedPolyList* list)
{
    EkCoord3d centre, axes[3];
    float half[3];
    if (!list || !PrepareBox(box, centre, axes, half))
        return;
    for (PhPoly* p = polys; p; p = p->next) {
        if (!BoxOverlaps(p, centre, axes, half))
            continue;
        // Uses the srt that PrepareBox has just refreshed.
        EkCoord3d a = p->a->pos.Transform(srt);
        EkCoord3d b = p->b->pos.Transform(srt);
        EkCoord3d c = p->c->pos.Transform(srt);
        // The constructor links the entry at the front, so the list owns it and holds the entries
        // in reverse order of polys. polygon stays null, and touched stays false until a later
        // pass marks it.
        PhCollidedPoly* entry = new PhCollidedPoly(list);
        entry->corner = a;
        // Edges taken A->C then A->B, so that areaNormal points away from
        // `normal` as in every other collision entry (and a mesh made from an
        // engine mesh yields the same entry as that mesh's BSP triangle).
        entry->edge1 = c - a;
        entry->edge2 = b - a;
        entry->areaNormal = entry->edge1.Cross(entry->edge2);
        // Turning by srt may change the length, hence the Normalize; a zero normal stays zero.
        EkCoord3d n = ToWorldDir(p->normal);
        if (n.LengthSq() > 0.0f)
            n.Normalize();
        entry->normal = n;
        // Unlike normal, these two keep the length the turn gives them.
        entry->meshDir1 = ToWorldDir(p->cDir);
        entry->meshDir2 = ToWorldDir(p->bDir);
    }
}
