/*
 * Carries a shot from its launch record to its end. A host checks records from other peers before
 * the base starts the flight; later steps find a hit, send damage and effects, and Finish removes
 * the shot or leaves it hidden until the host has had its say. The helpers share m_body, whose
 * start is the present position and whose end is the previous one, so hit point and normal must be
 * set before effects are sent.
 */
#include "Ammunition.h"

#include "AmmoTypes.h"
#include "WpModule.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/mesh/EkPolygon.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr unsigned kMissionOwner = NfTargetOwner(TARGET_MISSION);

// The sender is another peer (not this host, its mission or its player).
bool FromRemotePeer(NfMain* main, const NfEvent& event)
{
    // A peer that is not the host judges nothing here, so its records count as not remote.
    NfServer* server = main ? main->GetServer() : nullptr;
    if (!server || !server->IsLocal())
        return false;
    const unsigned sender = event.GetSender();
    const unsigned owner = sender >> 24;
    if (sender == 0 || owner == kMissionOwner)
        return false;
    NfPlayer* local = server->GetLocalPlayer();
    // Without a local player, any sender that got this far is another peer.
    return !local || owner != unsigned(local->GetID());
}

} // namespace

// The tests run from ownership to plain numbers, and the first that fails sets the reason. An
// allowed record leaves it as an empty string, so the caller can print it without a null test.
bool WpLaunchCheck::Allowed(NfMain* main, const NfTypeInstance& shot, const NfEventProjectile& record,
                            const char** reason)
{
    *reason = "";
    // Past this point main is not null, since FromRemotePeer answers false without it.
    if (!FromRemotePeer(main, record))
        return true;
    const unsigned peer = record.GetSender() >> 24;
    if ((shot.GetUID() >> 24) != peer) {
        *reason = "the shot is not the sender's";
        return false;
    }
    NfEngine* engine = main->GetEngine();
    // A record with creator 0 finds no actor and is refused by the next test.
    NfActor* creator = engine && record.GetCreator() ? engine->GetActorByUID(record.GetCreator()) : nullptr;
    if (!creator || !creator->IsVehicle() || (creator->GetUID() >> 24) != peer) {
        *reason = "its vehicle is not the sender's";
        return false;
    }
    if (!voevent::Finite(record.GetStart()) || !voevent::Finite(record.GetVelocity())) {
        *reason = "not a number";
        return false;
    }
    const EkCoord3d away = record.GetStart() - creator->GetPos();
    // Written as a negated "within reach", so a comparison with something that is not a number
    // also refuses. Squares save the root.
    if (!(away.LengthSq() <= kReach * kReach)) {
        *reason = "it starts far from its vehicle";
        return false;
    }
    if (!(record.GetVelocity().LengthSq() <= kMaxSpeed * kMaxSpeed)) {
        *reason = "too fast";
        return false;
    }
    return true;
}

WpAmmo::WpAmmo(NfUIDHeap* heap, NfMain* main, WpAmmoType* type) : VoAmmo(heap, main, type), m_type(type) {}

WpAmmo* WpAmmo::From(NfTypeInstance* instance) { return dynamic_cast<WpAmmo*>(instance); }

float WpAmmo::GetStrength() const { return m_ammoType ? m_ammoType->GetStrength() : 0.0f; }

void WpAmmo::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    if (event->GetType() == EVENT_PROJECTILE_LAUNCH) {
        const NfEventProjectile* record = voevent::Exact<NfEventProjectile>(event);
        const char* reason = "";
        // A refused record returns before the base sees it, so the shot does not start to fly.
        if (record && !WpLaunchCheck::Allowed(m_main, *this, *record, &reason)) {
            if (m_main)
                m_main->Write("Projectiles: launch of %08x from peer %u refused: %s\n", GetUID(),
                              event->GetSender() >> 24, reason);
            return;
        }
        VoAmmo::ProcessEvent(event);
        // Tagged with its uid, so that what it touches can tell it.
        if (m_model && IsInFlight())
            m_model->SetObjectID(GetUID(), true);
        return;
    }
    // A shot already ended here ends once: the host's end of its copy
    // only takes it away.
    if (event->GetType() == EVENT_PROJECTILE_IMPACT && m_waitsForHost)
        return;
    VoAmmo::ProcessEvent(event);
}

void WpAmmo::Finish()
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    const bool client = server && server->IsConnected() && !server->IsLocal();
    // On the host, or for a shot from another peer's heap, removal is immediate. A client's own
    // shot is stopped and hidden instead, and WaitsForHost counts down to its removal.
    if (!client || !GetHeap() || !GetHeap()->IsLocalHeap()) {
        Remove();
        return;
    }
    m_inFlight = false;
    HideModel();
    m_waitsForHost = true;
}

