/*
 * Runs a destructible fixed base whose parts are nodes already in the mission world. Naming the
 * instance makes Bind find its intact, broken, rotating and smoke nodes, after which refreshes
 * turn the rotator and damage events wear down m_health on the host. At zero, Destroy sends the
 * open event through ProcessEvent, where Break swaps the intact node for the wreck and passes the
 * event on, then reports the kill and removes the instance. m_broken is the state that a joining
 * peer is told.
 */
#include "voengine/objects/scenery/GuAxisBase.h"

#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Random.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventExplosion.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/core/event/NfEventForce.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventPosition.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/event/VoEventCheck.h"
#include "voengine/objects/scenery/GuAxisBaseType.h"
#include "voengine/objects/scenery/VoPlacementRecord.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned kMissionHeap = NfTargetOwner(TARGET_MISSION);

void SendFloat(NfMain* main, uint32_t target, NFEVENT code, float value)
{
    NfEventFloat e(target, code);
    e.SetValue(value);
    e.Process(main);
}

} // namespace

GuAxisBase::GuAxisBase(NfUIDHeap* heap, NfMain* main, GuAxisBaseType* type) : VoVehicle(heap, main, type)
{
    std::snprintf(m_intactName, sizeof m_intactName, "normal");
    std::snprintf(m_brokenName, sizeof m_brokenName, "broken");
    NfMissionHost* mission = main ? main->GetMissionHost() : nullptr;
    m_world = mission ? mission->GetWorld() : nullptr;
    m_static = true;
    m_body.momentum = EkCoord3d();
    m_body.CalcAuxiliary();
    m_team = type ? type->GetTeam() : GuAxisBaseType::kTeam;
    m_squad = type ? type->GetSquad() : GuAxisBaseType::kSquad;
    m_health = kHealth;
}

GuAxisBase::~GuAxisBase() = default;

EkCoord3d GuAxisBase::WorldPos(EkSrtNode* node) const
{
    if (!node)
        return EkCoord3d();
    // The world position is current only after GetWorldRelation has worked it out.
    node->GetWorldRelation();
    return node->world.pos;
}

EkCoord3d GuAxisBase::GetPos() { return WorldPos(m_null); }

EkMatrixRot GuAxisBase::GetMatrix()
{
    EkMatrixRot m;
    if (m_null)
        m.RotateByAxisRot(m_null->axisRot);
    return m;
}

EkRoom* GuAxisBase::GetRoom() { return m_null ? m_null->GetRoom() : nullptr; }

bool GuAxisBase::EnableBsp()
{
    if (m_intact)
        m_intact->EnableDynamicBsp(true);
    return m_broken;
}

// The answer is true while the base is intact, since Break has already switched that collision off
// on a broken one. EnableBsp answers the other way round.
bool GuAxisBase::DisableBsp()
{
    if (m_intact)
        m_intact->DisableDynamicBsp(true);
    if (m_brokenNode)
        m_brokenNode->DisableDynamicBsp(true);
    return !m_broken;
}

NfType* GuAxisBase::EffectType(const char* name) const
{
    NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
    NfType* type = database ? database->GetType(name, true) : nullptr;
    if (type)
        database->LoadType(name);
    return type;
}

bool GuAxisBase::FromHost(const NfEvent* event) const { return FromAuthority(event); }

