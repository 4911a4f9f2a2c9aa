/*
 * Gives a vehicle the weapon of the pickup's row, or ammunition if it has that weapon.
 */
#include "types/pickups/PuWeaponPickup.h"

#include "types/pickups/PuType.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"
#include "voengine/objects/weapons/VoWeapons.h"

bool PuWeaponPickup::OnPickedUp(NfActor* actor)
{
    VoVehicle* vehicle = actor->IsVehicle();
    if (!vehicle)
        return false;
    const PuRow& row = GetRow();
    // The two events go to different objects: ammunition to the carried weapon's id, in the amount
    // that weapon states, and a new weapon to the vehicle's id, by name.
    if (VoWeapon* weapon = vehicle->GetWeaponByName(row.weapon)) {
        NfEventInteger add(weapon->GetUID(), EVENT_WEAPON_ADDAMMO);
        add.SetValue(weapon->GetPickupAmmo());
        SendToServer(add);
    } else {
        NfEventString give(vehicle->GetUID(), EVENT_WEAPON_GIVE);
        give.SetString(row.given);
        SendToServer(give);
    }
    return true;
}
