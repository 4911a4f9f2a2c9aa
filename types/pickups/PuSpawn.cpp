/*
 * Runs a spawn point on the host: events set the pickup type and the delay, and Refresh makes a
 * new pickup when the last one is gone. The countdown stands still while that pickup exists, so
 * the delay starts with its disappearance. The last pickup is remembered by id, not by pointer,
 * and looked up again at each step.
 */
#include "types/pickups/PuSpawn.h"

#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/pickups/VoPickups.h"

#include <cmath>

namespace {
// Owner byte of the mission's own objects and events.
constexpr unsigned kMissionOwner = NfTargetOwner(TARGET_MISSION);
} // namespace

bool PuSpawn::OnPickedUp(NfActor*) { return false; }

bool PuSpawn::FromHostMission(const NfEvent& event) const
{
    const unsigned sender = event.GetSender();
    // The top byte of the sender id is its owner; a sender of 0 is accepted too, but on a peer
    // that is not the host both are refused.
    return IsServer() && (sender == 0 || (sender >> 24) == kMissionOwner);
}

void PuSpawn::Refuse(const char* what)
{
    // The flag is shared by the type and delay events, so a second refusal of either sort prints
    // nothing.
    if (m_refused)
        return;
    m_refused = true;
    NfPrintError("PuSpawn %08x: %s", GetUID(), what);
}

void PuSpawn::ProcessEvent(NfEvent* event)
{
    switch (event->GetType()) {
    case EVENT_SPAWN_SETTYPE:
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
            if (!FromHostMission(*event)) {
                Refuse("spawn type refused: not from the host's mission");
                return;
            }
            NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
            NfType* type = database ? database->GetType(int(e->GetValue())) : nullptr;
            if (type && !dynamic_cast<VoPickupType*>(type)) {
                Refuse("spawn type refused: not a pickup");
                return;
            }
            // An id that matches no type arrives here as null and clears the spawn type, which
            // stops further spawning.
            m_spawnType = type;
        }
        return;
    case EVENT_SPAWN_SETDELAY:
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
            const float delay = e->GetFloat();
            if (!FromHostMission(*event)) {
                Refuse("delay refused: not from the host's mission");
                return;
            }
            // The finite test is needed because a NaN would pass the less-than check and then
            // spoil the countdown.
            if (!std::isfinite(delay) || delay < kMinDelay) {
                Refuse("delay refused: not a number of seconds of at least 1");
                return;
            }
            m_delay = delay;
        }
        return;
    default:
        PuPickup::ProcessEvent(event);
        return;
    }
}

bool PuSpawn::LastStillThere() const
{
    if (!m_lastSpawned)
        return false;
    NfServer* server = GetServer();
    NfUID* object = server ? server->GetUID(m_lastSpawned) : nullptr;
    // The id may have passed to an object of another kind since: only a
    // pickup of the spawn type holds the spawner back.
    const auto* pickup = dynamic_cast<const VoPickup*>(object);
    // Comparing types also means that after a change of spawn type the old pickup no longer holds
    // back a new one.
    return pickup && pickup->GetType() == m_spawnType && pickup->IsKeepAlive();
}

void PuSpawn::Refresh(int64_t elapsed)
{
    if (!IsServer())
        return;
    m_age += elapsed;
    if (LastStillThere())
        return;
    // Starts at 0, so the first step with time elapsed goes negative and spawns at once. With a
    // delay of 5 and steps of 50 ms, each step then takes off 0.05 until the value drops below 0.
    m_countdown -= float(elapsed) * 0.001f;
    if (m_countdown >= 0.0f)
        return;
    // Reset before spawning and even without a spawn type, so a failed creation is tried again
    // only after another delay.
    m_countdown = m_delay;
    if (m_spawnType)
        Spawn();
}

void PuSpawn::Spawn()
{
    NfTypeInstance* made = m_spawnType->CreatePublicInstance(nullptr);
    if (!made)
        return;
    const unsigned uid = made->GetUID();
    // Without a room only the position is sent to the new pickup.
    if (m_position.room) {
        NfEventInteger room(uid, EVENT_SETROOM);
        room.SetValue(m_position.room->GetRoomId());
        SendToServer(room);
    }
    NfEventCoord3d pos(uid, EVENT_SETPOS);
    pos.SetValue(m_position);
    SendToServer(pos);
    m_lastSpawned = uid;
}