void GuAxisBase::Bind()
{
    // Cleared first, so that a second naming that finds nothing leaves no pointers to the former
    // nodes.
    m_null = nullptr;
    m_intact = m_brokenNode = nullptr;
    m_rotator = m_smoke = nullptr;
    EkNull* null = m_world ? m_world->GetNullByName(m_name.GetString(), nullptr) : nullptr;
    if (!null || !null->userData || null->userDataSize <= 0)
        return;
    m_null = null;
    VoPlacementRecord record;
    // The uid is set only when the record names this type; a null placed for something else is
    // still bound but keeps the id it had.
    if (record.Parse(null->userData, null->userDataSize) && record.Names(GuAxisBaseType::kName))
        null->SetObjectID(GetUID(), true);
    m_node.localPos = WorldPos(null);
    m_node.NotifyChange();
    m_node.SetRoom(null->GetRoom(), false);

    // The first "normal" node found decides the number, and the wreck has to carry the same one:
    // "normal0" is paired with "broken0".
    int number = -1;
    for (int n = 0; n < kNumbers && !m_intact; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "normal%d", n);
        if ((m_intact = null->GetByName(name, true)) != nullptr) {
            number = n;
            std::snprintf(m_intactName, sizeof m_intactName, "%s", name);
        }
    }
    if (!m_intact)
        return;
    // The collision is built while the node hangs in the world itself, so its own room has to be
    // read before the move and given back afterwards.
    EkRoom* room = m_intact->GetRoom();
    m_intact->SetRoom(m_world, true);
    m_intact->Unhide(true);
    m_intact->CreateDynamicBsp(true);
    m_intact->EnableDynamicBsp(true);
    m_intact->SetRoom(room, true);

    MakeLights();

    if ((m_rotator = m_intact->GetByName("rotator", true)) != nullptr) {
        // Turns from where it stands: its own angles stay.
        EkMatrixRot r;
        m_rotator->GetRotation(r);
        EkAxisRot a;
        a.FromMatrixRot(r);
        m_rotator->SetAxisRotation();
        m_rotator->axisRot = a;
    }

    std::snprintf(m_brokenName, sizeof m_brokenName, "broken%d", number);
    if ((m_brokenNode = null->GetByName(m_brokenName, true)) != nullptr) {
        m_brokenNode->Hide(true);
        m_brokenNode->DisableDynamicBsp(true);
        // Id 0 keeps the wreck from answering to this base's uid.
        m_brokenNode->SetObjectID(0, true);
        m_smoke = null->GetByName("smoke", false);
    }
}

// Each light is a private instance set up by events processed right here, and the trigger has to
// come after the settings. m_lights keeps uids rather than pointers, with 0 for a free slot. Bind
// calls this only once m_null is set.
void GuAxisBase::MakeLights()
{
    NfType* type = EffectType("FxPersistentLight");
    if (!type)
        return;
    for (int n = 0; n < kNumbers; ++n) {
        if (m_lights[n])
            continue; // a second binding keeps the lights it has
        char name[32];
        std::snprintf(name, sizeof name, "twinkler%d", n);
        EkNamedSrtNode* node = m_null->GetByName(name, true);
        if (!node)
            continue;
        NfTypeInstance* light = type->CreatePrivateInstance(nullptr);
        if (!light)
            continue;
        const uint32_t uid = light->GetUID();
        m_lights[n] = uid;
        NfEventCoord3d pos(uid, EVENT_SETPOS);
        pos.SetValue(WorldPos(node));
        pos.Process(m_main);
        NfEventForce colour(uid, EVENT_APPLYFORCE);
        colour.SetForce(EkCoord3d(0.8f, 1.0f, 0.3f));
        colour.Process(m_main);
        NfEventInteger room(uid, EVENT_SETROOM);
        room.SetValue(node->GetRoom() ? node->GetRoom()->GetRoomId() : 0);
        room.Process(m_main);
        SendFloat(m_main, uid, EVENT_PYRO_SETCOMPLEXITY, float(n) * 0.25f);
        SendFloat(m_main, uid, EVENT_PYRO_SETLIFETIME, 1.0f);
        SendFloat(m_main, uid, EVENT_PYRO_SETRADIUS, 0.25f);
        NfEvent trigger(uid, EVENT_PYRO_TRIGGER);
        trigger.Process(m_main);
    }
}

