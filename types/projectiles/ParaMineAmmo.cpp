/*
 * Flies a mine that sinks under a parachute and goes off near an active vehicle, on impact or as
 * its life runs out. ProcessEvent drives it: while the mine is in flight, refresh events run
 * MineLogic, which sets the acceleration and handles the fuse, and the pre-render event runs
 * Animate, which unfolds the model by age. The two share the chutenull node: Animate writes its
 * rotation and scale, and MineLogic reads the scale as drag. Detonate is the common end and takes
 * effect once.
 */
#include "Ammunition.h"

#include "AmmoTypes.h"
#include "WpModule.h"

#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr float kMineLifetime = 30.0f;
constexpr float kMineSmoothing = 0.2f;
constexpr float kBlastRadius = 1.5f;
constexpr float kFall = 0.5892f;
constexpr float kChuteDrag = 0.7f;
constexpr float kSway = 0.2f;

bool IsMineRefresh(uint32_t code)
{
    return code == EVENT_REFRESH_LOCAL || code == EVENT_REFRESH_REMOTE || code == EVENT_REFRESH_SERVER;
}

float Clamp(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }

EkNamedSrtNode* Node(EkSrtNode* model, const char* name)
{
    EkNamedSrtNode* named = dynamic_cast<EkNamedSrtNode*>(model);
    return named ? named->GetByName(name, true) : nullptr;
}

// The node's rotation reset and scaled uniformly.
void ScaleNode(EkNamedSrtNode* node, float scale)
{
    if (!node)
        return;
    node->SetMatrixRotation();
    node->localRot.Reset();
    node->localRot.ScaleTo(scale);
    node->NotifyChange();
}

} // namespace

// The random m_sway gives each mine its own phase, so that mines dropped together do not swing in
// step.
ParaMineAmmo::ParaMineAmmo(NfUIDHeap* heap, NfMain* main, ParaMineAmmoType* type)
    : WpAmmo(heap, main, type), m_part(&type->Part()), m_sway(wp::Rand01())
{
    MakeModel("paramine");
    m_lifetime = kMineLifetime;
    m_turnBlend = kMineSmoothing;
    m_acceleration = EkCoord3d();
    for (const char* effect : {wpfx::kExplosion, wpfx::kUnderwater, wpfx::kDebris})
        wp::PreloadType(main, effect);
}

void ParaMineAmmo::Refresh(int64_t elapsed)
{
    if (WaitsForHost(elapsed))
        return;
    if (!IsInFlight() && !m_dead) {
        // Waiting for the launch: the framework counts the wait.
        NfProjectile::Refresh(elapsed);
        return;
    }
    if (!m_body.room)
        return;
    // Catches a mine that was marked dead before it went off. Once it has gone off, Detonate
    // returns at its counter.
    if (m_dead) {
        Detonate();
        return;
    }
    NfProjectile::Refresh(elapsed);
    EkPosition at;
    EkNamedSrtNode* node = Node(m_model, "paramine");
    if (node && node != m_model) {
        node->GetWorldRelation();
        at = node->world.pos;
    } else {
        at = m_body.start;
    }
    at.room = m_body.room;
    m_part.SetPosition(at);
    m_part.AddTime(float(elapsed) * 0.001f);
}

