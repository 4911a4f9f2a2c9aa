#pragma once
#include "voengine/core/types/NfType.h"

class GtTextureGroup;
class GtTextureReference;

// Type of a weapon kind. It names its ammunition types per tech level
// ("<GetAmmoName()>AmmoTech<level>", levels above 4 read as 4, below 0 as
// 0), loads them
// with itself and owns a texture group for its HUD graphics. The weapon
// plug-in derives the concrete types; the vehicle mounts their instances
// (VoVehicle::AddWeapon) at the model nodes named by GetMountName.
class VoWeaponType : public NfType {
public:
    // The highest ammunition level a weapon kind has.
    static constexpr int kMaxAmmoLevel = 4;

    ~VoWeaponType() override;

    // Loads the ammunition types of levels 0 to 9 up to the first missing
    // one, makes the texture group; true (also without a group).
    bool Load() override;
    void Free() override;

    virtual bool IsLoaded() { return m_loaded; }
    // The ammunition type of that tech level, or null.
    virtual NfType* GetAmmoType(int level);
    // The ammunition name prefix (e.g. "WpRocket").
    virtual const char* GetAmmoName() = 0;
    // The prefix of the mount nodes on vehicle models ("%s0", "%s_left0",
    // "%s_right0").
    virtual const char* GetMountName() = 0;

    // The type as a weapon type, or null: the database may hold any type
    // under a "Wp..." name, and only a weapon type may be mounted.
    static VoWeaponType* FromType(NfType* type);

    GtTextureGroup* GetTextureGroup() const { return m_textures; }
    GtTextureReference* GetCrosshair() const { return m_crosshair; }

protected:
    explicit VoWeaponType(NfDatabase* database);

    bool m_loaded = false;
    GtTextureGroup* m_textures = nullptr;
    // Filled by the derived type's Load; its weapons draw it as crosshair.
    GtTextureReference* m_crosshair = nullptr;
};