void GuAxisBase::Smoke()
{
    NfType* type = m_smoke ? EffectType("FxSmoke") : nullptr;
    NfTypeInstance* smoke = type ? type->CreatePrivateInstance(nullptr) : nullptr;
    if (!smoke)
        return;
    const uint32_t uid = smoke->GetUID();
    SendFloat(m_main, uid, EVENT_PYRO_SETLIFETIME, 40.0f);
    SendFloat(m_main, uid, EVENT_SETSPEED, 0.9f);
    // One random byte is repeated in the three colour bytes under a full top byte: 0x40 becomes
    // 0xFF404040. The remainder keeps the shade from 0 to 254.
    const uint32_t grey = uint32_t(pl::Rand() % 255);
    NfEventInteger colour(uid, EVENT_PYRO_SETCOLOR);
    colour.SetValue(int32_t(0xFF000000u | grey * 0x010101u));
    colour.Process(m_main);
    SendFloat(m_main, uid, EVENT_PYRO_SETRADIUS, 1.0f);
    SendFloat(m_main, uid, EVENT_PYRO_SETCOMPLEXITY, 20.0f);
    // This event both places and triggers the smoke, so it comes after the other settings.
    NfEventPosition at(uid, EVENT_PYRO_SETPOSTRIGGER);
    at.SetPosition(WorldPos(m_smoke));
    at.SetRoomID(m_smoke->GetRoom() ? m_smoke->GetRoom()->GetRoomId() : 0);
    at.Process(m_main);
}

void GuAxisBase::Break(NfEvent* event)
{
    // Breaking twice would smoke twice; a peer told again (a joining
    // peer's answer) has nothing left to do.
    if (m_broken)
        return;
    event->Broadcast(m_main ? m_main->GetServer() : nullptr);
    for (uint32_t& uid : m_lights) {
        if (!uid)
            continue;
        NfEvent off(uid, EVENT_DEACTIVATE);
        off.Process(m_main);
        // A zeroed slot lets a later Bind make a new light there.
        uid = 0;
    }
    Smoke();
    if (!m_null)
        return;
    m_broken = true;
    if (m_intact) {
        m_intact->Hide(true);
        m_intact->DisableDynamicBsp(true);
    }
    // The wreck is only shown: its collision, switched off in Bind, stays off.
    if (m_brokenNode)
        m_brokenNode->Unhide(true);
}

// Puts back the nodes and m_broken, but leaves m_health and the lights as they are. A joining peer
// is sent this event for an intact base too, where it leaves the nodes as they were.
void GuAxisBase::Restore(NfEvent* event)
{
    event->Broadcast(m_main ? m_main->GetServer() : nullptr);
    if (!m_null)
        return;
    m_broken = false;
    if (m_intact) {
        m_intact->Unhide(true);
        m_intact->EnableDynamicBsp(true);
    }
    if (m_brokenNode) {
        m_brokenNode->Hide(true);
        m_brokenNode->DisableDynamicBsp(true);
        m_brokenNode->SetObjectID(0, true);
    }
}

