/*
 * Raises a touching actor, vehicle or not, by half its maximum health.
 */
#include "types/pickups/PuRepairs.h"

#include "voengine/core/event/NfEvents.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <algorithm>

namespace {
constexpr float kRepairShare = 0.5f;
} // namespace

bool PuRepairs::OnPickedUp(NfActor* actor)
{
    const float most = MaxHealthOf(actor);
    const float health = actor->GetHealth();
    if (!(health < most))
        return false;
    NfEventFloat set(actor->GetUID(), EVENT_HEALTH_SET);
    // Sends the resulting level, not the gain: at 30 of 40, adding 20 is cut to 40.
    set.SetValue(std::min(health + kRepairShare * most, most));
    SendAndBroadcast(set);
    return true;
}
