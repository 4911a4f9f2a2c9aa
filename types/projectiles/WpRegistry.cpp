/*
 * Builds the plug-in's type list in one pass: RegisterTypes constructs each weapon followed by its
 * ammo, and Register stamps the name, path and module on the new object. Ammo that comes in tech
 * levels goes through RegisterLevels, which makes the names from a format. The sequence of calls
 * is the registration order, so moving a line changes it.
 */
#include "WpRegistry.h"

#include "AmmoTypes.h"
#include "WgParticleBeam.h"
#include "WgTeslaCoil.h"
#include "WgWeapons.h"

#include "voengine/core/types/VoTypeDatabase.h"

#include <cstdio>

namespace {

void Register(NfType* type, const char* name, void* module, const char* path)
{
    type->SetName(name);
    type->SetModulePath(path);
    type->SetModule(module);
}

void RegisterLevels(NfDatabase* database, const char* format, void* module, const char* path,
                    NfType* (*make)(NfDatabase*, int))
{
    // Levels run from 0 to 4 inclusive, so "WpMGunAmmoTech%d" gives five types, WpMGunAmmoTech0 to
    // WpMGunAmmoTech4. The format must hold a single %d, because level is the only argument passed
    // for it.
    for (int level = 0; level <= 4; ++level) {
        char name[64];
        std::snprintf(name, sizeof name, format, level);
        Register(make(database, level), name, module, path);
    }
}

} // namespace

namespace wp {

// Fourteen direct Register calls and four RegisterLevels calls of five types each make 34, the
// value of kTypeCount; adding or removing a type means changing that constant too.
void RegisterTypes(NfDatabase* database, void* module, const char* path)
{
    // Each constructor links its type into the database, which owns it.
    Register(new WgMGunType(database), "WpMGun", module, path);
    RegisterLevels(database, "WpMGunAmmoTech%d", module, path,
                   [](NfDatabase* d, int l) -> NfType* { return new MGunAmmoType(d, l, false); });
    // The ground ammo is the level 0 class with its last argument true, where the tech levels pass
    // false.
    Register(new MGunAmmoType(database, 0, true), "WpGroundMGunAmmo", module, path);
    Register(new WgRocketType(database), "WpRocket", module, path);
    RegisterLevels(database, "WpRocketAmmoTech%d", module, path,
                   [](NfDatabase* d, int l) -> NfType* { return new RocketAmmoType(d, l); });
    Register(new WgBombType(database), "WpBomb", module, path);
    RegisterLevels(database, "WpBombAmmoTech%d", module, path,
                   [](NfDatabase* d, int l) -> NfType* { return new BombAmmoType(d, l); });
    Register(new WgCannonType(database), "WpCannon", module, path);
    RegisterLevels(database, "WpCannonAmmoTech%d", module, path,
                   [](NfDatabase* d, int l) -> NfType* { return new CannonAmmoType(d, l, false); });
    Register(new CannonAmmoType(database, 0, true), "WpGroundCannonAmmo", module, path);
    Register(new WgTeslaCoilType(database), "WpTeslacoil", module, path);
    Register(new WgParticleBeamType(database), "WpParticleBeam", module, path);
    Register(new WgMissileType(database), "WpMissile", module, path);
    Register(new MissileAmmoType(database), "WpMissileAmmoTech0", module, path);
    Register(new WgParaMineType(database), "WpParaMine", module, path);
    Register(new ParaMineAmmoType(database), "WpParaMineAmmoTech0", module, path);
    Register(new WgABombType(database), "WpABomb", module, path);
    Register(new ABombAmmoType(database), "WpABombAmmoTech0", module, path);
}

} // namespace wp
