/*
 * Fires chain lightning whose links each take damage, weaker with every step along the chain. The
 * owning peer rebuilds the chain in each WeaponPreRender while firing and sends only the entries
 * that changed; the others rebuild it from those events in ProcessEvent. Refresh builds up charge
 * on the owning peer and Hit walks the current chain. The chain in m_part is therefore shared by
 * drawing, hits and the replies to newly asking players.
 */
#include "WgTeslaCoil.h"

#include "WpModule.h"

#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"

#include <new>

WgTeslaCoilType::WgTeslaCoilType(NfDatabase* database)
    : WgBeamWeaponType(database, wgfamily::kTeslaCoil,
                       {"TeslaCoil", "Graphics\\Models\\WpTeslaCoil\\textures",
                        "Graphics\\Models\\WpTeslaCoil\\wpteslacoil.ekf", "teslanull",
                        "WgTeslaCoilType: Unable to load TeslaCoil scene!\n",
                        "WgTeslaCoilType: Unable to find teslanull in TeslaCoil scene!\n"}),
      m_part(database ? database->GetMain() : nullptr)
{
}

NfTypeInstance* WgTeslaCoilType::MakeWeapon(NfUIDHeap* heap, NfMain* main)
{
    // Null on lack of memory, not an exception.
    return new (std::nothrow) WgTeslaCoil(heap, main, this);
}

WgTeslaCoil::WgTeslaCoil(NfUIDHeap* heap, NfMain* main, WgTeslaCoilType* type)
    : WgBeamWeapon(heap, main, type), m_part(&type->Part())
{
}

WgTeslaCoil::~WgTeslaCoil() { m_part.StopSounds(); }

void WgTeslaCoil::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    switch (event->GetType()) {
    case EVENT_INIT_REQ:
        if (NfPlayer* asker = Asker(*event)) {
            NfEventBoolean firing(GetUID(), EVENT_WEAPON_SETBEAM);
            firing.SetValue(m_trigger);
            firing.SendToClient(server, asker, true);
            // The links go out in rising order, followed by a cut at the length. For three links
            // these are indices 0, 1 and 2, then uid 0 with index 3, which drops any further
            // entries the asker may hold.
            for (int i = 0; i < m_part.GetLength(); ++i) {
                NfEvent2Integers link(GetUID(), EVENT_WEAPON_SETBEAMCONNECTION);
                link.SetFirst(int32_t(m_part.GetLink(i)));
                link.SetSecond(i);
                link.SendToClient(server, asker, true);
            }
            NfEvent2Integers cut(GetUID(), EVENT_WEAPON_SETBEAMCONNECTION);
            cut.SetFirst(0);
            cut.SetSecond(m_part.GetLength());
            cut.SendToClient(server, asker, true);
        }
        VoWeapon::ProcessEvent(event);
        return;
    case EVENT_WEAPON_SETBEAM:
        if (const NfEventBoolean* e = voevent::Exact<NfEventBoolean>(event)) {
            if (!TakesBeamEvent(*event))
                return;
            event->Broadcast(server, true);
            TakeFiring(e->GetValue());
        }
        return;
    case EVENT_WEAPON_SETBEAMCONNECTION:
        if (const NfEvent2Integers* e = voevent::Exact<NfEvent2Integers>(event)) {
            // The entry is applied before it is passed on, so one that SetChainEntry refuses is
            // not spread to other peers.
            if (!TakesBeamEvent(*event) || !m_part.SetChainEntry(unsigned(e->GetFirst()), e->GetSecond()))
                return;
            // Passed on with the reliability it arrived with, unlike the firing state, which is
            // always sent on as reliable.
            event->Broadcast(server, event->IsReliable());
        }
        return;
    default:
        VoWeapon::ProcessEvent(event);
        return;
    }
}

void WgTeslaCoil::Fire(bool on)
{
    // Silences and redraws the arcs on release without waiting for the next frame's
    // WeaponPreRender.
    if (!on) {
        m_part.StopSounds();
        m_part.DrawArcs();
    }
    VoWeapon::Fire(on);
}

