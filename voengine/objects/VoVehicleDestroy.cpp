/*
 * Takes damage events on the host and carries a vehicle from its last health to explosion, score
 * and pickup. A hit lowers m_health and reports the new value to the driving player. At zero a
 * land or sea vehicle is finished at once, while an aircraft may first fall and be finished by a
 * later hit. The finish sets m_destroyed, then runs Kill and Destroy; Destroy settles the score
 * and drops the pickup. m_lastAttacker links the steps, as both the explosion and the score name
 * it.
 */
#include "voengine/objects/VoVehicle.h"

#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfType.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventExplosion.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventString.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/console/NfTextFormat.h"
#include "voengine/core/event/VoEventCheck.h"
#include "voengine/objects/VoKillScore.h"
#include "voengine/objects/ai/VoAI.h"
#include "platform/sys/Random.h"

#include <cmath>

void VoVehicle::ApplyDamage(const NfEvent* event)
{
    const NfEventDamage* e = voevent::Exact<NfEventDamage>(event);
    // m_destroyed closes this path once a vehicle is finished, so later hits cannot score it or
    // drop its pickup again.
    if (!e || !IsServer() || m_destroyed || m_immortal)
        return;
    float d = e->GetDamage();
    // A NaN would pass into m_health, and from then on neither the test above zero nor the one at
    // or below zero would hold.
    if (!std::isfinite(d))
        return;
    // The host decides hits and damage itself; a client may report damage
    // only to its own vehicle (a crash through a wall).
    if (!FromAuthority(event) && (event->GetSender() >> 24) != (GetUID() >> 24))
        return;
    const unsigned attacker = e->GetSourceUID();
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    if (m_health > 0.0f) {
        if (m_aiState) {
            // A vehicle under AI control takes double: a hit of 15 costs it 30 health, and the AI
            // is told 30 as well.
            d *= 2.0f;
            if (m_ai)
                m_ai->RegisterDamage(d, attacker);
        }
        m_health -= d;
        // The attacker is kept just for the hit that takes health to zero or below. Whoever later
        // finishes a falling aircraft does not replace the one who shot it down.
        if (m_health <= 0.0f && attacker)
            m_lastAttacker = attacker;
        // The event carries the health left after the hit, not the loss, so the receiver can store
        // it as it is.
        NfEventFloat set(GetUID(), EVENT_HEALTH_SET);
        set.SetValue(m_health);
        if (m_player)
            set.SendToClient(server, m_player, true);
        if (m_health <= 0.0f) {
            // An aircraft at 20 health hit for 40 drops to -20 and falls; hit for 60 it drops to
            // -40, below the -30 limit, and is finished here.
            if (!IsAirCraft() || m_health < -30.0f) {
                m_destroyed = true;
                Kill(true);
                Destroy();
            } else {
                // A shot-down aircraft falls before it dies.
                const float len = std::sqrt(m_body.momentum.LengthSq());
                // Scales the momentum to length 3 and keeps its direction: a length of 12 is
                // multiplied by 0.25. The test avoids a division by zero when the aircraft hangs
                // still.
                if (len > 0.0f)
                    m_body.momentum = m_body.momentum * (3.0f / len);
                m_body.CalcAuxiliary();
            }
            Explode(2.0f);
        }
        return;
    }
    // Reached when health was already at or below zero, as with a falling aircraft. The size of
    // this hit no longer matters: it finishes the vehicle.
    NfEventFloat set(GetUID(), EVENT_HEALTH_SET);
    set.SetValue(m_health);
    if (m_player)
        set.SendToClient(server, m_player, false);
    Explode(1.4f);
    m_destroyed = true;
    Kill(true);
    Destroy();
}

// Makes a new instance of the explosion type and sets it off with an event addressed to that
// instance. With no type for the surroundings, or no instance, nothing happens.
void VoVehicle::Explode(float radius)
{
    NfType* type = m_inWater ? m_uwExplosionType : m_explosionType;
    NfTypeInstance* boom = type ? type->CreatePublicInstance(nullptr) : nullptr;
    if (!boom)
        return;
    NfEventExplosion e(boom->GetUID(), EVENT_PYRO_SETEXPLOSION);
    e.SetPosition(m_node.localPos);
    e.SetDirection(EkCoord3d(0.0f, -1.0f, 0.0f));
    // Room 0 is sent when the node is in no room.
    e.SetRoomID(m_node.GetRoom() ? m_node.GetRoom()->GetRoomId() : 0);
    e.SetCreator(m_lastAttacker);
    e.SetRadius(radius);
    e.SetComplexity(1.0f);
    // The event asks for no damage of its own; the vehicle's blast is set up here by radius and
    // complexity alone.
    e.SetMaxDamage(0.0f);
    e.SetFlag(1);
    e.Process(m_main);
}

