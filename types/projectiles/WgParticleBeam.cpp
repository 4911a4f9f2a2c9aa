/*
 * Runs a continuous beam that holds one connected actor and damages and pushes it while the
 * trigger is down. On the owning peer, WeaponPreRender announces changes of trigger and target,
 * and Refresh builds up charge and calls Hit. The other peers get both states through ProcessEvent
 * and use them to draw the same beam. All of them share m_trigger and the connection kept in
 * m_part.
 */
#include "WgParticleBeam.h"

#include "WpModule.h"

#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"

#include <cmath>
#include <new>

WgParticleBeamType::WgParticleBeamType(NfDatabase* database)
    : WgBeamWeaponType(database, wgfamily::kParticleBeam,
                       {"ParticleBeam", "Graphics\\Models\\WpParticleBeam\\textures",
                        "Graphics\\Models\\WpParticleBeam\\wpparticlebeam.ekf", "particlenull",
                        "WgParticleBeamType: Unable to load ParticleBeam scene!\n",
                        "WgParticleBeamType: Unable to find particlenull in ParticleBeam scene!\n"}),
      m_part(database ? database->GetMain() : nullptr)
{
}

NfTypeInstance* WgParticleBeamType::MakeWeapon(NfUIDHeap* heap, NfMain* main)
{
    // Gives null instead of throwing when memory runs out, so the caller has to check the result.
    return new (std::nothrow) WgParticleBeam(heap, main, this);
}

WgParticleBeam::WgParticleBeam(NfUIDHeap* heap, NfMain* main, WgParticleBeamType* type)
    : WgBeamWeapon(heap, main, type), m_part(&type->Part())
{
}

WgParticleBeam::~WgParticleBeam() { m_part.StopSounds(); }

void WgParticleBeam::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    switch (event->GetType()) {
    case EVENT_INIT_REQ:
        // Brings a newly asking player up to date with the firing state and the link. The base
        // class then handles the same request as well.
        if (NfPlayer* asker = Asker(*event)) {
            NfEventBoolean firing(GetUID(), EVENT_WEAPON_SETBEAM);
            firing.SetValue(m_trigger);
            firing.SendToClient(server, asker, true);
            NfEvent2Integers link(GetUID(), EVENT_WEAPON_SETBEAMCONNECTION);
            // Before the part has connected, the locked target is sent in its place; with neither,
            // the uid is 0.
            link.SetFirst(int32_t(m_part.GetConnected() ? m_part.GetConnected() : m_targetUid));
            link.SetSecond(0);
            link.SendToClient(server, asker, true);
        }
        VoWeapon::ProcessEvent(event);
        return;
    case EVENT_WEAPON_SETBEAM:
        if (const NfEventBoolean* e = voevent::Exact<NfEventBoolean>(event)) {
            // The sender is checked before the broadcast, so a refused event neither changes this
            // peer nor reaches the others.
            if (!TakesBeamEvent(*event))
                return;
            event->Broadcast(server, true);
            TakeFiring(e->GetValue());
        }
        return;
    case EVENT_WEAPON_SETBEAMCONNECTION:
        if (const NfEvent2Integers* e = voevent::Exact<NfEvent2Integers>(event)) {
            // A beam has a single link, so any index other than 0 is dropped.
            if (!TakesBeamEvent(*event) || e->GetSecond() != 0)
                return;
            event->Broadcast(server, true);
            m_part.Connect(unsigned(e->GetFirst()));
        }
        return;
    default:
        VoWeapon::ProcessEvent(event);
        return;
    }
}

void WgParticleBeam::Fire(bool on)
{
    // Silences and redraws at once on release instead of waiting for the next WeaponPreRender.
    if (!on) {
        m_part.StopSounds();
        m_part.DrawBeam();
    }
    VoWeapon::Fire(on);
}

void WgParticleBeam::Hit(float charge)
{
    // A charge of 0.8 gives 3.2 damage and, on a vehicle, an impulse of 3.2 * 150 = 480.
    const float damage = charge * kDamagePerCharge;
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    NfActor* actor = engine && m_part.GetConnected() ? engine->GetActorByUID(m_part.GetConnected()) : nullptr;
    if (actor && m_owner) {
        if (actor->IsVehicle()) {
            EkCoord3d push = actor->GetPos() - m_owner->GetPos();
            // Two actors at the same spot have no direction between them; the push then stays zero
            // instead of dividing by a zero length.
            if (push.LengthSq() > 0.0f)
                push.Normalize();
            NfEventImpulse impulse(actor->GetUID(), EVENT_APPLYIMPULSE);
            impulse.SetPoint(EkCoord3d());
            impulse.SetImpulse(push * (damage * kPush));
            impulse.SendToServer(server, true);
        }
        NfEventDamage hurt(actor->GetUID(), EVENT_APPLYDAMAGE);
        hurt.SetDamage(damage);
        hurt.SetSourceUID(m_owner->GetUID());
        hurt.SendToServer(server, true);
    }
    // Checked after the damage is sent, so the hit that used the last unit still lands. It runs
    // even when nothing was connected, as Charge has spent the ammunition anyway.
    if (m_ammo <= 0)
        RunDry();
}

void WgParticleBeam::Refresh(int64_t elapsed)
{
    if (!m_owner)
        return;
    // Elapsed time comes in milliseconds, while the part and Charge count in seconds: 20 becomes
    // 0.02.
    const float dt = float(elapsed) * 0.001f;
    VoWeapon::Refresh(elapsed);
    m_part.Advance(dt);
    // Only the owning peer rolls for hits; if every peer did, one shot would be dealt several
    // times.
    if (!m_trigger || m_ammo <= 0 || !OwnedHere())
        return;
    const float charge = Charge(dt, wp::Rand01());
    if (charge > 0.0f)
        Hit(charge);
}

void WgParticleBeam::WeaponPreRender()
{
    if (!m_owner)
        return;
    m_part.SetOwner(m_owner);
    if (OwnedHere() && m_ammo > 0) {
        // Sent only when the trigger differs from what was last announced, not on each frame.
        if (m_trigger != m_sentFiring) {
            m_sentFiring = m_trigger;
            SendFiring(m_trigger);
        }
        if (!m_trigger) {
            m_part.StopSounds();
            m_part.DrawBeam();
            return;
        }
        // A locked target takes precedence over the search ahead, and is announced only while the
        // part is connected to something else.
        if (m_targetUid) {
            if (m_targetUid != m_part.GetConnected())
                SendConnection(m_targetUid, 0);
        } else if (m_part.FindTarget()) {
            SendConnection(m_part.GetConnected(), 0);
        }
    }
    EkPosition at;
    EkMatrixRot orientation;
    // Reached by the other peers too, with the trigger state they received. The part gets its
    // place and direction before its sounds start.
    if (m_trigger && m_ammo > 0 && Emitter("particlefx", &at, &orientation)) {
        m_part.SetOrientation(orientation);
        m_part.SetPosition(at);
        m_part.StartSounds();
    } else {
        m_part.StopSounds();
    }
    m_part.DrawBeam();
}
