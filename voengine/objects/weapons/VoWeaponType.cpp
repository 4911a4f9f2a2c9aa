/*
 * Finds a weapon kind's ammunition types by building their names from prefix and level, and owns
 * the texture group that Load makes and either Free or the destructor deletes.
 */
#include "voengine/objects/weapons/VoWeaponType.h"

#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfMain.h"

#include <cstdio>

VoWeaponType::VoWeaponType(NfDatabase* database) : NfType(database) {}

VoWeaponType::~VoWeaponType() { delete m_textures; }

VoWeaponType* VoWeaponType::FromType(NfType* type) { return dynamic_cast<VoWeaponType*>(type); }

NfType* VoWeaponType::GetAmmoType(int level)
{
    NfDatabase* database = GetDatabase();
    if (!database)
        return nullptr;
    // Five ammunition levels at most, and none below the first.
    const int kept = level > kMaxAmmoLevel ? kMaxAmmoLevel : (level < 0 ? 0 : level);
    char name[160];
    // With the prefix "WpRocket", level 7 is kept as 4 and gives "WpRocketAmmoTech4"; a name over
    // 159 characters is cut.
    std::snprintf(name, sizeof name, "%sAmmoTech%d", GetAmmoName(), kept);
    return database->GetType(name, true);
}

bool VoWeaponType::Load()
{
    if (m_loaded)
        return true;
    NfDatabase* database = GetDatabase();
    for (int level = 0; level < 10 && database; ++level) {
        NfType* ammo = GetAmmoType(level);
        if (!ammo)
            break;
        database->LoadType(ammo->GetName());
    }
    NfMain* main = GetMain();
    if (!m_textures && main && main->GetTextureBank())
        m_textures = new GtTextureGroup(main->GetTextureBank());
    m_loaded = true;
    return true;
}

void VoWeaponType::Free()
{
    // Clearing the flag lets a later Load run in full, and the null group pointer lets it build a
    // new group.
    m_loaded = false;
    delete m_textures;
    m_textures = nullptr;
    m_crosshair = nullptr;
}
