/*
 * Shows a vehicle's pickup message, heals it when the row says so, and raises the row's counter
 * for its player.
 */
#include "types/pickups/PuCollectible.h"

#include "types/pickups/PuType.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/mission/VoMission.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"

#include <algorithm>

namespace {
constexpr float kMessageSeconds = 7.0f;
constexpr float kHealShare = 0.1f;
} // namespace

bool PuCollectible::OnPickedUp(NfActor* actor)
{
    // Only a vehicle collects: anything else touching the item would be
    // shown the message and healed again at every step.
    VoVehicle* vehicle = actor->IsVehicle();
    if (!vehicle)
        return false;
    const PuRow& row = GetRow();
    // Without a current mission only the message is dropped; healing and counting still go ahead.
    if (NfMission* mission = m_main ? m_main->GetCurrentMission() : nullptr)
        mission->AddMessage(m_main->GetZone().GetText(row.textEntry), NFMESSAGE_HUD, kMessageSeconds);
    if (row.heals) {
        const float most = vehicle->GetMaxHealth();
        const float health = vehicle->GetHealth();
        if (health < most) {
            NfEventFloat set(vehicle->GetUID(), EVENT_HEALTH_SET);
            // The event carries the new level, not the gain: with a maximum of 50, health 20
            // becomes 25 and 47 stops at 50.
            set.SetValue(std::min(health + kHealShare * most, most));
            SendToServer(set);
        }
    }
    // Counted even when the vehicle was undamaged and no health event went out.
    TellPlayer(vehicle, row.counter, 1.0f);
    return true;
}
