#include "ek/collision/PhLine.h"

#include "ek/collision/EkBspNode.h"
#include "ek/collision/EkBspNodePoly.h"
#include "ek/collision/EkBspTree.h"
#include "ek/collision/PhQuerySupport.h"
#include "ek/scene/mesh/EkObjPolygon.h"

#include <cfloat>
#include <cmath>

namespace {
constexpr float kEpsilon = 1e-6f;

// True when the segment's line lies outside the slab of one triangle edge:
// `onEdge` is its offset from the edge's line, `toVertex` that of the
// opposite corner. A line exactly on the edge counts as inside, so a segment
// along an edge shared by two triangles hits them instead of slipping
// between both.
bool OutsideEdgeSlab(float onEdge, float toVertex)
{
    return onEdge != 0.0f && (onEdge > 0.0f) == (toVertex > 0.0f);
}
} // namespace

// A sphere filed on the dynamic record's grid has a radius below one and a
// half cubes; the spare around it must stay within the cubes a segment's
// query reads.
static_assert((PhLine::kSphereSpare - 1.0f) * 1.5f * EkDynamicSpheres::kCell + PhLine::kSphereSpareAbs <
                  EkDynamicSpheres::kSegmentMargin,
              "a segment's candidates hold every sphere it may search");

bool PhLine::SegmentMissesSphere(const EkCoord3d& start, const EkCoord3d& dir, float lengthSq, const EkCoord3d& centre,
                                 float radius)
{
    // The nearest point of the segment to the centre.
    const EkCoord3d toCentre = centre - start;
    float along = lengthSq > 0.0f ? toCentre.Dot(dir) / lengthSq : 0.0f;
    along = along < 0.0f ? 0.0f : (along > 1.0f ? 1.0f : along);
    const EkCoord3d off = toCentre - dir * along;
    // A hundredth of the radius and a little more to spare: a touch the
    // tree's walk finds at the sphere's very edge (its planes' tolerance,
    // rounding) is never turned away.
    const float spare = radius * kSphereSpare + kSphereSpareAbs;
    return off.LengthSq() > spare * spare;
}

PhLine::PhLine()
    : srt(nullptr), object(nullptr), room(nullptr), followPortals(true), testDynamic(true), testStatic(true),
      testBackfaces(false), t(FLT_MAX), tExit(1.0f), polygon(nullptr), backHit(false)
{
}

bool PhLine::GetBspCollision()
{
    return GetBspCollision(0);
}

bool PhLine::GetBspCollision(int depth)
{
    if (!room)
        return false;
    dir = end - start;
    t = FLT_MAX;
    srt = nullptr;
    object = nullptr;
    bool found = false;
    if (testStatic)
        for (EkBspTree* tree = room->staticBsp; tree; tree = tree->next)
            found |= TraceBspNode(tree->root, 0.0f, 1.0f);
    if (testDynamic) {
        const float lengthSq = dir.LengthSq();
        // The candidates are read from the cubes along the segment: the
        // spare the test below allows is within the record's margin.
        EkDynamicSpheres::Query query;
        room->dynamicSpheres.PrepareSegment(start, end, query);
        ph::ForDynamicObjects(room, query, object, [&](EkObject* o) {
            // The walk hands over every object whose sphere reaches the
            // segment's; a long segment (a pilot's look ahead) passes most
            // of them by, which the segment's own distance from the centre
            // tells before the object's tree is walked.
            if (SegmentMissesSphere(start, dir, lengthSq, o->world.pos, o->currentRadius))
                return;
            const EkCoord3d savedStart = start, savedEnd = end, savedDir = dir;
            start = start.InverseTransform(o->world);
            end = end.InverseTransform(o->world);
            dir = end - start;
            srt = &o->world;
            found |= TraceBspNode(o->GetDynamicBsp()->root, 0.0f, 1.0f);
            start = savedStart;
            end = savedEnd;
            dir = savedDir;
        });
        srt = nullptr;
    }
    if (found && followPortals && polygon && polygon->GetPortalType() == EK_PORTAL_NORMAL &&
        polygon->GetObjectVisible()) {
        if (depth >= kMaxPortalDepth)
            return true; // the portal itself stands as the hit
        PhLine next;
        next.start = start + dir * t;
        next.end = end;
        next.room = polygon->GetPortalRoom();
        next.followPortals = followPortals;
        next.testDynamic = testDynamic;
        next.testStatic = testStatic;
        next.testBackfaces = testBackfaces;
        if (!next.GetBspCollision(depth + 1))
            return false;
        t = t + (1.0f - t) * next.t;
        normal = next.normal;
        polygon = next.polygon;
        backHit = next.backHit;
        return true;
    }
    return found;
}

