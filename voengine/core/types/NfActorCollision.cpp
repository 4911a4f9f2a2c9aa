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