void ParaMineAmmo::MineLogic()
{
    EkNamedSrtNode* chute = Node(m_model, "chutenull");
    const float c = chute ? chute->localRot.scale : 0.0f;
    // Sideways speed is braked one for one, so the throw dies out. Downward speed is negative, so
    // the chute term pushes up: at chute scale 4 it cancels kFall at about 0.21 down (0.5892 /
    // 2.8).
    m_acceleration = EkCoord3d(-m_velocity.x, -kFall - c * m_velocity.y * kChuteDrag, -m_velocity.z);
    // The fuse also starts by itself when only kFuseTime of life is left.
    if (!m_part.IsTriggered() && m_lifetime - m_age <= kFuseTime)
        m_part.Trigger(m_age);
    if (m_part.IsTriggered() && m_age - m_part.GetTriggerTime() > kFuseTime) {
        Detonate();
        return;
    }
    if (m_age <= kArmTime)
        return;
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    if (!engine)
        return;
    // Strength 100 gives a range of 5: a vehicle closer than that starts the fuse. Distances stay
    // squared, so half of r * r means about 0.71 of the range, here 3.5, and a vehicle inside that
    // sets the mine off at once.
    const float r = GetStrength() * 0.05f;
    float best = r * r;
    NfActor* nearest = nullptr;
    for (NfActor* a = engine->GetActorByIndex(0); a; a = a->GetNextActor()) {
        if (!a->IsActive() || !a->IsVehicle())
            continue;
        const float sq = (a->GetPos() - m_body.start).LengthSq();
        if (sq < best) {
            best = sq;
            nearest = a;
        }
    }
    if (!nearest)
        return;
    if (!m_part.IsTriggered())
        m_part.Trigger(m_age);
    if (best < r * r * 0.5f)
        Detonate();
}

void ParaMineAmmo::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    const uint32_t code = event->GetType();
    // This runs before the base class sees the event, so the base works with the new acceleration.
    // If the mine detonates here, the check below keeps the refresh from moving it any more.
    if (IsMineRefresh(code) && IsInFlight() && !m_dead)
        MineLogic();
    if (m_dead && IsMineRefresh(code))
        return;
    WpAmmo::ProcessEvent(event);
    if (code == EVENT_PRERENDER)
        Animate();
}

void ParaMineAmmo::Animate()
{
    if (!m_model)
        return;
    const float age = m_age;
    // The can grows from scale 1 at age 0 to 4 at age 1.5, the sticks from age 2 to 3, the chute
    // from 1 to 3. The lower bound of 0.001 keeps a scale from reaching zero or going negative.
    ScaleNode(Node(m_model, "cannull"), 2.0f * Clamp(age + 0.5f, 0.001f, 2.0f));
    ScaleNode(Node(m_model, "sticksnull"), 4.0f * Clamp(age - 2.0f, 0.001f, 1.0f));
    if (EkNamedSrtNode* chute = Node(m_model, "chutenull")) {
        const float b = Clamp(age - 1.0f, 0.001f, 2.0f);
        const float l = 2.0f * b;
        // The swing widens with the chute: b ends at 2, so the angles stay within 0.4 radians.
        const float alpha = b * std::sin(m_sway + (m_sway + 1.0f) * age) * kSway;
        const float beta = b * std::cos(m_sway - (m_sway + 1.0f) * age) * kSway;
        chute->SetMatrixRotation();
        EkMatrixRot r;
        r.row0 = EkCoord3d(std::cos(beta), -std::sin(beta), 0.0f);
        r.row1 = EkCoord3d(std::cos(alpha) * std::sin(beta), std::cos(alpha) * std::cos(beta), -std::sin(alpha));
        r.row2 = EkCoord3d(std::sin(alpha) * std::sin(beta), std::sin(alpha) * std::cos(beta), std::cos(alpha));
        r.ScaleBy(l);
        chute->localRot = r;
        chute->NotifyChange();
    }
}

void ParaMineAmmo::HitActor(NfActor* actor)
{
    (void)actor;
    if (!m_creator)
        return;
    NoteHit();
    Detonate();
}

void ParaMineAmmo::HitWorld()
{
    if (HitsCreatorObject())
        return;
    NoteHit();
    if (HitWater()) {
        Splash(false);
        return;
    }
    Detonate();
}

void ParaMineAmmo::Detonate()
{
    // Explode and the impact broadcast must happen once, though the fuse, a hit and Refresh can
    // each get here.
    if (m_detonations > 0)
        return;
    m_dead = true;
    ++m_detonations;
    if (m_body.room)
        Explode(IsInWater() ? wpfx::kUnderwater : wpfx::kExplosion, kBlastRadius, 1.0f, GetStrength());
    Debris(4.0f, GetStrength() * 0.05f, GetStrength());
    BroadcastImpact();
    m_inFlight = false;
    HideModel();
    Finish();
}
