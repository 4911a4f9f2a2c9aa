/*
 * Releases what an ammunition type's shots share, and narrows a general type pointer to this
 * class.
 */
#include "voengine/objects/weapons/VoAmmoType.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkWorld.h"

VoAmmoType::VoAmmoType(NfDatabase* database, int techLevel) : NfProjectileType(database), m_techLevel(techLevel) {}

VoAmmoType::~VoAmmoType()
{
    // The blueprint lives in the scene world.
    m_blueprint = nullptr;
    delete m_sceneWorld;
    delete m_textures;
}

VoAmmoType* VoAmmoType::FromType(NfType* type)
{
    // The virtual question comes first, so null and types other than projectiles never reach the
    // cast.
    return type && type->IsProjectileType() ? dynamic_cast<VoAmmoType*>(type) : nullptr;
}
