/*
 * Sends the host one ammunition event for each weapon of a fixed table that the touching vehicle
 * carries.
 */
#include "types/pickups/PuAmmo.h"

#include "types/pickups/PuType.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"
#include "voengine/objects/weapons/VoWeapons.h"

namespace {
struct Refill {
    const char* weapon;
    int rounds;
};
const Refill kRefills[] = {
    {"WpBomb", 10},     {"WpCannon", 13},      {"WpMGun", 250},     {"WpRocket", 15}, {"WpTeslacoil", 25},
    {"WpParticleBeam", 25}, {"WpParaMine", 10}, {"WpMissile", 5},    {"WpABomb", 2},
};
} // namespace

bool PuAmmo::OnPickedUp(NfActor* actor)
{
    // True means taken, so another variant, or an actor that is no vehicle, uses the box up with
    // no event sent.
    if (m_puType->GetVariant() != PuType::kAmmoBox)
        return true;
    VoVehicle* vehicle = actor->IsVehicle();
    if (!vehicle)
        return true;
    for (const Refill& r : kRefills) {
        VoWeapon* weapon = vehicle->GetWeaponByName(r.weapon);
        if (!weapon)
            continue;
        // Addressed to the weapon, not the vehicle: one carrying WpMGun and WpBomb causes two
        // events, of 250 and 10 rounds.
        NfEventInteger add(weapon->GetUID(), EVENT_WEAPON_ADDAMMO);
        add.SetValue(r.rounds);
        SendToServer(add);
    }
    return true;
}
