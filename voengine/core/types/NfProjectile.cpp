/*
 * Flies projectiles by events. Refresh wraps the elapsed time in an event, ProcessEvent turns it
 * into a FlightStep, and that sets the segment's end and lets DetectCollisions trace it and call
 * the hit handlers. All of them share m_body: during a trace its end is the target of the step,
 * afterwards it is the position before the step, while start is the current position. Construction
 * and Unlink keep the engine's doubly linked list, whose head is the newest projectile.
 */
#include "voengine/core/types/NfProjectile.h"

#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkPolygon.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/types/NfTypeSession.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/core/types/NfInstanceLists.h"
#include "voengine/core/types/NfTypeHost.h"
#include "voengine/core/event/VoEventCheck.h"

#include <cmath>

namespace {

// The material kind of a polygon's mesh triangle, -1 when it has none.
int KindOf(EkObjPolygon* polygon)
{
    EkPolygon* mesh = polygon ? polygon->GetMeshPoly() : nullptr;
    return mesh && mesh->material ? int(mesh->material->kind) : -1;
}

} // namespace

EkCoord3d NfProjectile::UnitNormal(EkCoord3d n)
{
    // A zero normal has no direction to keep: it is left as the query gave
    // it rather than divided by zero.
    const float sq = n.LengthSq();
    if (sq != 1.0f && sq > 0.0f)
        n.Normalize();
    return n;
}

NfProjectile::NfProjectile(NfUIDHeap* heap, NfTypeHost* host, NfType* type) : NfTypeInstance(heap, host, type)
{
    // The projectile follows the portals itself, one room at a time.
    m_body.followPortals = true;
    m_body.testDynamic = true;
    m_body.testStatic = true;
    m_body.testBackfaces = false;
    m_body.room = nullptr;
    // Without instance lists m_engine stays null, and Unlink then has nothing to do.
    if (NfInstanceLists* engine = m_host ? m_host->GetInstanceLists() : nullptr) {
        m_engine = engine;
        m_nextProjectile = engine->m_projectiles;
        if (m_nextProjectile)
            m_nextProjectile->m_prevProjectile = this;
        engine->m_projectiles = this;
        // Unlink does not take this back: it counts launches, not projectiles still in the list.
        ++engine->m_projectilesLaunched;
    }
}

NfProjectile::~NfProjectile() { Unlink(false); }

void NfProjectile::Unlink(bool all)
{
    if (!m_engine)
        return;
    if (all) {
        // Each follower loses its links and its m_engine, so its own later Unlink returns at once
        // instead of touching neighbours that may be gone.
        for (NfProjectile* p = m_nextProjectile; p;) {
            NfProjectile* next = p->m_nextProjectile;
            p->m_nextProjectile = p->m_prevProjectile = nullptr;
            p->m_engine = nullptr;
            p = next;
        }
        m_nextProjectile = nullptr;
    }
    // After a call with all, m_nextProjectile is null here, so the predecessor becomes the tail,
    // or the list becomes empty when there is none.
    if (m_nextProjectile)
        m_nextProjectile->m_prevProjectile = m_prevProjectile;
    if (m_prevProjectile)
        m_prevProjectile->m_nextProjectile = m_nextProjectile;
    else
        m_engine->m_projectiles = m_nextProjectile;
    m_nextProjectile = m_prevProjectile = nullptr;
    m_engine = nullptr;
}

NFEVENT NfProjectile::GetRefreshCode() const
{
    NfTypeSession* server = m_host ? m_host->GetSession() : nullptr;
    // Asked before the session, so a host flying a projectile from its local heap sends _LOCAL and
    // not _SERVER.
    if (GetHeap() && GetHeap()->IsLocalHeap())
        return EVENT_REFRESH_LOCAL;
    if (server && server->IsLocal())
        return EVENT_REFRESH_SERVER;
    return EVENT_REFRESH_REMOTE;
}

void NfProjectile::Refresh(int64_t elapsed)
{
    NfEventInt64 tick(GetUID(), GetRefreshCode());
    tick.SetValue(elapsed);
    tick.Process(m_main);
}

