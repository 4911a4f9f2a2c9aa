/*
 * Moves one particle of a cluster and keeps its sprite in step. The constructor links it into the
 * cluster's list and counts, and the destructor undoes this, so the cluster must outlive its
 * particles. Refresh ages the particle, moves it through rooms and, when asked, bounces it off
 * surfaces or sinks it in water, then updates the sprite. A particle and its sprite may live on
 * the heap or in a block owned elsewhere, and a word stored ahead of the particle tells delete
 * which.
 */
#include "voengine/objects/effects/particles/NfParticle.h"

#include "ek/collision/EkBspTree.h"
#include "ek/collision/PhLine.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/types/VoSurface.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <new>

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kPortalMargin = 0.01f;
// Below this speed (25 v.v < 2.25) a bouncing particle loses its spin.
constexpr float kSlowSpeedSq25 = 2.25f;
// Above this squared speed a particle counts as moving.
constexpr float kMovingSpeedSq = 0.005f;
// Seconds below that speed before a colliding particle halts.
constexpr float kRestDelay = 1.0f;
// Share of the segment a particle goes on under a water surface.
constexpr float kUnderWater = 0.1f;
constexpr float kWaterSpeedShare = 0.2f;
constexpr float kWaterSinkAccel = -1.0f;
} // namespace

namespace {
void WriteStorage(unsigned char* head, uint32_t storage) { std::memcpy(head, &storage, sizeof storage); }
uint32_t ReadStorage(const unsigned char* head)
{
    uint32_t storage = 0;
    std::memcpy(&storage, head, sizeof storage);
    return storage;
}

// The position's move through the portals, with the box test that clears
// nearly every step made here: a particle steps every frame, thousands of
// them at once, and the call into the engine library for each step cost
// more than the test itself. Steps that may cross go the whole way.
bool StepThroughPortals(EkPosition& position, const EkCoord3d& to)
{
    // A segment that can't meet a portal leaves the room unchanged, so only the coordinates are
    // written and false is returned.
    if (position.room && !EkBspTree::ChainMayMeetSegment(position.room->portalBsp, position, to)) {
        position = to;
        return false;
    }
    return position.SetPosAndTracePortals(to, kPortalMargin);
}
} // namespace

static_assert(alignof(std::max_align_t) <= 16 && alignof(NfParticle) <= 16,
              "the storage word keeps the particle aligned");

void* NfParticle::operator new(std::size_t size)
{
    // The extra bytes in front hold the storage word; the caller gets the address after them, and
    // operator delete steps back by the same amount.
    auto* head = static_cast<unsigned char*>(::operator new(size + kStorageHead));
    WriteStorage(head, uint32_t(Storage::kHeap));
    return head + kStorageHead;
}

void NfParticle::operator delete(void* storage)
{
    if (!storage)
        return;
    unsigned char* head = static_cast<unsigned char*>(storage) - kStorageHead;
    const uint32_t kind = ReadStorage(head);
    assert(kind == uint32_t(Storage::kHeap) || kind == uint32_t(Storage::kBlock));
    // A block's storage goes with the block.
    if (kind == uint32_t(Storage::kHeap))
        ::operator delete(head);
}

// The caller provides kStorageHead bytes plus room for the particle at head, and separate storage
// for the sprite. Such a particle can still be deleted normally: the destructor runs, but the
// memory stays with the block.
NfParticle* NfParticle::MakeInBlock(unsigned char* head, NfParticleCluster* cluster, void* spriteStorage)
{
    WriteStorage(head, uint32_t(Storage::kBlock));
    return ::new (head + kStorageHead) NfParticle(cluster, nullptr, spriteStorage);
}

NfParticle::NfParticle(NfParticleCluster* cluster, EkSpriteTemplate* spriteTemplate)
    : NfParticle(cluster, spriteTemplate, nullptr)
{
}

NfParticle::NfParticle(NfParticleCluster* cluster, EkSpriteTemplate* spriteTemplate, void* spriteStorage)
    : m_cluster(cluster)
{
    // New particles go to the front of the list, so the newest comes first.
    m_next = cluster->m_particles;
    if (m_next)
        m_next->m_prev = this;
    cluster->m_particles = this;
    ++cluster->m_particleCount;
    ++cluster->m_activeCount;
    NfParticleCluster::m_uTotalParticleCount.fetch_add(1, std::memory_order_relaxed);
    // The particle's own template wins over the cluster's; with neither, no sprite is made.
    EkSpriteTemplate* t = spriteTemplate ? spriteTemplate : cluster->m_template;
    if (t) {
        m_spriteInBlock = spriteStorage != nullptr;
        m_sprite = m_spriteInBlock ? ::new (spriteStorage) EkSprite : new EkSprite;
        m_sprite->SetTemplate(t);
        m_sprite->visible = false;
    }
}

NfParticle::~NfParticle()
{
    if (m_next)
        m_next->m_prev = m_prev;
    // No predecessor means this is the head, so the cluster's pointer must move on.
    if (m_prev)
        m_prev->m_next = m_next;
    else
        m_cluster->m_particles = m_next;
    --m_cluster->m_particleCount;
    // An active count already lowered below the count (SetActiveParticles)
    // must not wrap around to "all active".
    if (m_cluster->m_activeCount > 0)
        --m_cluster->m_activeCount;
    NfParticleCluster::m_uTotalParticleCount.fetch_sub(1, std::memory_order_relaxed);
    // A sprite built in block storage is only destroyed; deleting it would free memory it doesn't
    // own.
    if (m_spriteInBlock)
        m_sprite->~EkSprite();
    else
        delete m_sprite;
}