void GuAxisBase::Destroy()
{
    if (!IsServer() || !m_main)
        return;
    // Going through ProcessEvent gives the host the same path as a peer: the authority check, then
    // Break with its broadcast.
    NfEvent open(GetUID(), EVENT_IA_SETOPEN);
    ProcessEvent(&open);

    NfType* boomType = EffectType("FxExplosionAnim");
    if (NfTypeInstance* boom = boomType ? boomType->CreatePublicInstance(nullptr) : nullptr) {
        NfEventExplosion e(boom->GetUID(), EVENT_PYRO_SETEXPLOSION);
        e.SetPosition(WorldPos(m_null));
        e.SetDirection(EkCoord3d(0.0f, -1.0f, 0.0f));
        e.SetRoomID(GetRoom() ? GetRoom()->GetRoomId() : 0);
        e.SetCreator(GetUID());
        e.SetRadius(1.4f);
        e.SetComplexity(1.0f);
        e.SetMaxDamage(0.0f);
        e.SetFlag(1);
        e.Process(m_main);
    }

    NfMissionHost* mission = m_main->GetMissionHost();
    // In a multiplayer game neither the statistics nor EVENT_KILLED are sent from here; having no
    // mission host counts as single player.
    if (!mission || !mission->IsMultiplayerGame()) {
        // The top byte of a uid is its owner, so 0x02000015 belongs to 2 and the statistic goes to
        // 0x02000000. Kills by the mission's own objects or by this base's owner are not credited.
        const unsigned owner = m_killer >> 24;
        // Uid 0 is nobody: a kill without a known killer credits no player.
        if (m_killer != 0 && owner != kMissionHeap && owner != (GetUID() >> 24)) {
            NfEngine* engine = m_main->GetEngine();
            NfActor* killer = engine ? engine->GetActorByUID(m_killer) : nullptr;
            // A killer that cannot be found takes the other branch and counts as an ordinary kill.
            if (killer && killer->GetTeamId() == m_team) {
                if (mission)
                    mission->AddMessage(NfZone::GetText(&m_main->GetZone(), kFriendKillText), NFMESSAGE_HUD, 5.0f);
                NfEvent stat(owner << 24, EVENT_PLAYER_STAT_FRIENDKILL);
                stat.Process(m_main);
            } else {
                NfEvent stat(owner << 24, EVENT_PLAYER_STAT_GUKILL);
                stat.Process(m_main);
            }
        }
        NfEventInteger killed(TARGET_MISSION, EVENT_KILLED);
        killed.SetValue(int32_t(GetUID()));
        killed.Process(m_main);
    }
    // Comes last, because the explosion and the reports above still use this instance's uid and
    // room.
    Remove();
}

// Only the naming is handed on to VoVehicle; event types not listed here end without reaching it.
void GuAxisBase::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    switch (event->GetType()) {
    case EVENT_INIT_REQ: {
        NfServer* server = m_main ? m_main->GetServer() : nullptr;
        NfPlayer* player = server ? server->GetPlayerByID(int(event->GetSender() >> 24)) : nullptr;
        if (!player)
            break;
        NfEvent state(GetUID(), m_broken ? EVENT_IA_SETOPEN : EVENT_IA_SETCLOSED);
        state.SendToClient(server, player, true);
        break;
    }
    case EVENT_SETNAME:
        // The base class has to take in the name first, because Bind looks the null up by it.
        VoVehicle::ProcessEvent(event);
        Bind();
        break;
    case EVENT_REFRESH_LOCAL:
    case EVENT_REFRESH_REMOTE:
    case EVENT_REFRESH_SERVER:
        if (const NfEventInt64* e = voevent::Exact<NfEventInt64>(event)) {
            // A refresh outside 0 to 1000 ms is ignored rather than shown as a jump.
            if (m_rotator && e->GetValue() >= 0 && e->GetValue() <= 1000) {
                m_rotator->axisRot.y += float(e->GetValue()) * 0.001f * kRotatorSpeed;
                // Wrapping at one full turn keeps the angle small, so that short steps are not
                // lost in float rounding.
                m_rotator->axisRot.y = std::fmod(m_rotator->axisRot.y, 6.2831853f);
                m_rotator->NotifyChange();
            }
        }
        break;
    case EVENT_APPLYDAMAGE:
        // The host decides damage; a base already broken is past it (a
        // second hit in the same pass would destroy it again).
        if (const NfEventDamage* e = voevent::Exact<NfEventDamage>(event)) {
            // A NaN would turn m_health into NaN, and no later comparison with zero would then
            // hold, leaving the base indestructible.
            if (!IsServer() || m_broken || m_health <= 0.0f || !FromAuthority(event) ||
                !std::isfinite(e->GetDamage()))
                break;
            m_health -= e->GetDamage();
            if (m_health <= 0.0f) {
                if (e->GetSourceUID() != 0)
                    m_killer = e->GetSourceUID();
                Destroy();
            }
        }
        break;
    case EVENT_IA_SETOPEN:
        if (FromHost(event))
            Break(event);
        break;
    case EVENT_IA_SETCLOSED:
        if (FromHost(event))
            Restore(event);
        break;
    default:
        break;
    }
}