EkRoom* NfProjectile::RoomById(int id) const
{
    NfMissionHost* mission = m_host ? m_host->GetMissionHost() : nullptr;
    EkWorld* world = mission ? mission->GetWorld() : nullptr;
    return world ? world->GetRoomById(id) : nullptr;
}

void NfProjectile::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    NfTypeInstance::ProcessEvent(event);
    NfTypeSession* session = m_host ? m_host->GetSession() : nullptr;
    NfServer* server = session ? session->AsServer() : nullptr;
    switch (event->GetType()) {
    case EVENT_SETPOS:
        if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event)) {
            // Tested before the broadcast, so a value that is not finite neither reaches other
            // peers nor spoils the position here.
            if (!voevent::Finite(e->GetValue()))
                break;
            event->Broadcast(server);
            m_body.start = e->GetValue();
        }
        break;
    case EVENT_SETSPEED:
        if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event)) {
            if (!voevent::Finite(e->GetValue()))
                break;
            event->Broadcast(server);
            m_velocity = e->GetValue();
        }
        break;
    case EVENT_SETROOM:
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
            event->Broadcast(server);
            // An id that names no room here leaves the old room in place, though the event has
            // already been passed on.
            if (EkRoom* room = RoomById(e->GetValue()))
                m_body.room = room;
        }
        break;
    case EVENT_REFRESH_LOCAL:
    case EVENT_REFRESH_REMOTE:
    case EVENT_REFRESH_SERVER:
        if (const NfEventInt64* e = voevent::Exact<NfEventInt64>(event))
            if (m_inFlight && e->GetValue() >= 0 && e->GetValue() <= kMaxStep)
                FlightStep(float(e->GetValue()) * 0.001f);
        break;
    case EVENT_ACTIVATE:
        event->Broadcast(server);
        m_inFlight = true;
        break;
    case EVENT_DEACTIVATE:
        event->Broadcast(server);
        m_inFlight = false;
        break;
    case EVENT_SETCREATOR:
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
            event->Broadcast(server, true);
            // The event carries the uid as a signed integer; the cast gives back uids above
            // 0x7fffffff.
            m_creator = unsigned(e->GetValue());
        }
        break;
    case EVENT_PROJECTILE_IMPACT:
        Detonate();
        break;
    default:
        break;
    }
}

bool NfProjectile::FlightStep(float dt)
{
    m_age += dt;
    // Tested before moving, so the step that passes the lifetime is not flown. A derived class has
    // to set m_lifetime: with the initial 0 the first step longer than zero detonates.
    if (m_age > m_lifetime) {
        Detonate();
        return false;
    }
    // Uses the velocity from before the step. With speed 10, acceleration -10 and dt 0.1 the move
    // is 1 - 0.05 = 0.95, and the speed then drops to 9.
    m_body.end = m_body.start + m_velocity * dt + m_acceleration * (0.5f * dt * dt);
    DetectCollisions();
    // Runs after the hit handlers, so the projectile must still exist then, and a velocity set by
    // a handler gets this step's acceleration on top.
    m_velocity += m_acceleration * dt;
    return true;
}