// Settles what follows from a loss: statistics, messages and the pickup. It neither sets
// m_destroyed nor calls Kill, so the callers do both.
void VoVehicle::Destroy()
{
    if (!IsServer() || !m_main)
        return;
    NfServer* server = m_main->GetServer();
    NfMissionHost* mission = m_main->GetMissionHost();
    NfEngine* engine = m_main->GetEngine();
    VoKillScore::Victim victim;
    // The top byte of a UID is the owning player's ID: 0x05000012 belongs to player 5.
    victim.owner = GetUID() >> 24;
    victim.team = m_team;
    victim.health = m_health;
    // The first match wins, so the air tests come before land and sea.
    victim.kind = IsAirCraft() || IsAirUnit() ? VoKillScore::kAir
                  : IsLandforce()            ? VoKillScore::kGround
                  : IsSeaforce()             ? VoKillScore::kWater
                                             : VoKillScore::kOther;
    victim.killerUid = m_lastAttacker;
    NfActor* killer = m_lastAttacker && engine ? engine->GetActorByUID(m_lastAttacker) : nullptr;
    // A killer that can't be found leaves killerTeam at 0, so this flag is what tells a missing
    // killer from one on team 0.
    victim.killerExists = killer != nullptr;
    victim.killerTeam = killer ? killer->GetTeamId() : 0;
    victim.multiplayer = mission && mission->IsMultiplayerGame();
    NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
    NfActor* primary = local ? local->GetPrimaryActor() : nullptr;
    victim.localHasPrimary = primary != nullptr;
    victim.localPrimaryTeam = primary ? primary->GetTeamId() : 0;
    NfPlayer* victimPlayer = server ? server->GetPlayerByID(int(victim.owner)) : nullptr;
    NfPlayer* killerPlayer = server ? server->GetPlayerByID(int(victim.killerUid >> 24)) : nullptr;
    victim.victimName = victimPlayer ? victimPlayer->GetName() : nullptr;
    victim.killerName = killerPlayer ? killerPlayer->GetName() : nullptr;
    victim.pickupType = m_pickupType.c_str();

    // Decide picks the outcome from the collected facts and a random number; the code below
    // carries it out.
    const VoKillScore score = VoKillScore::Decide(victim, pl::Rand(), m_main->GetZone());
    if (score.friendMessage && mission)
        mission->AddMessage(NfZone::GetText(&m_main->GetZone(), VoKillScore::kFriendKillText), NFMESSAGE_HUD,
                            VoKillScore::kFriendKillSeconds);
    // Player statistics are applied here and broadcast, addressed to the player's ID in the top
    // byte. EVENT_KILLED goes to the local mission instead and carries the vehicle's UID.
    for (const VoKillScore::Stat& s : score.stats) {
        if (s.code == EVENT_PLAYER_ADDFRAGS) {
            NfEventInteger e(s.player << 24, EVENT_PLAYER_ADDFRAGS);
            e.SetValue(s.value);
            e.Process(m_main);
            e.Broadcast(server, true);
        } else if (s.code == EVENT_KILLED) {
            NfEventInteger e(TARGET_MISSION, EVENT_KILLED);
            e.SetValue(int32_t(GetUID()));
            e.Process(m_main);
        } else {
            // Integer events whose value nobody reads: a bare event would be
            // refused by every other peer as shorter than its payload.
            NfEventInteger e(s.player << 24, NFEVENT(s.code));
            e.SetValue(s.value);
            e.Process(m_main);
            e.Broadcast(server, true);
        }
    }
    if (!score.message.empty()) {
        NfEventString e(TARGET_MISSION, EVENT_MESSAGE);
        e.SetString(score.message.c_str());
        e.Process(m_main);
    }
    if (score.pickup.empty())
        return;
    NfDatabase* database = m_main->GetDatabase();
    NfType* type = database ? database->GetType(score.pickup.c_str(), true) : nullptr;
    NfTypeInstance* pickup = type ? type->CreatePublicInstance(nullptr) : nullptr;
    if (!pickup)
        return;
    // Called before m_node.world is read below; its return value is not needed.
    m_node.GetWorldRelation();
    // The pickup takes over the vehicle's world position, room and speed, each sent as an event to
    // the new instance's UID.
    NfEventCoord3d pos(pickup->GetUID(), EVENT_SETPOS);
    pos.SetValue(m_node.world.pos);
    pos.SendToServer(server, true);
    NfEventInteger room(pickup->GetUID(), EVENT_SETROOM);
    room.SetValue(m_node.GetRoom() ? m_node.GetRoom()->GetRoomId() : 0);
    room.SendToServer(server, true);
    NfEventCoord3d speed(pickup->GetUID(), EVENT_SETSPEED);
    speed.SetValue(GetSpeed());
    speed.SendToServer(server, true);
}
