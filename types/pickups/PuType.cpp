/*
 * Turns a table row into a working pickup type: it picks the model to load and the instance class
 * to create. CreateInstance loads first and then chooses the class by the row's kind, while OnLoad
 * chooses the scene by the row's model. Constructor and destructor keep a plug-in-wide count of
 * live types, which tells when the last one is going.
 */
#include "types/pickups/PuType.h"

#include "types/pickups/PuAmmo.h"
#include "types/pickups/PuAward.h"
#include "types/pickups/PuCollectible.h"
#include "types/pickups/PuFuel.h"
#include "types/pickups/PuKey.h"
#include "types/pickups/PuRepairZone.h"
#include "types/pickups/PuRepairs.h"
#include "types/pickups/PuSpawn.h"
#include "types/pickups/PuWeaponPickup.h"
#include "voengine/core/types/VoTypeDatabase.h"

namespace {
int g_liveTypes = 0;
constexpr const char* kAmmoSample = "Ammo";
} // namespace

// The row is kept by reference, so it must outlive the type; the rows of kPuRows do, being static.
PuType::PuType(NfDatabase* database, const PuRow& row, int variant)
    : VoPickupType(database), m_row(row), m_variant(variant)
{
    SetName(row.name);
    if (row.kind == PuKind::kAmmo)
        SetSampleName(kAmmoSample);
    ++g_liveTypes;
}

PuType::~PuType()
{
    Free();
    --g_liveTypes;
}

int PuType::LiveTypeCount() { return g_liveTypes; }

// True only while a single type is left, so it has to be asked before that type's destructor
// lowers the count.
bool PuType::IsLastTypeOfModule() { return g_liveTypes == 1; }

bool PuType::Load()
{
    if (m_row.kind == PuKind::kWeapon) {
        NfDatabase* database = GetDatabase();
        NfType* weapon = database ? database->GetType(m_row.weapon, true) : nullptr;
        // A weapon type that is not found does not stop the pickup itself from loading.
        if (weapon)
            database->LoadType(weapon->GetName());
    }
    return VoPickupType::Load();
}

bool PuType::OnLoad()
{
    switch (m_row.model) {
    case PuModel::kNone:
        // An invisible type has nothing to load, which counts as success.
        return true;
    case PuModel::kAmmoScene:
        if (m_variant == kAmmoBox)
            return LoadScene("PuAmmo", "puammo", "puammo_null");
        if (m_variant == kAmmoABomb)
            return LoadScene("WpAbomb", "wpabomb", "abombnull");
        return false;
    case PuModel::kScene:
        break;
    }
    return VoPickupType::OnLoad();
}

NfTypeInstance* PuType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!Load()) {
        Free();
        return nullptr;
    }
    switch (m_row.kind) {
    case PuKind::kAmmo:
        return new PuAmmo(heap, main, this);
    case PuKind::kRepairs:
        return new PuRepairs(heap, main, this);
    case PuKind::kFuel:
        return new PuFuel(heap, main, this);
    case PuKind::kRepairZone:
        return new PuRepairZone(heap, main, this);
    case PuKind::kAward:
        return new PuAward(heap, main, this);
    case PuKind::kKey:
        return new PuKey(heap, main, this);
    case PuKind::kCollectible:
        return new PuCollectible(heap, main, this);
    case PuKind::kWeapon:
        return new PuWeaponPickup(heap, main, this);
    case PuKind::kSpawn:
        return new PuSpawn(heap, main, this);
    }
    // Reached only by a value outside the listed kinds; with no default case, a compiler can warn
    // about a kind left out.
    return nullptr;
}