void NfProjectile::DetectCollisions()
{
    NfInstanceLists* engine = m_host ? m_host->GetInstanceLists() : nullptr;
    NfTypeSession* server = m_host ? m_host->GetSession() : nullptr;
    const bool host = server && server->IsLocal();
    // Portal hits are dealt with in the loop below, which carries m_body.room along with the
    // position.
    m_body.followPortals = false;
    m_body.testDynamic = m_testsMovingObjects;

    // The creator's own BSP is switched off for the trace, so that a shot does not hit whoever
    // fired it. It is switched on again at the end only if DisableBsp returned true here.
    NfActor* creator = engine && m_creator ? engine->GetActorByUID(m_creator) : nullptr;
    const bool creatorBsp = creator && creator->DisableBsp();

    // The loop moves start forward, so the position before the step is kept here for m_body.end.
    const EkCoord3d origin = m_body.start;
    Outcome outcome = Outcome::kFree;
    NfActor* victim = nullptr;
    // What is flown through (a pass-through object, an actor this peer does
    // not judge) does not end the trace: the rest of the segment is traced
    // from just past it, so that the walls behind it still count.
    auto passThrough = [this]() {
        const EkCoord3d segment = m_body.end - m_body.start;
        const float length = std::sqrt(segment.LengthSq());
        // The nudge is a distance, t a fraction of the segment: with length 2 and a hit at 0.5 the
        // trace goes on from 0.5005. A segment of length zero divides by 1 instead.
        const float t = m_body.t + kPassNudge / (length > 0.0f ? length : 1.0f);
        // Nothing is left to trace. The outcome is still kFree, so the projectile ends at the
        // segment's end. The negated test catches a NaN as well.
        if (!(t < 1.0f))
            return false;
        m_body.start = m_body.start + segment * t;
        return true;
    };
    for (int traces = 1;; ++traces) {
        // Passing the limit leaves start where the last portal or object flown through put it.
        if (traces > kMaxTraces) {
            outcome = Outcome::kStopped;
            break;
        }
        if (!m_body.GetBspCollision())
            break; // free
        EkObjPolygon* polygon = m_body.polygon;
        EkObject* owner = polygon ? polygon->GetOwnerObject() : nullptr;
        // A polygon without an owner object is treated as room geometry.
        if (!owner) {
            outcome = Outcome::kWorld;
            break;
        }
        // Comes before the actor test, so a polygon of this kind on an actor lets the shot through
        // too.
        if (KindOf(polygon) == kPassThrough) {
            if (!passThrough())
                break;
            continue;
        }
        // The object id is looked up as an actor's uid. On the host an id without an actor stops
        // the shot like a wall, and an actor that is inactive or takes no hits is flown through.
        // Any other peer flies through every object with an id.
        if (owner->objectId != 0) {
            // Only the host decides actor hits.
            NfActor* actor = host && engine ? engine->GetActorByUID(owner->objectId) : nullptr;
            if (host && !actor) {
                outcome = Outcome::kWorld;
                break;
            }
            if (actor && m_hitsActors && actor->IsActive() && actor->projectileHits) {
                victim = actor;
                outcome = Outcome::kActor;
                break;
            }
            if (!passThrough())
                break;
            continue;
        }
        if (owner->GetPortalType() != EK_PORTAL_NORMAL) {
            outcome = Outcome::kWorld;
            break;
        }
        // Through the portal: the rest of the segment from the next room.
        m_body.start = m_body.start + (m_body.end - m_body.start) * m_body.t;
        // The end stays fixed, so the next t counts from the new start: from 0 to 10, a hit at 0.4
        // moves start to 4, and a further hit at 0.5 means 7. A portal that names no room keeps
        // the current one.
        if (EkRoom* next = polygon->GetPortalRoom())
            m_body.room = next;
    }

    // Every case leaves the position before the step in m_body.end, and the hit cases do so before
    // calling their handlers. The hit point has to be worked out first, since it needs the old
    // end.
    switch (outcome) {
    case Outcome::kActor:
        m_body.normal = UnitNormal(m_body.normal);
        m_body.start = m_body.start + (m_body.end - m_body.start) * m_body.t;
        m_body.end = origin;
        victim->ProjectileCollision(this);
        HitActor(victim);
        break;
    case Outcome::kWorld:
        m_body.normal = UnitNormal(m_body.normal);
        if (KindOf(m_body.polygon) == kWater) {
            // Under the surface: the shot goes on in the water.
            m_body.start = m_body.end;
            // Stays set on later steps unless a derived class clears it; HitWorld is still called
            // for the water surface.
            m_inWater = true;
        } else {
            m_body.start = m_body.start + (m_body.end - m_body.start) * m_body.t;
        }
        m_body.end = origin;
        HitWorld();
        break;
    case Outcome::kStopped:
        m_body.end = origin;
        break;
    case Outcome::kFree:
        m_body.start = m_body.end;
        m_body.end = origin;
        break;
    }

    // The hit handlers may have ended the creator's refresh, never its
    // life within this pass; it is looked up again all the same.
    if (creatorBsp)
        if (NfActor* again = engine ? engine->GetActorByUID(m_creator) : nullptr)
            again->EnableBsp();
}