void NfParticle::SetTemplate(EkSpriteTemplate* spriteTemplate)
{
    if (spriteTemplate && m_sprite)
        m_sprite->SetTemplate(spriteTemplate);
}

void NfParticle::Trigger()
{
    phase = 0.0f;
    // Without a room the sprite stays as it was, but the phase has already restarted.
    if (!m_sprite || !position.room)
        return;
    m_sprite->position.localPos = position;
    m_sprite->position.NotifyChange();
    m_sprite->AttachToRoom(position.room);
    m_sprite->visible = true;
    // Spinning sprites start at a random angle, so that particles triggered together don't look
    // alike.
    if (spin != 0.0f)
        m_sprite->rotation = m_cluster->Rand01() * kTwoPi;
}

void NfParticle::SetVisible(bool visible)
{
    if (m_sprite)
        m_sprite->visible = visible;
}

bool NfParticle::Refresh(int64_t elapsed)
{
    const float dt = float(elapsed) * 0.001f;
    age += dt;
    phase += dt * phaseRate;
    // Tested before the halt check, so that a particle at rest still expires.
    if (age > life)
        return false;
    if (halted)
        return true;
    // Must run before UpdateSprite, which relies on the new position and on roomChanged.
    Move(dt);
    UpdateSprite(dt);
    return true;
}

void NfParticle::Move(float dt)
{
    // This path ignores collides: only accelerated particles are tested against surfaces.
    if (!accelerated) {
        roomChanged = StepThroughPortals(position, position + velocity * dt);
        return;
    }
    // Uses the velocity from the start of the step, which is why velocity is updated after the
    // move. With speed 10, acceleration -10 and dt 0.1 the particle moves 1 - 0.05 = 0.95, and its
    // speed becomes 9.
    const EkCoord3d target = position + velocity * dt + acceleration * (0.5f * dt * dt);
    if (!collides) {
        roomChanged = StepThroughPortals(position, target);
        velocity += acceleration * dt;
        return;
    }
    MoveColliding(dt, target);
}

void NfParticle::MoveColliding(float dt, const EkCoord3d& target)
{
    PhLine line;
    // The offset shifts the tested segment away from the particle's centre; it is subtracted again
    // below to get the particle's own position.
    line.start = position + collisionOffset;
    line.end = target + collisionOffset;
    line.room = position.room;
    line.followPortals = true;
    line.testDynamic = true;
    if (!line.GetBspCollision()) {
        roomChanged = position.SetPosAndTracePortals(target, kPortalMargin);
        acceleration.RotateByVector(EkCoord3d(0.0f, 1.0f, 0.0f), 2.0f * dt);
    } else if (VoSurfaceOf(line.polygon) == kSurfaceWater) {
        // Goes a tenth of the segment past the hit, so the particle ends below the surface: a hit
        // at 0.5 puts it at 0.6.
        const EkCoord3d under = line.start + (line.end - line.start) * (line.t + kUnderWater) - collisionOffset;
        roomChanged = position.SetPosAndTracePortals(under, kPortalMargin);
        velocity *= kWaterSpeedShare;
        // Replaces the old acceleration, using the velocity already cut to a fifth.
        acceleration = EkCoord3d(velocity.x, kWaterSinkAccel, velocity.z);
        ++waterEntries;
        spin *= 0.5f;
        wet = true;
    } else {
        // The particle stops at the hit point; the rest of this step's travel is dropped.
        const EkCoord3d hit = line.start + (line.end - line.start) * line.t - collisionOffset;
        roomChanged = position.SetPosAndTracePortals(hit, kPortalMargin);
        const EkCoord3d& n = line.normal;
        // Mirrors the velocity in the surface, then scales it. With normal (0, 1, 0) and bounce
        // 0.5, (1, -4, 0) becomes (0.5, 2, 0).
        velocity = (velocity - n * (2.0f * velocity.Dot(n))) * bounce;
    }
    const float speedSq = velocity.LengthSq();
    // Applies below speed 0.3, where the factor starts at 1, so spin doesn't jump: it is 0.5 at
    // speed 0.2 and 0 at 0.1 or less.
    if (25.0f * speedSq < kSlowSpeedSq25)
        spin *= std::max(0.0f, 5.0f * std::sqrt(speedSq) - 0.5f);
    // Every step faster than about 0.07 restarts the rest clock, so only an unbroken slow spell
    // halts the particle.
    if (speedSq > kMovingSpeedSq) {
        restTime = age;
    } else if (age - restTime > kRestDelay) {
        // From the next Refresh on, neither the move nor the sprite update runs.
        halted = true;
        spin = 0.0f;
    }
    velocity += acceleration * dt;
}

void NfParticle::UpdateSprite(float dt)
{
    if (!m_sprite)
        return;
    // Attaching is needed only on a change of room; the position is written every time.
    if (roomChanged)
        m_sprite->AttachToRoom(position.room);
    m_sprite->position.localPos = position;
    m_sprite->position.NotifyChange();
    const float s = grows ? size * phase : size;
    m_sprite->SetSize(s, s);
    // Fades slowly at first, then faster: alpha is 0.75 at phase 0.5 and 0 at phase 1.
    m_sprite->color.a = 1.0f - phase * phase;
    m_sprite->rotation += dt * spin;
}
