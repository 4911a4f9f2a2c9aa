#pragma once
// Face of voengine/objects/weapons: weapons and ammunition.
// VoWeaponType and VoAmmoType are the bases of the weapon plug-ins' types;
// a VoWeapon is mounted on a vehicle (VoVehicle::AddWeapon) by the owner's
// peer and deleted with it; VoAmmo is one shot in flight, a projectile
// (NfProjectileType) deleted when it hits or runs out; VoOwnerCheck says
// which peer may act for a weapon.
//
// Callers outside this folder include this header, not the ones below.
#include "voengine/objects/weapons/NfProjectileType.h"
#include "voengine/objects/weapons/VoAmmo.h"
#include "voengine/objects/weapons/VoAmmoType.h"
#include "voengine/objects/weapons/VoOwnerCheck.h"
#include "voengine/objects/weapons/VoWeapon.h"
#include "voengine/objects/weapons/VoWeaponType.h"