bool WpAmmo::WaitsForHost(int64_t elapsed)
{
    if (!m_waitsForHost)
        return false;
    // Negative time is ignored, so the wait cannot grow longer.
    if (elapsed > 0)
        m_waitedMs += elapsed;
    if (m_waitedMs >= kHostGraceMs)
        Remove();
    // True also on the call that removes the shot, so the caller must do nothing more with it
    // either way.
    return true;
}

void WpAmmo::MakeModel(const char* effectNode)
{
    EkBlueprint* print = m_ammoType ? m_ammoType->GetBlueprint() : nullptr;
    if (!print || !m_world)
        return;
    EkNamedSrtNode* model = print->MakeInstance(m_world, true);
    if (!model)
        return;
    model->SetMatrixRotation();
    model->localPos = EkCoord3d();
    model->localRot.Reset();
    model->NotifyChange();
    m_model = model;
    if (!effectNode)
        return;
    if (EkNamedSrtNode* node = model->GetByName(effectNode, true)) {
        // The offset is read relative to the model's root, so the node must be a different one
        // that is related to it. Otherwise the offset stays as it was.
        if (node != model && node->GetNodeRelation(model))
            m_effectOffset = node->relation.pos;
    }
}

EkCoord3d WpAmmo::EffectPoint() const
{
    // Without a model there is no rotation to apply, and effects sit on the body itself.
    if (!m_model)
        return m_body.start;
    return m_body.start + m_effectOffset.Rotate(m_model->localRot);
}

void WpAmmo::SendDamage(NfActor* actor)
{
    if (!actor)
        return;
    NfEventDamage hit(actor->GetUID(), EVENT_APPLYDAMAGE);
    hit.SetDamage(GetStrength());
    hit.SetSourceUID(m_creator);
    // The host's console tells whom each shot hurt: the match's account.
    if (m_main && wp::IsHost(m_main)) {
        const NfType* shot = GetType();
        const NfType* target = actor->GetType();
        // The player's name comes first, then the type's name, then a question mark.
        const char* name = actor->GetPlayer() ? actor->GetPlayer()->GetName()
                                              : target && target->GetName() ? target->GetName() : "?";
        m_main->Write("%s hits %s for %.1f damage\n", shot && shot->GetName() ? shot->GetName() : "?", name,
                      double(GetStrength()));
    }
    hit.Process(m_main);
}

void WpAmmo::Explode(const char* effect, float radius, float complexity, float maxDamage)
{
    NfTypeInstance* boom = wp::MakeEffect(m_main, effect);
    // Without the effect instance no explosion event goes out, and its maximum damage goes unsent
    // with it.
    if (!boom)
        return;
    NfEventExplosion e(boom->GetUID(), EVENT_PYRO_SETEXPLOSION);
    e.SetPosition(m_body.start);
    // After a proximity hit this is zero, because RunFuse meets no surface.
    e.SetDirection(m_hitNormal);
    e.SetRoomID(wp::RoomId(m_body.room));
    e.SetCreator(m_creator);
    e.SetRadius(radius);
    e.SetComplexity(complexity);
    e.SetMaxDamage(maxDamage);
    e.SetFlag(0);
    e.Process(m_main);
}

void WpAmmo::Debris(float lifetime, float radius, float complexity)
{
    if (!m_body.room)
        return;
    NfTypeInstance* debris = wp::MakeEffect(m_main, wpfx::kDebris);
    if (!debris)
        return;
    wp::SendFloat(m_main, debris->GetUID(), EVENT_PYRO_SETLIFETIME, lifetime, false);
    wp::SendFloat(m_main, debris->GetUID(), EVENT_PYRO_SETRADIUS, radius, false);
    wp::SendFloat(m_main, debris->GetUID(), EVENT_PYRO_SETCOMPLEXITY, complexity, false);
    // The position goes last, so the effect already has its lifetime, radius and complexity when
    // it arrives.
    NfEventPosition at(debris->GetUID(), EVENT_PYRO_SETPOSTRIGGER);
    at.SetPosition(m_body.start);
    at.SetRoomID(wp::RoomId(m_body.room));
    at.Process(m_main);
}

void WpAmmo::BroadcastImpact()
{
    if (!wp::IsHost(m_main))
        return;
    NfEvent impact(GetUID(), EVENT_PROJECTILE_IMPACT);
    // Reliable, unlike the launch record. A copy that already waits for the host ignores it in
    // ProcessEvent.
    impact.SetReliable(true);
    impact.Broadcast(m_main->GetServer(), true);
}

