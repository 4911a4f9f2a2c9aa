/*
 * Flies the shells, which bounce off walls a limited number of times and can also be set off by
 * passing close to a vehicle. The constructor takes lifetime and bounces from a table by tech
 * level. HitWorld reflects the shell until its bounces are used up; a hit on another actor, or one
 * wall too many, leads to Detonate, which acts once and leaves the ending to Finish.
 */
#include "Ammunition.h"

#include "AmmoTypes.h"
#include "WpModule.h"

#include "voengine/core/event/NfEvents.h"
#include "voengine/core/types/VoTypeDatabase.h"

namespace {

struct ShellLevel {
    float lifetime;
    int bounces;
};
constexpr ShellLevel kShellLevels[] = {{0.9f, 0}, {1.5f, 0}, {2.0f, 2}, {3.5f, 4}, {5.0f, 8}};
constexpr int kShellLevelCount = int(sizeof kShellLevels / sizeof kShellLevels[0]);
// What a bounce keeps of the speed.
constexpr float kBounceKeep = 0.75f;
// A bounced shell starts this far off the wall, so that it does not meet
// the same wall at once.
constexpr float kBounceLift = 1e-3f;

} // namespace

CannonAmmo::CannonAmmo(NfUIDHeap* heap, NfMain* main, CannonAmmoType* type)
    : WpAmmo(heap, main, type), m_part(&type->Part())
{
    MakeModel(nullptr);
    int level = type->GetTechLevel();
    level = level < 0 ? 0 : (level >= kShellLevelCount ? kShellLevelCount - 1 : level);
    // Ground shells get the first row whatever their level: 0.9 seconds and no bounce.
    if (type->IsGround())
        level = 0;
    m_lifetime = kShellLevels[level].lifetime;
    m_allowedBounces = kShellLevels[level].bounces;
    m_acceleration = EkCoord3d(0.0f, VoAmmo::kGravity, 0.0f);
    m_turnBlend = 1.0f;
    wp::PreloadType(main, wpfx::kExplosion);
    wp::PreloadType(main, wpfx::kUnderwater);
}

void CannonAmmo::Refresh(int64_t elapsed)
{
    if (WaitsForHost(elapsed))
        return;
    if (m_dead)
        HideModel();
    else
        NfProjectile::Refresh(elapsed);
    m_part.AddPending(float(elapsed) * 0.001f);
}

void CannonAmmo::ProcessEvent(NfEvent* event)
{
    WpAmmo::ProcessEvent(event);
    if (event && !m_dead) {
        // A strength of 40 gives a radius of 2, handed on as 4, since RunFuse takes the square.
        const float r = GetFuseRadius();
        RunFuse(r * r, NFEVENT(event->GetType()));
    }
}

void CannonAmmo::PreRender()
{
    if (!m_body.room)
        return;
    EkPosition at;
    at = m_body.start;
    at.room = m_body.room;
    m_part.SetPosition(at);
    m_part.Render(IsInFlight() && !m_dead);
}

void CannonAmmo::HitActor(NfActor* actor)
{
    if (!m_creator || !actor || actor->GetUID() == m_creator)
        return;
    NoteHit();
    SendDamage(actor);
    Detonate();
}

void CannonAmmo::HitWorld()
{
    NoteHit();
    if (HitWater()) {
        Splash(false);
        return;
    }
    // With two bounces allowed, the third wall sets the shell off.
    if (m_bounces >= m_allowedBounces) {
        Detonate();
        return;
    }
    ++m_bounces;
    const EkCoord3d n = m_body.normal;
    // Mirrors the velocity about the wall, which needs a normal of length 1. Velocity (10, -4, 0)
    // and normal (0, 1, 0) give (10, 4, 0), then (7.5, 3, 0) after the loss.
    m_velocity = (m_velocity - n * (2.0f * m_velocity.Dot(n))) * kBounceKeep;
    EkCoord3d away = m_velocity;
    // A zero velocity has no direction to normalize, so the shell then stays where it is.
    if (away.LengthSq() > 0.0f) {
        away.Normalize();
        m_body.start += away * kBounceLift;
    }
}

void CannonAmmo::Detonate()
{
    if (m_dead)
        return;
    m_dead = true;
    ++m_detonations;
    if (m_body.room)
        Explode(IsInWater() ? wpfx::kUnderwater : wpfx::kExplosion, GetStrength() * 0.05f, 1.0f, GetStrength());
    BroadcastImpact();
    m_inFlight = false;
    HideModel();
    Finish();
}
