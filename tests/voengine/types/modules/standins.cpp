// A type plug-in of stand-ins for the game objects that later plug-ins
// bring: an aircraft, a ground unit with a gun, a machine gun of three tech
// levels, a computer pilot, a movable interactive object, and the effect
// and pickup types a dying vehicle makes, which only record what they are
// told.
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/ai/VoAI.h"
#include "voengine/objects/scenery/VoInteractive.h"
#include "voengine/objects/scenery/VoInteractiveType.h"
#include "voengine/objects/vehicles/VoCannon.h"
#include "voengine/objects/vehicles/VoVehicleType.h"
#include "voengine/objects/weapons/VoWeapon.h"
#include "voengine/objects/weapons/VoWeaponType.h"

#include <vector>

// Supplies simple vehicles, a weapon, a crate and event recorders under the names other code asks
// the database for. typeCreate makes the type objects, and each type's CreateInstance then makes
// the matching object on request. The types share one counter, g_liveTypes, raised and lowered
// through their Counted base, and they answer from it whether they are the module's last. The
// aircraft gets its motion from its throttle, which its Pilot sets, and the tank looks up its
// cannon's ammunition by name.
#define VO_EXPORT __attribute__((visibility("default")))

namespace standins {
namespace {

int g_liveTypes = 0;

// Counts the module's living types whatever their base.
struct Counted {
    // As a base class this covers each type that derives from it without code in that type; a type
    // added without it would be missing from the count and upset IsLastTypeOfModule.
    Counted() { ++g_liveTypes; }
    ~Counted() { --g_liveTypes; }
};

// Flies straight along its nose at its throttle; the pilot holds the
// throttle at half.
class Pilot : public VoAI {
public:
    Pilot(NfMain* main, VoVehicle* vehicle) : VoAI(main, vehicle) { m_controls.SetRange(AICONTROL_THRUST, 0, 255); }
    void Think(float) override { m_controls.SetValue(AICONTROL_THRUST, 0.0f); }
    void DoTask(VoAItask*) override {}
    // Since DoTask does nothing, a task given to this pilot never reports completion.
    bool TaskCompleted(VoAItask*) override { return false; }
};

class Aircraft : public VoVehicle {
public:
    Aircraft(NfUIDHeap* heap, NfMain* main, VoVehicleType* type) : VoVehicle(heap, main, type)
    {
        m_body.mass = 1.0;
        m_boxExtents = EkCoord3d(0.2f, 0.05f, 0.2f);
        m_boxPending = false;
    }
    bool IsAirCraft() override { return true; }
    void RefreshPhysics(float) override
    {
        // Speed follows the throttle along the nose.
        const EkMatrixRot r = GetMatrix();
        // Momentum is velocity times mass, so the speed is twice the throttle: at 0.5 the aircraft
        // moves at 1 unit a second. It is overwritten on each call, so earlier pushes do not build
        // up.
        m_body.momentum = r.row2 * (m_throttle * 2.0f * float(m_body.mass));
        // Runs after the momentum is written, so that what it works out uses the new value.
        m_body.CalcAuxiliary();
    }
    VoAI* CreateAI(VoVehicle* vehicle) override { return new Pilot(m_main, vehicle); }
};

class Tank : public VoVehicle {
public:
    Tank(NfUIDHeap* heap, NfMain* main, VoVehicleType* type) : VoVehicle(heap, main, type) { m_body.mass = 4.0; }
    bool IsLandforce() override { return true; }
    void Initialize() override
    {
        VoVehicle::Initialize();
        NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
        // typeCreate registers a RecorderType under this name, so the cannon's rounds are
        // recorders too. Without a database the cannon is made with a null ammunition type.
        NfType* ammo = database ? database->GetType("WpMgunAmmoTech0", true) : nullptr;
        new VoCannon(this, nullptr, true, 0, ammo, 0.51f, 1.0f); // the vehicle owns its cannons
    }
};

template <class Unit> class UnitType : public VoVehicleType, Counted {
public:
    UnitType(NfDatabase* database, const char* name, void* module, const char* path, bool ground)
        : VoVehicleType(database, name), m_ground(ground)
    {
        SetModulePath(path);
        SetModule(module);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        // Load below returns true, so a unit is made even when the base class fails to load a
        // model.
        return Load() ? new Unit(heap, main, this) : nullptr;
    }
    // Without model files of their own the stand-ins fly without a model.
    bool Load() override
    {
        VoVehicleType::Load();
        return true;
    }
    // The type being asked is still in the count, so 1 means that no other type of the module is
    // left.
    bool IsLastTypeOfModule() override { return g_liveTypes == 1; }
    LandforceType* IsLandforceType() override
    {
        return m_ground ? reinterpret_cast<LandforceType*>(this) : nullptr;
    }

private:
    bool m_ground;
};

class Mgun : public VoWeapon {
public:
    Mgun(NfUIDHeap* heap, NfMain* main, VoWeaponType* type) : VoWeapon(heap, main, type) {}
    void Refresh(int64_t elapsed) override { VoWeapon::Refresh(elapsed); }
    int GetPickupAmmo() override { return 50; }
    int GetMaxAmmo() override { return 200; }
    int GetNbTechLevels() override { return 3; }
};

class MgunType : public VoWeaponType, Counted {
public:
    MgunType(NfDatabase* database, void* module, const char* path) : VoWeaponType(database)
    {
        SetName("WpMgun");
        SetModulePath(path);
        SetModule(module);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Mgun(heap, main, this); }
    bool IsLastTypeOfModule() override { return g_liveTypes == 1; }
    const char* GetAmmoName() override { return "WpMgun"; }
    const char* GetMountName() override { return "mgun"; }
};

class Crate : public VoInteractive {
public:
    Crate(NfUIDHeap* heap, NfMain* main, VoInteractiveType* type) : VoInteractive(heap, main, type) {}
    bool CanLockTarget() override { return true; }
};

class CrateType : public VoInteractiveType, Counted {
public:
    CrateType(NfDatabase* database, void* module, const char* path) : VoInteractiveType(database, "IaCrate")
    {
        m_ownModel = true;
        SetModulePath(path);
        SetModule(module);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        // Load is not overridden here, unlike in UnitType: if the base class cannot load, no crate
        // is made.
        return Load() ? new Crate(heap, main, this) : nullptr;
    }
    bool IsLastTypeOfModule() override { return g_liveTypes == 1; }
};

// Effects and pickups that keep the codes they were sent.
class Recorder : public NfTypeInstance {
public:
    Recorder(NfUIDHeap* heap, NfMain* main, NfType* type) : NfTypeInstance(heap, main, type) {}
    void Refresh(int64_t) override {}
    void ProcessEvent(NfEvent* event) override
    {
        // Stored before the base class handles the event, so the list keeps the order of arrival,
        // repeats included; nothing here clears it.
        codes.push_back(event->GetType());
        NfTypeInstance::ProcessEvent(event);
    }
    std::vector<uint32_t> codes;
};

class RecorderType : public NfType, Counted {
public:
    RecorderType(NfDatabase* database, const char* name, void* module, const char* path) : NfType(database)
    {
        SetName(name);
        SetModulePath(path);
        SetModule(module);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Recorder(heap, main, this); }
    // A recorder has no resources, so loading succeeds at once and Free has nothing to release.
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return g_liveTypes == 1; }
};

} // namespace
} // namespace standins

extern "C" {
VO_EXPORT int nfVersion = 101;
// Exports the counter's address, so a reader sees the current count through it and not a copy from
// load time.
VO_EXPORT int* liveTypes = &standins::g_liveTypes;

VO_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    using namespace standins;
    // Two units, the gun, the crate and the eight recorders below make twelve live types after a
    // fresh load.
    new UnitType<Aircraft>(database, "AcStandIn", module, path, false);
    new UnitType<Tank>(database, "GuStandIn", module, path, true);
    new MgunType(database, module, path);
    new CrateType(database, module, path);
    for (const char* name : {"WpMgunAmmoTech0", "FxExplosionAnim", "FxUwExplosionAnim", "FxWaterSplash", "PuRepairs",
                             "PuFuel", "PuStar", "PuCross"})
        new RecorderType(database, name, module, path);
    return true;
}
}
