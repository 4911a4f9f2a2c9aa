#pragma once
#include "types/landforce/LandforceType.h"

#include <memory>

class EkBlueprint;
class GtTextureGroup;

// The muzzle flames a turreted unit's type loads after its own resources:
// the blueprint "muzzleflame_1" of the effect scene, shared by every unit
// of the type.
class GuMuzzleFlames {
public:
    static constexpr const char* kScene = "Graphics\\Effects\\Objects\\Muzzleflames\\Muzzleflames.ekf";
    static constexpr const char* kTextures = "Graphics\\Effects\\textures";
    static constexpr const char* kBlueprint = "muzzleflame_1";

    // Loads the scene into the type's world; false when it cannot be
    // loaded. A scene without the blueprint loads with no flames.
    bool Load(VoVehicleType* type);
    void Free();
    EkBlueprint* GetBlueprint() const { return m_blueprint; }

private:
    std::unique_ptr<GtTextureGroup> m_textures;
    EkBlueprint* m_blueprint = nullptr;
};

// "GuTiger" and "GuChurchill": a tank whose units are GuTank.
class GuTankType : public LandforceType {
public:
    GuTankType(NfDatabase* database, const char* name);
    ~GuTankType() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;
    EkBlueprint* GetMuzzleFlame() const { return m_flames.GetBlueprint(); }

protected:
    GuMuzzleFlames m_flames;
};

// "GuM20AA": the self-propelled anti-aircraft gun (the tank's loading).
class GuM20AAType : public GuTankType {
public:
    using GuTankType::GuTankType;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
};

// A unit that never moves; it serves as a base of the emplacement and has
// no type name of its own.
class GuStaticUnitType : public LandforceType {
public:
    enum AimAt : unsigned char { kAimAtPosition = 0, kAimAtBoxCentre = 1 };
    GuStaticUnitType(NfDatabase* database, const char* name, AimAt aim);
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    AimAt GetAimAt() const { return m_aimAt; }

private:
    AimAt m_aimAt;
};

// "GuGunEmplacement": a static gun without engine sound.
class GuGunEmplacementType : public GuStaticUnitType {
public:
    GuGunEmplacementType(NfDatabase* database, const char* name);
    ~GuGunEmplacementType() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;
    bool Load() override;
    void Free() override;
    EkBlueprint* GetMuzzleFlame() const { return m_flames.GetBlueprint(); }

private:
    GuMuzzleFlames m_flames;
};

// The four types of the plug-in, in the order it registers them.
enum class GuTypeKind { kTank, kAntiAircraft, kEmplacement };
struct GuTypeEntry {
    const char* name;
    GuTypeKind kind;
};
constexpr GuTypeEntry kGuTypes[] = {
    {"GuTiger", GuTypeKind::kTank},
    {"GuChurchill", GuTypeKind::kTank},
    {"GuM20AA", GuTypeKind::kAntiAircraft},
    {"GuGunEmplacement", GuTypeKind::kEmplacement},
};
constexpr int kGuTypeCount = int(sizeof kGuTypes / sizeof kGuTypes[0]);

// A type of that entry (null when it cannot be allocated).
LandforceType* MakeGuType(NfDatabase* database, const GuTypeEntry& entry);
