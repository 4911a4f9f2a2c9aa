/*
 * Assembles the ground units from their types: construction picks the turret settings, Initialize
 * sets up the vehicle and then mounts the cannon, and CreateAI supplies the pilot that works it.
 * Both pilots look up the vehicle's first cannon once, in their constructors, so the turret has to
 * be mounted before the AI is created.
 */
#include "types/landforce/GuUnits.h"

#include "types/landforce/GuGunEmplacementAI.h"
#include "types/landforce/GuTankAI.h"

#include "voengine/core/root/VoRoot.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/vehicles/VoVehicles.h"

void GuMountTurret(VoVehicle* unit, EkBlueprint* flash, const GuTurretSettings& settings)
{
    NfMain* main = unit->GetMain();
    NfDatabase* database = main ? main->GetDatabase() : nullptr;
    NfType* ammo = database ? database->GetType(settings.ammunition, true) : nullptr;
    const bool local = unit->IsOwnedHere();
    // The vehicle's cannon list owns it.
    VoCannon* cannon = new VoCannon(unit, flash, local, 0, ammo, settings.interval, settings.maxRate);
    // Limits are in radians, with elevation negative: the tank's -0.6283185 is 36 degrees up, the
    // anti-aircraft gun's -1.4137167 is 81.
    cannon->Restrict(settings.minPitch, settings.maxPitch, settings.minYaw, settings.maxYaw);
    // Zero leaves the cannon's own setting untouched, as for the emplacement.
    if (settings.vibration != 0.0f)
        cannon->SetVibrations(settings.vibration);
}

GuTank::GuTank(GuTankType* type, NfUIDHeap* heap, NfMain* main) : GuTank(type, heap, main, kTankTurret) {}

// The settings are held by reference, so they must outlive the unit; the constants in the header
// do.
GuTank::GuTank(GuTankType* type, NfUIDHeap* heap, NfMain* main, const GuTurretSettings& turret)
    : LandforceVehicle(type, heap, main), m_tankType(type), m_turret(turret)
{
    // A driving unit meets the same walls tick after tick: they are
    // collected once around and ahead of it and kept while it stays among
    // them.
    SetSweptCache(true);
}

void GuTank::Initialize()
{
    LandforceVehicle::Initialize();
    GuMountTurret(this, m_tankType ? m_tankType->GetMuzzleFlame() : nullptr, m_turret);
}

// Serves the anti-aircraft gun too, which differs from the tank here only in its turret settings.
VoAI* GuTank::CreateAI(VoVehicle* vehicle) { return new GuTankAI(m_main, vehicle); }

GuM20AA::GuM20AA(GuM20AAType* type, NfUIDHeap* heap, NfMain* main) : GuTank(type, heap, main, kAntiAircraftTurret) {}

// A null type falls back to aiming at the position.
GuStaticUnit::GuStaticUnit(GuStaticUnitType* type, NfUIDHeap* heap, NfMain* main)
    : LandforceVehicle(type, heap, main), m_aimAt(type ? type->GetAimAt() : GuStaticUnitType::kAimAtPosition)
{
    m_static = true;
}

EkCoord3d GuStaticUnit::GetTargetPos()
{
    // The offset in world axes, not turned with the unit.
    if (m_aimAt == GuStaticUnitType::kAimAtBoxCentre)
        return GetPos() + m_boxCentre;
    return GetPos();
}

GuGunEmplacement::GuGunEmplacement(GuGunEmplacementType* type, NfUIDHeap* heap, NfMain* main)
    : GuStaticUnit(type, heap, main), m_gunType(type)
{
}

void GuGunEmplacement::Initialize()
{
    // The vehicle is set up before the turret is mounted on it, in the same order as for the tank.
    LandforceVehicle::Initialize();
    GuMountTurret(this, m_gunType ? m_gunType->GetMuzzleFlame() : nullptr, kEmplacementTurret);
}

VoAI* GuGunEmplacement::CreateAI(VoVehicle* vehicle) { return new GuGunEmplacementAI(m_main, vehicle); }
