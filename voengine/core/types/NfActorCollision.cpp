// World collision of an actor's body. The swept path keeps the static room
// triangles around the body, stretched ahead along its motion, in a cache
// box: a fast actor is handed the wall it is about to pass through even on
// the tick its body has already jumped past it, and the room's BSP is not
// searched again on every tick.
#include "voengine/core/types/NfActor.h"

#include "ek/collision/PhCollidedPoly.h"
#include "ek/collision/PhCollidedPolyList.h"
#include "voengine/core/types/VoSurface.h"

#include <cmath>
#include <memory>

namespace {

// Surfaces that never reach WorldCollision through the cache: they are
// no walls.
constexpr int kKeptOutKinds[] = {kSurfaceHeightLimit, kSurfaceWater};
// From this many cached triangles on the body is tested directly.
constexpr int kCacheLimit = 32;
// Room the body keeps inside a freshly built cache before it is rebuilt.
constexpr float kCacheShrink = 0.005f;

bool KeptOut(const PhCollidedPoly* p)
{
    const int kind = VoSurfaceOf(p->polygon);
    for (int k : kKeptOutKinds)
        if (kind == k)
            return true;
    return false;
}

float Component(const EkCoord3d& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

bool Touches(const PhOBB& box, const PhCollidedPoly& p)
{
    return box.TriangleOverlap(p.corner, p.edge1, p.edge2, p.edge2 - p.edge1, p.areaNormal);
}

// The box round both boxes in the axes of `to`: everything the body swept
// on a straight move between them.
PhOBB Enclose(const PhOBB& from, const PhOBB& to)
{
    PhOBB box(to);
    const EkCoord3d* axes[3] = {&to.axes.row0, &to.axes.row1, &to.axes.row2};
    const EkCoord3d* fromAxes[3] = {&from.axes.row0, &from.axes.row1, &from.axes.row2};
    EkCoord3d centre, extents;
    for (int i = 0; i < 3; ++i) {
        const EkCoord3d& a = *axes[i];
        const float c1 = a.Dot(to.centre), r1 = Component(to.extents, i);
        const float c0 = a.Dot(from.centre);
        float r0 = 0.0f;
        for (int j = 0; j < 3; ++j)
            r0 += std::fabs(a.Dot(*fromAxes[j])) * Component(from.extents, j);
        const float lo = std::fmin(c1 - r1, c0 - r0), hi = std::fmax(c1 + r1, c0 + r0);
        centre += a * ((lo + hi) * 0.5f);
        (i == 0 ? extents.x : i == 1 ? extents.y : extents.z) = (hi - lo) * 0.5f;
    }
    box.centre = centre;
    box.extents = extents;
    return box;
}

// How far the box reaches from its centre along the unit normal n.
float ProjectedRadius(const PhOBB& box, const EkCoord3d& n)
{
    return box.extents.x * std::fabs(box.axes.row0.Dot(n)) + box.extents.y * std::fabs(box.axes.row1.Dot(n)) +
           box.extents.z * std::fabs(box.axes.row2.Dot(n));
}

// How deep the box reaches behind the face's plane (negative: the gap in
// front of it).
float Depth(const PhOBB& box, const PhCollidedPoly& p)
{
    return (p.corner - box.centre).Dot(p.normal) + ProjectedRadius(box, p.normal);
}

// A unit axis part of the way from a to b.
EkCoord3d Blend(const EkCoord3d& a, const EkCoord3d& b, float f)
{
    EkCoord3d v = a + (b - a) * f;
    return v.LengthSq() > 0.0f ? v.Normalize() : b;
}

PhOBB Grown(const PhOBB& box, float by)
{
    PhOBB g(box);
    g.extents = EkCoord3d(box.extents.x + by, box.extents.y + by, box.extents.z + by);
    return g;
}

// The gap between the box and a plane on either side (negative: the box
// reaches across it).
float PlaneGap(const PhOBB& box, const EkCoord3d& n, float offset)
{
    return std::fabs(box.centre.Dot(n) - offset) - ProjectedRadius(box, n);
}

// Two faces this close in normal and offset share a plane.
constexpr float kSamePlane = 1e-6f;

// Sub-steps of one sweep at most: a longer move is a jump, not a flight.
constexpr int kMaxSweepSteps = 256;

} // namespace

void NfActor::DetectCollisions()
{
    if (!IsActive() || !worldCollision)
        return;
    const bool was = DisableBsp();
    PhOBB body = GetBody();
    if (body.room) {
        if (m_sweptCache) {
            DetectCollisionsCached(body);
        } else {
            body.testDynamic = true;
            if (body.GetBspCollision() && body.GetPolyList())
                WorldCollision(body.GetPolyList());
        }
    }
    if (was)
        EnableBsp();
}

bool NfActor::BodyFitsCache(const PhOBB& body) const
{
    const EkCoord3d d = body.centre - m_cache.centre;
    const EkCoord3d* rows[3] = {&body.axes.row0, &body.axes.row1, &body.axes.row2};
    for (int i = 0; i < 3; ++i) {
        float reach = std::fabs(Component(d, i));
        for (int j = 0; j < 3; ++j)
            reach += std::fabs(Component(*rows[j], i)) * Component(body.extents, j);
        if (!(reach < Component(m_cache.extents, i)))
            return false;
    }
    return true;
}

float NfActor::BoxMotion(const PhOBB& from, const PhOBB& to)
{
    const EkCoord3d d = to.centre - from.centre;
    return std::sqrt(d.LengthSq()) + std::sqrt((to.axes.row0 - from.axes.row0).LengthSq()) * to.extents.x +
           std::sqrt((to.axes.row1 - from.axes.row1).LengthSq()) * to.extents.y +
           std::sqrt((to.axes.row2 - from.axes.row2).LengthSq()) * to.extents.z;
}

void NfActor::RebuildCache(const PhOBB& body)
{
    m_cacheInvalid = false;
    const float r = std::sqrt(body.extents.LengthSq()) + 0.01f;
    EkCoord3d v = GetSpeed();
    EkCoord3d e(2.5f * r + 0.75f * std::fabs(v.x), 1.5f * r + 0.5f * std::fabs(v.y),
                2.5f * r + 0.75f * std::fabs(v.z));
    // A speed that is no number would spread the box over everything.
    if (!std::isfinite(e.x) || !std::isfinite(e.y) || !std::isfinite(e.z)) {
        v = EkCoord3d();
        e = EkCoord3d(2.5f * r, 1.5f * r, 2.5f * r);
    }
    const float speedSq = v.LengthSq();
    if (speedSq > 0.01f) {
        // Ahead along the motion, as far as the box reaches, with the body
        // still inside it.
        v = v * (std::sqrt(e.LengthSq()) / std::sqrt(speedSq));
        auto clamp = [r](float c, float extent) { return std::fmax(r - extent, std::fmin(c, extent - r)); };
        v = EkCoord3d(clamp(v.x, e.x), clamp(v.y, e.y), clamp(v.z, e.z));
    } else {
        v = EkCoord3d();
    }
    m_cache.room = body.room;
    m_cache.centre = body.centre + v;
    m_cache.axes = EkMatrixRot();
    m_cache.extents = e;
    m_cache.testStatic = true;
    m_cache.testDynamic = false;
    m_cache.portalsOpen = body.portalsOpen;
    m_cache.followPortals = body.followPortals;
    m_cache.GetBspCollision();
    m_cache.extents = EkCoord3d(e.x - kCacheShrink, e.y - kCacheShrink, e.z - kCacheShrink);
}

void NfActor::DetectCollisionsCached(PhOBB& body)
{
    if (m_cacheInvalid || !BodyFitsCache(body))
        RebuildCache(body);
    PhCollidedPolyList* cached = m_cache.GetPolyList();
    const int count = cached ? cached->count : 0;
    if (count == 0) {
        body.testDynamic = true;
        body.testStatic = false;
        if (body.GetBspCollision() && body.GetPolyList())
            WorldCollision(body.GetPolyList());
        return;
    }
    if (count >= kCacheLimit) {
        PhOBB fresh(body);
        fresh.testDynamic = true;
        fresh.testStatic = true;
        if (fresh.GetBspCollision() && fresh.GetPolyList())
            WorldCollision(fresh.GetPolyList());
        return;
    }
    for (PhCollidedPoly* p = cached->head; p;) {
        PhCollidedPoly* next = p->GetNext();
        if (KeptOut(p))
            delete p;
        p = next;
    }
    // WorldCollision may consume the entries it is given: it gets copies.
    PhCollidedPolyList list;
    for (PhCollidedPoly* p = cached->head; p; p = p->GetNext())
        (new PhCollidedPoly(*p))->SetPolyList(&list);
    body.testDynamic = true;
    body.testStatic = false;
    if (body.GetBspCollision() && body.GetPolyList())
        while (PhCollidedPoly* p = body.GetPolyList()->head)
            p->SetPolyList(&list);
    WorldCollision(&list);
}

bool NfActor::CollectAround(const PhOBB& body, const PhOBB& swept, PhCollidedPolyList& list)
{
    if (m_cacheInvalid || !BodyFitsCache(body))
        RebuildCache(body);
    m_objectCount = 0;
    m_objectsBeyond = INFINITY;
    PhCollidedPolyList* cached = m_cache.GetPolyList();
    const int count = cached ? cached->count : 0;
    if (count >= kCacheLimit) {
        PhOBB fresh = Grown(swept, kReach);
        fresh.testDynamic = true;
        fresh.testStatic = true;
        if (fresh.GetBspCollision() && fresh.GetPolyList())
            while (PhCollidedPoly* p = fresh.GetPolyList()->head)
                p->SetPolyList(&list);
        return false;
    }
    if (cached) {
        for (PhCollidedPoly* p = cached->head; p;) {
            PhCollidedPoly* next = p->GetNext();
            if (KeptOut(p))
                delete p;
            p = next;
        }
        // WorldCollision may consume the entries it is given: it gets
        // copies.
        for (PhCollidedPoly* p = cached->head; p; p = p->GetNext())
            (new PhCollidedPoly(*p))->SetPolyList(&list);
    }
    // The moving objects' triangles the body swept through; further round
    // it only their bounding spheres are measured.
    PhOBB look(swept);
    look.testDynamic = true;
    look.testStatic = false;
    look.measureFurther = kFarReach;
    if (look.GetBspCollision() && look.GetPolyList())
        while (PhCollidedPoly* p = look.GetPolyList()->head)
            p->SetPolyList(&list);
    m_objectCount = look.measuredCount;
    for (int i = 0; i < look.measuredCount; ++i) {
        m_objects[i].centre = look.measured[i].centre;
        m_objects[i].radius = look.measured[i].radius;
    }
    m_objectsBeyond = look.farDistance - std::sqrt(swept.extents.LengthSq());
    return true;
}

bool NfActor::KeepPlane(const EkCoord3d& n, float offset, float gap, float* gaps, float& clear)
{
    for (int i = 0; i < m_nearCount; ++i)
        if (std::fabs(offset - m_near[i].offset) < kSamePlane && (n - m_near[i].normal).LengthSq() < kSamePlane)
            return true;
    if (m_nearCount == kNearPlanes) {
        if (!(gap < gaps[kNearPlanes - 1])) {
            clear = gap;
            return false;
        }
        clear = std::fmin(clear, gaps[--m_nearCount]);
    }
    int at = m_nearCount++;
    for (; at > 0 && gaps[at - 1] > gap; --at) {
        gaps[at] = gaps[at - 1];
        m_near[at] = m_near[at - 1];
    }
    gaps[at] = gap;
    m_near[at].normal = n;
    m_near[at].offset = offset;
    // Clear of the plane: up to it; touching it: a safe step deeper.
    m_near[at].allowed = std::fmin(gap - kSafeStep, 0.0f);
    return true;
}

void NfActor::SetClearance(const PhOBB& body, PhCollidedPolyList& list, bool cacheServed)
{
    m_nearCount = 0;
    m_cacheBounds = cacheServed;
    // Beyond this nothing was looked at: static triangles outside the
    // cache box (the body is tested again before it leaves it), or
    // anything further than the reach of a fresh search.
    const float reachDistance = cacheServed ? kFarReach : kReach;
    float clear = reachDistance - kSafeStep;
    if (cacheServed)
        clear = std::fmin(clear, std::fmax(m_objectsBeyond, 0.0f));
    // The nearest planes are kept, nearest first; a face beyond them bounds
    // the clearance. No triangle is nearer than its plane, no moving object
    // nearer than the plane touching its sphere on the body's side.
    float gaps[kNearPlanes];
    for (int i = 0; i < m_objectCount && clear > kSafeStep; ++i) {
        const EkCoord3d away = body.centre - m_objects[i].centre;
        const float d = std::sqrt(away.LengthSq());
        if (!(d > m_objects[i].radius)) {
            clear = 0.0f;
            break;
        }
        const EkCoord3d n = away * (1.0f / d);
        const float offset = n.Dot(m_objects[i].centre) + m_objects[i].radius;
        const float gap = PlaneGap(body, n, offset);
        if (gap < clear)
            KeepPlane(n, offset, gap, gaps, clear);
    }
    const PhOBB reach = Grown(body, reachDistance);
    for (PhCollidedPoly* p = list.head; p && clear > kSafeStep; p = p->GetNext()) {
        const EkCoord3d& n = p->normal;
        const float offset = p->corner.Dot(n);
        const float gap = PlaneGap(body, n, offset);
        if (gap < clear && Touches(reach, *p))
            KeepPlane(n, offset, gap, gaps, clear);
    }
    m_clearance = std::fmax(kSafeStep, clear);
    if (!(clear > kSafeStep))
        m_nearCount = 0;
}

bool NfActor::SweptTestDue(const PhOBB& from, const PhOBB& body) const
{
    if (BoxMotion(from, body) > m_clearance)
        return true;
    if (m_cacheBounds && !BodyFitsCache(body))
        return true;
    for (int i = 0; i < m_nearCount; ++i)
        if (!(PlaneGap(body, m_near[i].normal, m_near[i].offset) >= m_near[i].allowed))
            return true;
    return false;
}

void NfActor::MeasureClearance()
{
    m_clearance = kSafeStep;
    m_nearCount = 0;
    m_cacheBounds = false;
    if (!IsActive() || !worldCollision || !m_sweptCache)
        return;
    const bool was = DisableBsp();
    const PhOBB body = GetBody();
    if (body.room) {
        PhCollidedPolyList list;
        const bool cacheServed = CollectAround(body, body, list);
        SetClearance(body, list, cacheServed);
    }
    if (was)
        EnableBsp();
}

float NfActor::DetectCollisionsSince(const PhOBB& from)
{
    m_clearance = kSafeStep;
    m_nearCount = 0;
    m_cacheBounds = false;
    if (!IsActive() || !worldCollision)
        return 1.0f;
    if (!m_sweptCache) {
        DetectCollisions();
        return 1.0f;
    }
    const bool was = DisableBsp();
    const PhOBB body = GetBody();
    float answer = 1.0f;
    if (body.room) {
        const PhOBB swept = Enclose(from, body);
        PhCollidedPolyList list;
        const bool cacheServed = CollectAround(body, swept, list);
        const float moved = BoxMotion(from, body);
        if (moved > kSafeStep && list.head) {
            // The faces the body moved into the front of on its way: where
            // it first touched one it was clear of at `from`, or sank a safe
            // step deeper into one it touched there, is the side it belongs
            // to.
            const EkCoord3d move = body.centre - from.centre;
            PhCollidedPolyList ahead;
            for (PhCollidedPoly* p = list.head; p;) {
                PhCollidedPoly* next = p->GetNext();
                if (move.Dot(p->normal) < 0.0f && Touches(swept, *p)) {
                    // The depth the body may keep (none for a face it was
                    // clear of), held in the entry's free fraction for this
                    // search only: the push-out passes set that anew.
                    p->freeFraction = Touches(from, *p) ? std::fmax(Depth(from, *p), 0.0f) + kSafeStep : -1.0f;
                    p->SetPolyList(&ahead);
                }
                p = next;
            }
            if (ahead.head) {
                const int steps = int(std::fmin(std::ceil(moved / kSafeStep), float(kMaxSweepSteps)));
                PhOBB probe(body);
                // Touching only where it ended is an ordinary contact.
                for (int k = 1; k < steps && answer == 1.0f; ++k) {
                    const float f = float(k) / float(steps);
                    probe.centre = from.centre + move * f;
                    // A body that turned fast sweeps with its turn too.
                    probe.axes.row0 = Blend(from.axes.row0, body.axes.row0, f);
                    probe.axes.row1 = Blend(from.axes.row1, body.axes.row1, f);
                    probe.axes.row2 = Blend(from.axes.row2, body.axes.row2, f);
                    for (PhCollidedPoly* p = ahead.head; p; p = p->GetNext())
                        if (Depth(probe, *p) > p->freeFraction && Touches(probe, *p)) {
                            answer = f;
                            break;
                        }
                }
                while (PhCollidedPoly* p = ahead.head)
                    p->SetPolyList(&list);
            }
        }
        if (answer == 1.0f) {
            SetClearance(body, list, cacheServed);
            if (list.head)
                WorldCollision(&list);
        }
    }
    if (was)
        EnableBsp();
    return answer;
}
