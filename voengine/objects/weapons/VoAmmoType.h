#pragma once
#include "voengine/objects/weapons/NfProjectileType.h"

class EkBlueprint;
class EkWorld;
class GtTextureGroup;

// Type of one ammunition kind at one tech level (a weapon type names them
// "<prefix>AmmoTech<level>"). The weapon plug-in derives it: its Load makes
// the scene world, textures and the blueprint of one shot (also the model
// of the weapon's hanging ammunition) and sets the loaded flag.
class VoAmmoType : public NfProjectileType {
public:
    ~VoAmmoType() override;

    virtual bool IsLoaded() { return m_loaded; }

    EkBlueprint* GetBlueprint() const { return m_blueprint; }
    int GetTechLevel() const { return m_techLevel; }
    float GetStrength() const { return m_strength; }
    EkWorld* GetSceneWorld() const { return m_sceneWorld; }
    GtTextureGroup* GetTextureGroup() const { return m_textures; }

    // The type as an ammunition type, or null.
    static VoAmmoType* FromType(NfType* type);

protected:
    VoAmmoType(NfDatabase* database, int techLevel);

    // Damage value of the kind; the derived classes set and read it.
    float m_strength = 0.0f;
    int m_techLevel;
    // Made by the derived Load; owned by the type.
    EkWorld* m_sceneWorld = nullptr;
    GtTextureGroup* m_textures = nullptr;
    // Belongs to the scene world.
    EkBlueprint* m_blueprint = nullptr;
    bool m_loaded = false;
};
