/*
 * Flies the plain bombs and the atomic bomb, which share their flight and differ through IsAtomic
 * in blast, damage and what water does to them. Refresh sets gravity and drag, then lets the base
 * class take the step. The hit handlers lead to Detonate unless the hit is ignored or on water.
 * Detonate runs its body once: it makes the blast, drops bomblets on the host and ends with
 * Finish.
 */
#include "Ammunition.h"

#include "AmmoTypes.h"
#include "WpModule.h"

#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float kLifetime = 10.0f;
constexpr float kSmoothing = 0.2f;
// Indexed by tech level: level 3 drops two bomblets, levels 0 and 1 none.
constexpr int kBombletsByLevel[] = {0, 0, 1, 2, 4};
constexpr int kLevels = int(sizeof kBombletsByLevel / sizeof kBombletsByLevel[0]);
constexpr float kBombletSpeed = 5.0f;
constexpr float kBombletScatter = 10.0f;
constexpr float kABombRadius = 0.03f;
constexpr float kABombComplexity = 6.0f;

} // namespace

BombAmmo::BombAmmo(NfUIDHeap* heap, NfMain* main, WpAmmoType* type, BombAmmoFxType* part)
    : WpAmmo(heap, main, type), m_part(part)
{
    m_lifetime = kLifetime;
    m_turnBlend = kSmoothing;
    m_acceleration = EkCoord3d(0.0f, -kGravity, 0.0f);
}

BombAmmo::BombAmmo(NfUIDHeap* heap, NfMain* main, BombAmmoType* type)
    : BombAmmo(heap, main, static_cast<WpAmmoType*>(type), &type->Part())
{
    int level = type->GetTechLevel();
    // Keeps the table index in range: a level of 7 becomes 4 and picks node flame5null, a negative
    // one becomes 0 and picks flame1null.
    level = level < 0 ? 0 : (level >= kLevels ? kLevels - 1 : level);
    char node[32];
    std::snprintf(node, sizeof node, "flame%dnull", level + 1);
    MakeModel(node);
    m_bomblets = kBombletsByLevel[level];
    wp::PreloadType(main, wpfx::kExplosion);
    wp::PreloadType(main, wpfx::kUnderwater);
}

ABombAmmo::ABombAmmo(NfUIDHeap* heap, NfMain* main, ABombAmmoType* type)
    : BombAmmo(heap, main, static_cast<WpAmmoType*>(type), &type->Part())
{
    MakeModel("abombfx");
    wp::PreloadType(main, wpfx::kABomb);
}

void BombAmmo::Refresh(int64_t elapsed)
{
    if (WaitsForHost(elapsed))
        return;
    // In seconds, and also the drag factor below: at a speed of 50 and a step of 20 ms the drag
    // term is 1, against the motion.
    const float dt = float(elapsed) * 0.001f;
    if (m_dead) {
        HideModel();
    } else {
        // Gravity, and a drag that grows with the speed.
        if (IsInFlight())
            m_acceleration = EkCoord3d(0.0f, -kGravity, 0.0f) - m_velocity * dt;
        NfProjectile::Refresh(elapsed);
    }
    m_part.AddPending(dt);
}

void BombAmmo::PreRender()
{
    if (!m_body.room)
        return;
    EkPosition at;
    at = EffectPoint();
    at.room = m_body.room;
    m_part.SetPosition(at);
    m_part.Render(IsInFlight() && !m_dead);
}

void BombAmmo::HitActor(NfActor* actor)
{
    // A bomb without a creator does nothing here, and one that touches its own vehicle does not go
    // off on it.
    if (!m_creator || !actor || actor->GetUID() == m_creator)
        return;
    NoteHit();
    // The atomic blast deals its damage itself.
    if (!IsAtomic())
        SendDamage(actor);
    Detonate();
}

void BombAmmo::HitWorld()
{
    if (HitsCreatorObject())
        return;
    NoteHit();
    if (HitWater()) {
        // A bomb sinks to the bottom; the atomic bomb goes off soon.
        Splash(!IsAtomic());
        return;
    }
    Detonate();
}

void BombAmmo::Detonate()
{
    if (m_dead)
        return;
    // Set before the blast, so that a further call finds the bomb spent.
    m_dead = true;
    ++m_detonations;
    if (m_body.room) {
        if (IsAtomic())
            Explode(wpfx::kABomb, GetStrength() * kABombRadius, kABombComplexity, GetStrength());
        else
            Explode(IsInWater() ? wpfx::kUnderwater : wpfx::kExplosion, GetStrength() * 0.05f, 1.0f, GetStrength());
    }
    // Only the host drops bomblets; if the clients did so too, each would add its own set.
    if (!IsAtomic() && wp::IsHost(m_main) && m_body.room && m_bomblets > 0 && !IsInWater())
        DropBomblets();
    BroadcastImpact();
    m_inFlight = false;
    HideModel();
    Finish();
}

void BombAmmo::DropBomblets()
{
    NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
    NfType* small = database ? database->GetType("WpBombAmmoTech0", true) : nullptr;
    if (!small)
        return;
    while (m_bomblets > 0) {
        // Counted down before the instance is made, so a failed creation uses up its turn and the
        // loop still ends.
        --m_bomblets;
        NfTypeInstance* bomblet = small->CreatePublicInstance(nullptr);
        if (!bomblet)
            continue;
        // Back along the flight path with a sideways scatter: a random value of 0.25 adds 2.5 on
        // that axis. The result is then scaled to length 5; a zero vector has no direction and is
        // left as it is.
        EkCoord3d u = m_velocity.Negate();
        u.x += (0.5f - wp::Rand01()) * kBombletScatter;
        u.z += (0.5f - wp::Rand01()) * kBombletScatter;
        const float sq = u.LengthSq();
        if (sq == 1.0f)
            u *= kBombletSpeed;
        else if (sq > 0.0f)
            u *= kBombletSpeed / std::sqrt(sq);
        NfEventProjectile launch(bomblet->GetUID(), EVENT_PROJECTILE_LAUNCH);
        launch.SetStart(m_body.start);
        launch.SetVelocity(u);
        launch.SetRoomID(wp::RoomId(m_body.room));
        launch.SetCreator(m_creator);
        launch.SetTargetUID(0);
        launch.Process(m_main);
        launch.SendToServerOnly(m_main->GetServer(), false);
        ++m_bombletsMade;
    }
}
