/*
 * Holds the fixed record of each weapon family and the shared path from a type to a finished
 * weapon. CreateInstance loads the type when needed and then leaves the building to the family's
 * MakeWeapon. Load runs the base, the crosshair and LoadOwn in that order and sets m_typeLoaded
 * after all of them, so a failure part way leaves the type unloaded and CreateInstance frees it.
 */
#include "WgWeaponType.h"

#include "WgWeapons.h"

#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/root/VoRoot.h"

#include <new>

namespace wgfamily {
//                              ammo              mount      crosshair  lv pick max  hang  keep   lock   all
const WgConstants kMGun{"WpMgun", "mgun", "MGsight", 5, 250, 500, false, false, true, false};
const WgConstants kRocket{"WpRocket", "rocket", "ROsight", 5, 30, 120, true, false, true, false};
const WgConstants kBomb{"WpBomb", "bomb", "BOsight", 5, 20, 50, true, false, false, false};
const WgConstants kCannon{"WpCannon", "cannon", "ROsight", 5, 25, 100, false, false, false, false};
const WgConstants kMissile{"WpMissile", "special", "ROsight", 1, 10, 25, true, true, true, false};
// With a null crosshair, Load skips the texture step. All mounts fire together, so three slots
// with two rounds left give two shots.
const WgConstants kParaMine{"WpParaMine", "special", nullptr, 1, 20, 40, true, true, false, true};
const WgConstants kABomb{"WpABomb", "special", "BOsight", 1, 5, 10, true, true, false, true};
const WgConstants kParticleBeam{"WpParticlebeam", "special", "ROsight", 1, 50, 150, true, true, true, false};
const WgConstants kTeslaCoil{"WpTeslacoil", "special", "ROsight", 1, 50, 150, true, true, true, false};
} // namespace wgfamily

// m_constants is a reference, so the record must outlive the type; the wgfamily records have
// static storage.
WgWeaponType::WgWeaponType(NfDatabase* database, const WgConstants& constants)
    : VoWeaponType(database), m_constants(constants)
{
}

WgWeaponType::~WgWeaponType() = default;

NfTypeInstance* WgWeaponType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!Load()) {
        Free();
        return nullptr;
    }
    return MakeWeapon(heap, main);
}

bool WgWeaponType::Load()
{
    if (m_typeLoaded)
        return true;
    VoWeaponType::Load();
    if (m_textures)
        m_textures->AddSearchPath("Graphics\\Ingame\\HUD");
    if (m_constants.crosshair) {
        m_crosshair = m_textures ? m_textures->AddTexture(m_constants.crosshair, false, false) : nullptr;
        if (!m_crosshair) {
            if (NfMain* main = GetMain())
                main->Write("%s: Unable to load crosshair texture!\n", GetName());
            return false;
        }
    }
    if (!LoadOwn())
        return false;
    m_typeLoaded = true;
    return true;
}

void WgWeaponType::Free()
{
    // Clearing the mark makes the next CreateInstance load again. Free also runs after a failed
    // Load, so FreeOwn must cope with parts that were not loaded.
    m_typeLoaded = false;
    m_crosshair = nullptr;
    FreeOwn();
    VoWeaponType::Free();
}

NfTypeInstance* WgRocketType::MakeWeapon(NfUIDHeap* heap, NfMain* main)
{
    // A failed allocation gives null, which CreateInstance passes on.
    return new (std::nothrow) WgRocket(heap, main, this);
}

NfTypeInstance* WgBombType::MakeWeapon(NfUIDHeap* heap, NfMain* main)
{
    return new (std::nothrow) WgBomb(heap, main, this);
}

NfTypeInstance* WgCannonType::MakeWeapon(NfUIDHeap* heap, NfMain* main)
{
    return new (std::nothrow) WgCannon(heap, main, this);
}

NfTypeInstance* WgMissileType::MakeWeapon(NfUIDHeap* heap, NfMain* main)
{
    return new (std::nothrow) WgMissile(heap, main, this);
}

NfTypeInstance* WgParaMineType::MakeWeapon(NfUIDHeap* heap, NfMain* main)
{
    return new (std::nothrow) WgParaMine(heap, main, this);
}

NfTypeInstance* WgABombType::MakeWeapon(NfUIDHeap* heap, NfMain* main)
{
    return new (std::nothrow) WgABomb(heap, main, this);
}