void WgTeslaCoil::Hit(float charge)
{
    float damage = charge * kDamagePerCharge;
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    // Each push points away from the actor hit before; the first link is pushed away from the
    // carrier. Without a carrier this stays null and no link is hit.
    NfActor* previous = m_owner;
    for (int i = 0; i < m_part.GetLength(); ++i) {
        NfActor* actor = engine ? engine->GetActorByUID(m_part.GetLink(i)) : nullptr;
        if (actor && previous) {
            if (actor->IsVehicle()) {
                EkCoord3d push = actor->GetPos() - previous->GetPos();
                // Actors at the same position give no direction, so the push is left at zero.
                if (push.LengthSq() > 0.0f)
                    push.Normalize();
                NfEventImpulse impulse(actor->GetUID(), EVENT_APPLYIMPULSE);
                impulse.SetPoint(EkCoord3d());
                impulse.SetImpulse(push * (damage * kPush));
                impulse.SendToServer(server, true);
            }
            NfEventDamage hurt(actor->GetUID(), EVENT_APPLYDAMAGE);
            hurt.SetDamage(damage);
            hurt.SetSourceUID(m_owner ? m_owner->GetUID() : 0);
            hurt.SendToServer(server, true);
            // Moves on only after a hit. If the second link no longer exists, the third is pushed
            // away from the first.
            previous = actor;
        }
        // Outside the check on purpose of position: a link whose actor is gone still weakens the
        // lightning, so the third link has the falloff applied twice either way.
        damage *= kLinkFalloff;
    }
    // Comes after the whole chain, so the last unit still strikes every link.
    if (m_ammo <= 0)
        RunDry();
}

void WgTeslaCoil::Refresh(int64_t elapsed)
{
    if (!m_owner)
        return;
    const float dt = float(elapsed) * 0.001f;
    VoWeapon::Refresh(elapsed);
    m_part.Advance(dt);
    // Hits are rolled on the owning peer alone, so that the damage is not sent once per peer.
    if (!m_trigger || m_ammo <= 0 || !OwnedHere())
        return;
    const float charge = Charge(dt, wp::Rand01());
    if (charge > 0.0f)
        Hit(charge);
}

void WgTeslaCoil::WeaponPreRender()
{
    if (!m_owner)
        return;
    m_part.SetOwner(m_owner);
    if (OwnedHere() && m_ammo > 0) {
        if (m_trigger != m_sentFiring) {
            m_sentFiring = m_trigger;
            SendFiring(m_trigger);
        }
        if (!m_trigger) {
            m_part.StopSounds();
            m_part.DrawArcs();
            return;
        }
        EkPosition at;
        EkMatrixRot orientation;
        // The place and direction are set before the chain is built, because without a locked
        // target the search starts straight ahead of the part.
        if (Emitter("teslafx", &at, &orientation)) {
            m_part.SetOrientation(orientation);
            m_part.SetPosition(at);
        }
        // Copied before ClearChain, as the comparison below needs the links the other peers
        // currently hold.
        unsigned old[TeslaCoilAmmoFx::kMaxLinks] = {};
        const int oldLength = m_part.GetLength();
        for (int i = 0; i < oldLength; ++i)
            old[i] = m_part.GetLink(i);
        m_part.ClearChain();
        m_part.BuildChain(m_targetUid, kRange);
        const int length = m_part.GetLength();
        // Only differing entries are sent. If links 5, 7, 9 become 5, 8, this sends 8 at index 1,
        // and the cut below then sends uid 0 with index 2.
        for (int i = 0; i < length; ++i)
            if (i >= oldLength || old[i] != m_part.GetLink(i))
                SendConnection(m_part.GetLink(i), i);
        if (length < oldLength)
            SendConnection(0, length);
    }
    // Peers that do not own the weapon come straight here, as does an owner without ammunition.
    if (!m_trigger || m_ammo <= 0) {
        m_part.StopSounds();
        m_part.DrawArcs();
        return;
    }
    EkPosition at;
    EkMatrixRot orientation;
    // For the other peers this is where the part gets its place. If there is no emitter, the
    // sounds are not started, but the arcs are still drawn from the last place set.
    if (Emitter("teslafx", &at, &orientation)) {
        m_part.SetOrientation(orientation);
        m_part.SetPosition(at);
        m_part.StartSounds();
    }
    m_part.DrawArcs();
}
