#pragma once

class EkBlueprint;
class EkWorld;
class GtTextureGroup;

// One paint scheme of a vehicle type: a folder of textures below the type's
// model folder, and the type's three model templates instanced with them.
class VoVehicleSkin {
public:
    static constexpr int kMaxName = 31;

    // Loads "Graphics\Models\<type>\<type>.ekf" with the textures of
    // "Graphics\Models\<type>\<skin>"; templates the scene lacks stay null.
    VoVehicleSkin(const char* skinName, const char* typeName);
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

    char m_name[kMaxName + 1] = {};
    GtTextureGroup* m_textures = nullptr;
    EkBlueprint* m_thirdPerson = nullptr;
    EkBlueprint* m_damaged = nullptr;
    EkBlueprint* m_destroyed = nullptr;
    EkWorld* m_world = nullptr;
    VoVehicleSkin* m_next = nullptr;
};
