#pragma once

class EkBlueprint;
class EkRoot;
class EkWorld;
class GtTextureBank;
class GtTextureGroup;

// One paint scheme of a vehicle type: a folder of textures below the
// type's model folder and the model's three blueprints ("thirdperson",
// "damaged", "destroyed") loaded with those textures into a world of the
// skin's own. A skin whose scene does not load keeps no blueprints.
class VoVehicleSkin {
public:
    static constexpr int kNameSize = 32;

    // Loads "Graphics\Models\<type>\<type>.ekf" with the textures of
    // "Graphics\Models\<type>\<skin>". The name is cut to 31 characters.
    VoVehicleSkin(const char* skinName, const char* typeName, EkRoot* root, GtTextureBank* bank);
    ~VoVehicleSkin();
    VoVehicleSkin(const VoVehicleSkin&) = delete;
    VoVehicleSkin& operator=(const VoVehicleSkin&) = delete;

    const char* GetName() const { return m_name; }
    EkBlueprint* GetThirdPerson() const { return m_thirdPerson; }
    EkBlueprint* GetDamaged() const { return m_damaged; }
    EkBlueprint* GetDestroyed() const { return m_destroyed; }
    VoVehicleSkin* GetNext() const { return m_next; }

private:
    friend class VoVehicleType;

    char m_name[kNameSize] = {};
    GtTextureGroup* m_textures = nullptr;
    EkBlueprint* m_thirdPerson = nullptr;
    EkBlueprint* m_damaged = nullptr;
    EkBlueprint* m_destroyed = nullptr;
    EkWorld* m_world = nullptr;
    VoVehicleSkin* m_next = nullptr;
};
