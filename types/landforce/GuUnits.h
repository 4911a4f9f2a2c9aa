#pragma once
#include "types/landforce/GuUnitTypes.h"
#include "types/landforce/LandforceVehicle.h"

class EkBlueprint;
class NfType;

// The turret a unit mounts: one cannon with id 0.
struct GuTurretSettings {
    const char* ammunition; // looked up by name among the verified types
    float interval;         // reload, seconds
    float maxRate;          // turn and pitch rate, radians a second
    float minPitch, maxPitch, minYaw, maxYaw;
    float vibration;        // 0: not set
};

constexpr float kFullTurn = 6.2831855f;
constexpr GuTurretSettings kTankTurret = {"WpGroundCannonAmmo", 2.0f,       2.0f,     -0.6283185f,
                                          0.0f,                 -kFullTurn, kFullTurn, 1.0f};
constexpr GuTurretSettings kAntiAircraftTurret = {"WpGroundMGunAmmo", 0.2f, 12.0f, -1.4137167f, 0.0f,
                                              -kFullTurn, kFullTurn, 1.0f};
constexpr GuTurretSettings kEmplacementTurret = {"WpCannonAmmoTech3", 0.5f, 3.0f, -1.5707964f, 0.0f,
                                             -kFullTurn, kFullTurn, 0.0f};

// Mounts the turret on the unit (which owns it); an ammunition type that is
// not found leaves the turret firing nothing.
void GuMountTurret(VoVehicle* unit, EkBlueprint* flash, const GuTurretSettings& settings);

// A tank ("GuTiger", "GuChurchill"): drives, and its AI aims the turret.
class GuTank : public LandforceVehicle {
public:
    GuTank(GuTankType* type, NfUIDHeap* heap, NfMain* main);
    void Initialize() override;
    VoAI* CreateAI(VoVehicle* vehicle) override;

protected:
    GuTankType* m_tankType;
    const GuTurretSettings& m_turret;
    GuTank(GuTankType* type, NfUIDHeap* heap, NfMain* main, const GuTurretSettings& turret);
};

// The anti-aircraft gun: a tank with a fast gun that elevates steeply.
class GuM20AA : public GuTank {
public:
    GuM20AA(GuM20AAType* type, NfUIDHeap* heap, NfMain* main);
};

// A unit that stays where it was placed: the framework never runs its
// physics and reports its speed as zero. Others aim at its box centre when
// its type says so.
class GuStaticUnit : public LandforceVehicle {
public:
    GuStaticUnit(GuStaticUnitType* type, NfUIDHeap* heap, NfMain* main);
    EkCoord3d GetTargetPos() override;
    void RefreshVehicle(float) override {}
    GuStaticUnitType::AimAt GetAimAt() const { return m_aimAt; }

private:
    GuStaticUnitType::AimAt m_aimAt;
};

// "GuGunEmplacement": a static gun whose AI asks for attack tasks.
class GuGunEmplacement : public GuStaticUnit {
public:
    GuGunEmplacement(GuGunEmplacementType* type, NfUIDHeap* heap, NfMain* main);
    void Initialize() override;
    VoAI* CreateAI(VoVehicle* vehicle) override;

private:
    GuGunEmplacementType* m_gunType;
};
