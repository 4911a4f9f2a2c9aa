/*
 * Creates the ground unit types and loads what their units share. A type loads on the first
 * request for an instance: first the vehicle resources, then the muzzle flames, which go into the
 * world the type already holds. If either part fails, no instance is made. Units borrow the flame
 * blueprint from their type, so it must stay loaded while they use it.
 */
#include "types/landforce/GuUnitTypes.h"

#include "types/landforce/GuUnits.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/root/VoRoot.h"

#include <new>

namespace {
// Textures of the effect scene are loaded while its objects are made.
constexpr int kSceneFlags = 8192;
} // namespace

bool GuMuzzleFlames::Load(VoVehicleType* type)
{
    // Drops the result of an earlier load, so a failure below leaves no old blueprint behind.
    Free();
    NfMain* main = type->GetMain();
    EkWorld* world = type->GetWorld();
    GtTextureBank* bank = main ? main->GetTextureBank() : nullptr;
    if (!world)
        return false;
    // Without a texture bank the scene still loads, with a null texture group.
    if (bank) {
        m_textures.reset(new GtTextureGroup(bank));
        // The search path must be set before the scene is loaded, since the textures are fetched
        // during that call.
        m_textures->AddSearchPath(kTextures);
    }
    EkLoadedScene* scene = world->LoadSceneEkf(kScene, m_textures.get(), kSceneFlags, nullptr);
    if (!scene) {
        if (main)
            main->Write("%s: Unable to load scene %s\n", type->GetName(), kScene);
        return false;
    }
    // May be null when the scene lacks the name; the load still counts as a success and the turret
    // is mounted without a flash.
    m_blueprint = scene->GetBlueprintByName(kBlueprint);
    // Only the scene object goes; the blueprint stays in the type's world.
    delete scene;
    return true;
}

void GuMuzzleFlames::Free()
{
    // The blueprint lives in the type's world, which the type frees.
    m_blueprint = nullptr;
    m_textures.reset();
}

GuTankType::GuTankType(NfDatabase* database, const char* name) : LandforceType(database, name) {}

// Without this call m_flames would be destroyed before the base class's destructor runs, the
// reverse of the order Free keeps. Inside a destructor the call reaches this class's Free, not one
// of a derived class.
GuTankType::~GuTankType() { Free(); }

NfTypeInstance* GuTankType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    // Null can mean a failed load as well as a failed allocation.
    if (!IsLoaded() && !Load())
        return nullptr;
    return new (std::nothrow) GuTank(this, heap, main);
}

bool GuTankType::Load()
{
    // A second call must stop here: loading the flames again would first free the blueprint that
    // existing units may use.
    if (IsLoaded())
        return true;
    if (!LandforceType::Load())
        return false;
    if (!m_flames.Load(this)) {
        // Without its flames the type does not load: no unit of it is made.
        Free();
        return false;
    }
    return true;
}

void GuTankType::Free()
{
    // The base goes first and the texture group after it, so the group outlasts the base's
    // resources.
    LandforceType::Free();
    m_flames.Free();
}

// Only the instance class differs from the tank's; Load and Free are inherited.
NfTypeInstance* GuM20AAType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!IsLoaded() && !Load())
        return nullptr;
    return new (std::nothrow) GuM20AA(this, heap, main);
}

GuStaticUnitType::GuStaticUnitType(NfDatabase* database, const char* name, AimAt aim)
    : LandforceType(database, name), m_aimAt(aim)
{
}

NfTypeInstance* GuStaticUnitType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!IsLoaded() && !Load())
        return nullptr;
    return new (std::nothrow) GuStaticUnit(this, heap, main);
}

GuGunEmplacementType::GuGunEmplacementType(NfDatabase* database, const char* name)
    : GuStaticUnitType(database, name, kAimAtBoxCentre)
{
}

GuGunEmplacementType::~GuGunEmplacementType() { Free(); }

NfTypeInstance* GuGunEmplacementType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!IsLoaded() && !Load())
        return nullptr;
    return new (std::nothrow) GuGunEmplacement(this, heap, main);
}

bool GuGunEmplacementType::Load()
{
    if (IsLoaded())
        return true;
    // An emplacement has no engine: the framework's vehicle resources only.
    if (!LoadBase(false))
        return false;
    if (!m_flames.Load(this)) {
        Free();
        return false;
    }
    return true;
}

void GuGunEmplacementType::Free()
{
    // Skips no step of its own base, as GuStaticUnitType adds nothing to free.
    LandforceType::Free();
    m_flames.Free();
}

LandforceType* MakeGuType(NfDatabase* database, const GuTypeEntry& entry)
{
    // GuTiger and GuChurchill share one class and differ only in name. A value outside the listed
    // kinds gives null, the same result as a failed allocation.
    switch (entry.kind) {
    case GuTypeKind::kTank:
        return new (std::nothrow) GuTankType(database, entry.name);
    case GuTypeKind::kAntiAircraft:
        return new (std::nothrow) GuM20AAType(database, entry.name);
    case GuTypeKind::kEmplacement:
        return new (std::nothrow) GuGunEmplacementType(database, entry.name);
    }
    return nullptr;
}