EkCoord3d WpAmmo::WaterPoint() const
{
    // The body's end is where the step began; t is the fraction of the
    // segment at the water.
    const float t = m_body.t >= 0.0f && m_body.t <= 1.0f ? m_body.t : 1.0f;
    // With the step going from height 10 down to 6 and t = 0.25, the water is at 9. A t outside 0
    // to 1 gives the present position.
    return m_body.end + (m_body.start - m_body.end) * t;
}

void WpAmmo::Splash(bool keepLifetime)
{
    if (!IsInWater() || m_splashed)
        return;
    // Marked before the effect is made, so a failed effect is not tried again.
    m_splashed = true;
    NfTypeInstance* splash = wp::MakeEffect(m_main, wpfx::kSplash);
    if (splash) {
        const float speed = std::sqrt(m_velocity.LengthSq());
        wp::SendFloat(m_main, splash->GetUID(), EVENT_PYRO_SETLIFETIME, 3.0f, true);
        // A shot at speed 10 gives complexity 20 and radius 1.
        wp::SendFloat(m_main, splash->GetUID(), EVENT_PYRO_SETCOMPLEXITY, speed * 2.0f, true);
        wp::SendFloat(m_main, splash->GetUID(), EVENT_PYRO_SETRADIUS, speed * 0.1f, true);
        NfEventPosition at(splash->GetUID(), EVENT_PYRO_SETPOSTRIGGER);
        at.SetPosition(WaterPoint());
        at.SetRoomID(wp::RoomId(m_body.room));
        at.Process(m_main);
    }
    // Gives the shot half a second more from now, whatever was left: at age 2 the lifetime becomes
    // 2.5.
    if (!keepLifetime)
        m_lifetime = m_age + 0.5f;
}

bool WpAmmo::HitWater() const
{
    EkPolygon* mesh = m_body.polygon ? m_body.polygon->GetMeshPoly() : nullptr;
    return mesh && mesh->material && int(mesh->material->kind) == NfProjectile::kWater;
}

bool WpAmmo::HitsCreatorObject() const
{
    EkObjPolygon* polygon = m_body.polygon;
    EkObject* owner = polygon ? polygon->GetOwnerObject() : nullptr;
    // A creator of 0 matches nothing, so untagged objects with id 0 do not count as the shooter.
    return owner && m_creator && owner->objectId == m_creator;
}

bool WpAmmo::RunFuse(float radiusSq, NFEVENT code)
{
    if (!(radiusSq > 0.0f) || !IsInFlight() || !IsKeepAlive())
        return false;
    const bool host = wp::IsHost(m_main);
    // The local refresh counts on the host alone, while the server refresh counts on whichever
    // peer receives it.
    if (!((code == EVENT_REFRESH_LOCAL && host) || code == EVENT_REFRESH_SERVER))
        return false;
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    if (!engine)
        return false;
    // After the step the body runs from the new position back to the old.
    const EkCoord3d from = m_body.end;
    const EkCoord3d seg = m_body.start - from;
    const float l2 = seg.LengthSq();
    if (!(l2 > 0.0f))
        return false;
    EkCoord3d dir = seg;
    if (l2 != 1.0f)
        dir.Normalize();
    float best = FLT_MAX;
    NfActor* chosen = nullptr;
    for (NfActor* a = engine->GetActorByIndex(0); a; a = a->GetNextActor()) {
        // Leaves out the shooter's vehicle, so a shot does not go off beside it at launch, and
        // vehicles in other rooms.
        if (!a->IsActive() || a->GetUID() == m_creator || !a->IsVehicle() || a->GetRoom() != m_body.room)
            continue;
        const EkCoord3d p = a->GetPos() - from;
        const float t = p.Dot(dir);
        // t is how far along the step the vehicle lies, and |p|² - t² its squared distance from
        // the path. For a step of 5, a vehicle 3 ahead and 1 aside gives 10 - 9 = 1, a hit when
        // radiusSq is 4. Vehicles behind the step or beyond its end fail, and the smallest t wins.
        if (t < best && t > 0.0f && t * t < l2 && p.LengthSq() - t * t < radiusSq) {
            best = t;
            chosen = a;
        }
    }
    if (!chosen)
        return false;
    // Moves the body back to the point of nearest approach before HitActor, so that effects placed
    // at m_body.start appear there and not at the end of the step.
    m_body.start = from + dir * best;
    m_body.normal = EkCoord3d();
    m_hitNormal = EkCoord3d();
    HitActor(chosen);
    return true;
}

void WpAmmo::HideModel()
{
    if (m_model)
        m_model->Hide(true);
    // Set even without a model, so the flag alone tells that the shot is hidden.
    m_hidden = true;
}