EkRoom* PhLine::GetPortalBspCollision()
{
    return GetPortalBspCollision(0);
}

EkRoom* PhLine::GetPortalBspCollision(int depth)
{
    if (!room)
        return nullptr;
    dir = end - start;
    t = FLT_MAX;
    srt = nullptr;
    bool found = false;
    // Most segments (a particle's step, a shot's) pass nowhere near the
    // room's portals: the box around each tree's triangles turns them away
    // before the walk.
    for (EkBspTree* tree = room->portalBsp; tree; tree = tree->next)
        if (tree->MayMeetSegment(start, end))
            found |= TraceBspNode(tree->root, 0.0f, 1.0f);
    if (!found || !polygon)
        return room;
    if (!followPortals)
        return polygon->GetPortalRoom();
    if (polygon->GetPortalType() != EK_PORTAL_NORMAL || !polygon->GetObjectVisible())
        return room;
    if (depth >= kMaxPortalDepth)
        return room;
    PhLine next;
    next.start = start + dir * t;
    next.end = end;
    next.room = polygon->GetPortalRoom();
    return next.GetPortalBspCollision(depth + 1);
}

bool PhLine::TraceBspNode(EkBspNode* node, float tMin, float tMax)
{
    if (!node)
        return false;
    const EkCoord3d& P = node->point;
    const EkCoord3d& N = node->normal;
    float d0 = (start - P).Dot(N);
    float d1 = (end - P).Dot(N);
    float s = d0 / (d0 - d1);
    bool found = false;

    // An empty side is not called into: half the sides of a tree are
    // empty, and the call would only answer false.
    if (s >= tMin) {
        if (EkBspNode* nearSide = d0 >= 0.0f ? node->front : node->back)
            found |= TraceBspNode(nearSide, tMin, s <= tMax ? s : tMax);
    }

    bool crosses = (d0 >= 0.0f) != (d1 >= 0.0f) || std::fabs(d0) < kEpsilon || std::fabs(d1) < kEpsilon;
    if (crosses && s < t) {
        for (EkBspNodePoly* p = node->polys; p; p = p->next) {
            const EkCoord3d& n = p->normal;
            EkCoord3d from, to, D;
            bool back;
            if (dir.Dot(n) >= 0.0f) {
                from = start;
                to = end;
                D = dir;
                back = false;
            } else if (testBackfaces) {
                from = end;
                to = start;
                D = dir.Negate();
                back = true;
            } else {
                continue;
            }
            if (!((from - P).Dot(n) <= kEpsilon && (to - P).Dot(n) >= -kEpsilon))
                continue;
            const EkCoord3d& E1 = p->edge1;
            const EkCoord3d& E2 = p->edge2;
            EkCoord3d w = p->corner - start;
            EkCoord3d c1 = E1.Cross(D);
            if (OutsideEdgeSlab(c1.Dot(w), c1.Dot(w + E2)))
                continue;
            EkCoord3d c2 = E2.Cross(D);
            if (OutsideEdgeSlab(c2.Dot(w), c2.Dot(w + E1 + E2)))
                continue;
            EkCoord3d c3 = (E1 + E2).Negate().Cross(D);
            if (OutsideEdgeSlab(c3.Dot(w), c3.Dot(w + E1)))
                continue;

            t = s;
            normal = N;
            polygon = p->polygon;
            if (p->index != -1 && object)
                polygon = object->GetPolygon(p->index);
            backHit = back;
            if (srt) {
                normal = normal.Rotate(*srt);
                if (normal.LengthSq() != 1.0f)
                    normal.Normalize();
            }
            found = true;
            break;
        }
    }

    if (s >= tMax)
        return found;
    if (EkBspNode* farSide = d1 >= 0.0f ? node->front : node->back)
        found |= TraceBspNode(farSide, s >= tMin ? s : tMin, tMax);
    return found;
}
