/*
 * Grants a touching vehicle half of its own tank, through the host and the other peers.
 */
#include "types/pickups/PuFuel.h"

#include "voengine/core/event/NfEvents.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"

namespace {
constexpr float kShare = 0.5f;
} // namespace

bool PuFuel::OnPickedUp(NfActor* actor)
{
    VoVehicle* vehicle = actor->IsVehicle();
    // The negated comparison also leaves the pickup in place for a level that is not a number.
    if (!vehicle || !(vehicle->GetFuel() < vehicle->GetFuelMax()))
        return false;
    NfEventFloat fuel(vehicle->GetUID(), EVENT_APPLYFUEL);
    fuel.SetValue(kShare * vehicle->GetFuelMax());
    SendAndBroadcast(fuel);
    return true;
}
