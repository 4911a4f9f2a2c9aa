#include "types/pickups/PuRepairZone.h"

#include "voengine/core/event/NfEvents.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"

#include <algorithm>

bool PuRepairZone::OnPickedUp(NfActor* actor)
{
    VoVehicle* vehicle = actor->IsVehicle();
    if (!vehicle)
        return false;
    // Up to the vehicle's own maximum: a fixed ceiling would overheal the
    // weaker aircraft and never finish the sturdier ones.
    const float missing = vehicle->GetMaxHealth() - vehicle->GetHealth();
    if (missing > 0.0f) {
        NfEventFloat heal(vehicle->GetUID(), EVENT_APPLYHEALTH);
        heal.SetValue(std::min(kHealthPerSecond * float(kStep) * 0.001f, missing));
        SendToServer(heal);
    }
    if (vehicle->GetFuel() < vehicle->GetFuelMax()) {
        NfEventFloat fuel(vehicle->GetUID(), EVENT_APPLYFUEL);
        fuel.SetValue(kFuelShare * vehicle->GetFuelMax());
        SendToServer(fuel);
    }
    return false;
}
