#pragma once
#include "voengine/core/types/NfActorType.h"

class AirCraftType;
class EkWorld;
class GtTextureGroup;
class GtTextureReference;
class LandforceType;
class NfSample;
class SeaforceType;
class VoVehicleSkin;

// The rating indexes the aircraft screens ask for (0 to 8).
using VEHICLE_STAT = int;

// Type of every controllable unit. It adds the model in its skins (one per
// sub-folder of "Graphics\Models\<type>", "textures" required and the
// default), the type's textures and shadow texture, the HUD graphics the
// plug-ins draw, the "Techlevel1" sample and the defaults each vehicle
// copies at construction.
class VoVehicleType : public NfActorType {
public:
    // The HUD textures of "Graphics\Ingame\HUD", in this order.
    enum Hud : int {
        kClock1, kClock2, kDigits, kWeapon1, kWeapon2, kArmour, kArmourMeter, kIndicator, kTechStar, kTechCross,
        kHudCount
    };
    static constexpr const char* kHudNames[kHudCount] = {"clock1",  "clock2",       "digits",    "weapon1",
                                                         "weapon2", "armour",       "armour_meter",
                                                         "indicator", "techstar",   "techcross"};
    static constexpr int kIconNameSize = 32;
    // The most icons of one kind kept (a folder can hold any number of
    // files).
    static constexpr int kMaxIcons = 64;
    struct Icon {
        char name[kIconNameSize] = {};
        GtTextureReference* texture = nullptr;
    };

    // A null name writes a red console line and names the type
    // "xDefaultTypeName".
    VoVehicleType(NfDatabase* database, const char* name);
    ~VoVehicleType() override;

    // Skins, textures, sample bank, world, shadow texture, "Techlevel1", the
    // HUD graphics; the "textures" skin's thirdperson model must exist. A
    // failed load frees everything it made, so a retry starts clean.
    bool Load() override;
    void Free() override;
    VoVehicleType* IsVehicleType() override { return this; }
    virtual float GetVehicleStat(VEHICLE_STAT) { return 0.0f; }
    virtual AirCraftType* IsAirCraftType() { return nullptr; }
    virtual LandforceType* IsLandforceType() { return nullptr; }
    virtual SeaforceType* IsSeaforceType() { return nullptr; }

    // Null name: the head of the list (the folder enumerated last);
    // otherwise the skin of that name, ignoring case.
    VoVehicleSkin* GetSkinByName(const char* name) const;
    bool IsLoaded() const { return m_loaded; }
    float GetFuelCapacity() const { return m_fuelCapacity; }
    float GetTypeValue() const { return m_typeValue; }
    float GetVehicleGrade() const { return m_vehicleGrade; }
    float GetTuning() const { return m_tuning; }
    GtTextureReference* GetHud(Hud which) const { return m_hud[which]; }
    GtTextureReference* GetShadowTexture() const { return m_shadow; }
    NfSample* GetTechLevelSample() const { return m_techSample; }
    EkWorld* GetWorld() const { return m_world; }
    int GetWeaponIconCount() const { return m_weaponIconCount; }
    const Icon* GetWeaponIcon(int i) const { return i >= 0 && i < m_weaponIconCount ? &m_weaponIcons[i] : nullptr; }
    int GetAircraftIconCount() const { return m_aircraftIconCount; }
    const Icon* GetAircraftIcon(int i) const
    {
        return i >= 0 && i < m_aircraftIconCount ? &m_aircraftIcons[i] : nullptr;
    }

protected:
    void LoadHUDGraphics(GtTextureGroup* group);

    float m_fuelCapacity = 100.0f;
    float m_tuning = 0.5f;
    float m_typeValue = 0.0f;
    float m_vehicleGrade = 0.0f;

private:
    // Icons of the files matching pattern; names skip `skip` characters.
    int LoadIcons(GtTextureGroup* group, const char* pattern, int skip, Icon* icons);

    GtTextureReference* m_hud[kHudCount] = {};
    int m_weaponIconCount = 0;
    Icon m_weaponIcons[kMaxIcons];
    int m_aircraftIconCount = 0;
    Icon m_aircraftIcons[kMaxIcons];
    EkWorld* m_world = nullptr;
    GtTextureGroup* m_textures = nullptr;
    GtTextureReference* m_shadow = nullptr;
    VoVehicleSkin* m_skins = nullptr;
    NfSample* m_techSample = nullptr;
    bool m_loaded = false;
};
