/*
 * Flies rockets and homing missiles and keeps them alive after impact until their trail has faded.
 * A hit leads to Detonate, which marks the rocket dead, sets off the explosion and hides the model
 * but does not finish the object. Refresh then counts the time since death and hands the elapsed
 * time to the effect part, which PreRender draws. Whichever of the two first finds the trail over
 * calls Finish.
 */
#include "Ammunition.h"

#include "AmmoTypes.h"
#include "WpModule.h"

#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <cstdio>

namespace {

constexpr float kRocketLifetime = 4.0f;
constexpr float kMissileLifetime = 10.0f;

bool IsRocketRefresh(uint32_t code)
{
    return code == EVENT_REFRESH_LOCAL || code == EVENT_REFRESH_REMOTE || code == EVENT_REFRESH_SERVER;
}

// A light that travels with the rocket: a copy in the rocket's room under
// its model.
void AttachLight(EkSrtNode* model, EkRoom* room)
{
    if (!model || !room)
        return;
    EkLight light;
    light.intensity = 0.5f;
    light.innerRange = 3.0f;
    light.range = 7.0f;
    light.on = true;
    light.localPos = EkCoord3d(1.0f, 1.0f, 0.5f);
    light.NotifyChange();
    if (EkLight* copy = light.AddToRoom(room))
        copy->SetParent(model);
}

} // namespace

// Shared by rocket and missile: it takes the base type and the effect part separately, because the
// two ammunition types are passed in as different classes.
RocketAmmo::RocketAmmo(NfUIDHeap* heap, NfMain* main, WpAmmoType* type, RocketAmmoFxType* part)
    : WpAmmo(heap, main, type), m_part(part)
{
    m_lifetime = kRocketLifetime;
    m_acceleration = EkCoord3d();
    m_turnBlend = 1.0f;
    for (const char* effect : {wpfx::kExplosion, wpfx::kUnderwater, wpfx::kDebris})
        wp::PreloadType(main, effect);
}

RocketAmmo::RocketAmmo(NfUIDHeap* heap, NfMain* main, RocketAmmoType* type)
    : RocketAmmo(heap, main, static_cast<WpAmmoType*>(type), &type->Part())
{
    char node[32];
    // The model names count from one: level copy 0 uses rocket1fx.
    std::snprintf(node, sizeof node, "rocket%dfx", type->GetLevelCopy() + 1);
    MakeModel(node);
    if (m_model)
        AttachLight(m_model, m_world);
    wp::PreloadType(main, wpfx::kSplash);
}

MissileAmmo::MissileAmmo(NfUIDHeap* heap, NfMain* main, MissileAmmoType* type)
    : RocketAmmo(heap, main, static_cast<WpAmmoType*>(type), &type->Part())
{
    // These lines run after the shared constructor and replace its lifetime of 4 with 10.
    MakeModel("hmissilefx");
    m_lifetime = kMissileLifetime;
    m_homing = true;
    m_homingAcceleration = kHoming;
}

void RocketAmmo::ProcessEvent(NfEvent* event)
{
    // A dead rocket neither flies nor homes.
    if (event && m_dead && IsRocketRefresh(event->GetType()))
        return;
    WpAmmo::ProcessEvent(event);
}

void RocketAmmo::Refresh(int64_t elapsed)
{
    if (WaitsForHost(elapsed))
        return;
    const float dt = float(elapsed) * 0.001f;
    if (m_dead) {
        HideModel();
        m_deadTime += dt;
        // An upper limit for the trail, which holds even if PreRender is not called.
        if (m_deadTime > kMaxTrailTime)
            Finish();
    } else {
        NfProjectile::Refresh(elapsed);
    }
    m_part.AddPending(dt);
}

void RocketAmmo::PreRender()
{
    if (!m_body.room)
        return;
    EkPosition at;
    at = EffectPoint();
    at.room = m_body.room;
    m_part.SetPosition(at);
    // Render is told whether the rocket still flies. A false result finishes only a dead rocket,
    // so a live one with nothing to draw goes on.
    if (!m_part.Render(!m_dead) && m_dead)
        Finish();
}

void RocketAmmo::HitActor(NfActor* actor)
{
    NoteHit();
    m_hitActor = actor;
    // The struck actor gets its damage directly, before the explosion.
    SendDamage(actor);
    Detonate();
}

void RocketAmmo::HitWorld()
{
    NoteHit();
    if (HitWater()) {
        Splash(false);
        return;
    }
    Detonate();
}

// At strength 100 a rocket passes 2.5 and 300 here, where a missile passes 5 and 100.
void RocketAmmo::MakeDebris() { Debris(2.0f, GetStrength() * 0.025f, GetStrength() * 3.0f); }

void MissileAmmo::MakeDebris() { Debris(1.0f, GetStrength() * 0.05f, GetStrength()); }

void RocketAmmo::Detonate()
{
    // Setting m_dead before the effects makes a second hit return here.
    if (m_dead)
        return;
    m_dead = true;
    ++m_detonations;
    if (m_body.room)
        Explode(IsInWater() ? wpfx::kUnderwater : wpfx::kExplosion, GetStrength() * 0.05f, 1.0f, GetStrength());
    MakeDebris();
    BroadcastImpact();
    m_inFlight = false;
    HideModel();
}
