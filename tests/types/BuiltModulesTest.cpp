// Every type plug-in and mode module the build puts into the data root, as
// the framework loads it from a data root of the test's own: its exports
// (and nothing of its own code beside them), the types it registers in
// their order and of their kind, the module going with the last of them,
// and the modes as the database lists them. One row per built module; a
// module built without a row fails.
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfMissionInfo.h"
#include "voengine/core/types/NfPlugin.h"
#include "voengine/core/types/NfType.h"
#include "voengine/objects/pickups/VoPickupType.h"
#include "voengine/objects/vehicles/VoVehicleType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every module of the game exports this version; a change of it is a change
// of the interface the installed modules were built against.
static_assert(nfmodule::kVersion == 101, "the plug-in interface version");

using KindCheck = bool (*)(NfType* type);

VoVehicleType* VehicleOf(NfType* type)
{
    NfActorType* actor = type->IsActorType();
    return actor ? actor->IsVehicleType() : nullptr;
}
bool IsAircraft(NfType* type) { return VehicleOf(type) && VehicleOf(type)->IsAirCraftType(); }
bool IsGroundUnit(NfType* type) { return VehicleOf(type) && VehicleOf(type)->IsLandforceType(); }
bool IsUnloadedGroundUnit(NfType* type) { return IsGroundUnit(type) && !VehicleOf(type)->IsLoaded(); }
bool IsPickup(NfType* type) { return dynamic_cast<VoPickupType*>(type) != nullptr; }
bool IsEffect(NfType* type) { return std::string(type->GetName()).rfind("Fx", 0) == 0; }
bool IsWeaponPart(NfType* type) { return std::string(type->GetName()).rfind("Wp", 0) == 0; }

struct TypeModuleRow {
    const char* file; // below game/types
    // The types in the order the plug-in registers them; none for a
    // plug-in that registers none.
    std::vector<std::string> types;
    KindCheck kind;           // what every one of them is
    const char* hiddenSymbol; // a symbol of the plug-in's own code that stays unseen; null: none named
};

const TypeModuleRow kTypeModules[] = {
    {"AirCraft.type", {"ZeDareziz", "AcBf109", "AcFw190", "AcHurricane"}, IsAircraft,
     "_ZN12AirCraftType13LiveTypeCountEv"},
    {"Interactive.type", {}, nullptr, nullptr},
    // Nothing of a ground unit is loaded at registration: it loads with its
    // first unit.
    {"Landforce.type", {"GuTiger", "GuChurchill", "GuM20AA", "GuGunEmplacement"}, IsUnloadedGroundUnit,
     "_ZN13LandforceType13LiveTypeCountEv"},
    {"Pickups.type",
     {"PuAmmo",    "PuRepairs", "PuFuel",    "PuRepairZone", "PuStar",     "PuStar10",       "PuCross",
      "PuCross10", "PuKeyBlue", "PuKeyGreen", "PuKeyBrown",  "PuKeyPink",  "PuKeyWhite",     "PuKeyYellow",
      "PuPaint",   "PuKit",     "PuGlue",    "PuPlans",      "PuSchem",    "PuABomb",        "PuBomb",
      "PuCannon",  "PuHMissile", "PuParamine", "PuParticlebeam", "PuRocket", "PuTeslacoil",  "PuSpawn"},
     IsPickup, "_ZN6PuType13LiveTypeCountEv"},
    {"Projectiles.type",
     {"WpMGun",      "WpMGunAmmoTech0",    "WpMGunAmmoTech1",    "WpMGunAmmoTech2",    "WpMGunAmmoTech3",
      "WpMGunAmmoTech4",  "WpGroundMGunAmmo", "WpRocket",        "WpRocketAmmoTech0",  "WpRocketAmmoTech1",
      "WpRocketAmmoTech2", "WpRocketAmmoTech3", "WpRocketAmmoTech4", "WpBomb",           "WpBombAmmoTech0",
      "WpBombAmmoTech1",  "WpBombAmmoTech2",  "WpBombAmmoTech3",  "WpBombAmmoTech4",    "WpCannon",
      "WpCannonAmmoTech0", "WpCannonAmmoTech1", "WpCannonAmmoTech2", "WpCannonAmmoTech3", "WpCannonAmmoTech4",
      "WpGroundCannonAmmo", "WpTeslacoil",   "WpParticleBeam",   "WpMissile",          "WpMissileAmmoTech0",
      "WpParaMine",       "WpParaMineAmmoTech0", "WpABomb",       "WpABombAmmoTech0"},
     IsWeaponPart, "_ZN2wp13RegisterTypesEP10NfDatabasePvPKc"},
    {"Seaforce.type", {}, nullptr, nullptr},
    {"VoFX.type",
     {"FxSmoke", "FxFire", "FxBubbleTail", "FxSmokeTail", "FxDDSmokeTail", "FxBlackSmokeTail", "FxFireTail",
      "FxDDFireTail", "FxExplosion", "FxExplosionAnim", "FxUwExplosionAnim", "FxLargeExplosion",
      "FxMultiExplosion", "FxABombExplosion", "FxRicochet", "FxDebrisBurst", "FxPersistentLight",
      "FxWaterSplash"},
     IsEffect, "_Z13FxCreateTypesP10NfDatabasePvPKc"},
};

struct ModeModuleRow {
    const char* file; // below game/modes
    const char* name; // the display name it exports
    bool multiplayer;
    // Its window entries; missionCreate every mode exports.
    bool setupServer;
    bool showInfo;
};

const ModeModuleRow kModeModules[] = {
    {"Zovuravu.mode", "Zovuravu", true, true, true},
    {"Solo.mode", "Solo", false, false, false},
};

// The names of the files in a folder of the build's data root that end so.
std::vector<std::string> BuiltFiles(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> names;
    DIR* dir = opendir((std::string(VO_DATA_DIR) + "/" + folder).c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

template <class Row, size_t N>
std::vector<std::string> RowFiles(const Row (&rows)[N])
{
    std::vector<std::string> names;
    for (const Row& row : rows)
        names.push_back(row.file);
    std::sort(names.begin(), names.end());
    return names;
}

// A data root of the test's own holding one built module, and a hosted game
// with a database to load it.
class BuiltModule {
public:
    explicit BuiltModule(const std::string& installed) : m_installed(installed)
    {
        const std::string bytes = ScratchDir::Read(std::string(VO_DATA_DIR) + "/" + installed);
        m_copied = !bytes.empty() && ScratchDir::Write(installed, bytes);
        m_main->MakeDatabase();
        m_main->MakeEngine();
        m_main->HostLocalGame();
    }
    ~BuiltModule() { m_main.reset(); }

    bool Ok() const { return m_dir.Ok() && m_copied; }
    NfDatabase* Database() const { return m_main->GetDatabase(); }
    std::string Path() const { return m_dir.Path() + "/" + m_installed; }
    bool Loaded() const
    {
        void* handle = dlopen(Path().c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return false;
        dlclose(handle);
        return true;
    }

private:
    ScratchDir m_dir;
    std::string m_installed;
    bool m_copied = false;
    std::unique_ptr<coretest::TestMain> m_main = std::make_unique<coretest::TestMain>();
};

// The module's exports seen through a handle of the test's own.
class Exports {
public:
    explicit Exports(const std::string& path) : m_handle(dlopen(path.c_str(), RTLD_NOW)) {}
    ~Exports()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    Exports(const Exports&) = delete;
    Exports& operator=(const Exports&) = delete;

    bool Ok() const { return m_handle != nullptr; }
    void* Find(const char* name) const { return dlsym(m_handle, name); }
    bool Has(const char* name) const { return Find(name) != nullptr; }
    // The exported version; 0 when there is none.
    int Version() const
    {
        const int* version = static_cast<const int*>(Find(nfmodule::kVersionExport));
        return version ? *version : 0;
    }

private:
    void* m_handle;
};

TEST(BuiltModules, EveryBuiltModuleHasARow)
{
    EXPECT_EQ(BuiltFiles("game/types", ".type"), RowFiles(kTypeModules));
    EXPECT_EQ(BuiltFiles("game/modes", ".mode"), RowFiles(kModeModules));
}

TEST(BuiltModules, TypePluginsRegisterTheirTypesAndGoWithTheLast)
{
    for (const TypeModuleRow& row : kTypeModules) {
        SCOPED_TRACE(row.file);
        const std::string installed = std::string("game/types/") + row.file;
        BuiltModule built(installed);
        ASSERT_TRUE(built.Ok()) << "the plug-in is built into the data root";
        NfDatabase* database = built.Database();
        std::vector<NfType*> before;
        for (NfType* t = database->GetNextType(nullptr); t; t = database->GetNextType(t))
            before.push_back(t);
        ASSERT_TRUE(database->AddTypes(nullptr));

        {
            Exports exports(built.Path());
            ASSERT_TRUE(exports.Ok()) << dlerror();
            EXPECT_EQ(exports.Version(), nfmodule::kVersion);
            EXPECT_TRUE(exports.Has(nfmodule::kTypeCreateExport));
            if (row.hiddenSymbol) {
                EXPECT_FALSE(exports.Has(row.hiddenSymbol)) << "nothing else is exported";
            }
        }

        // The database lists the newest first; the framework's own types
        // were there before.
        std::vector<NfType*> made;
        for (NfType* t = database->GetNextType(nullptr); t; t = database->GetNextType(t))
            if (std::find(before.begin(), before.end(), t) == before.end())
                made.insert(made.begin(), t);
        std::vector<std::string> names;
        const std::string modulePath = std::string("game\\types\\") + row.file;
        for (NfType* t : made) {
            names.push_back(t->GetName());
            EXPECT_EQ(t->GetModulePath(), modulePath) << t->GetName();
            if (row.kind) {
                EXPECT_TRUE(row.kind(t)) << t->GetName();
            }
        }
        EXPECT_EQ(names, row.types);
        if (made.empty())
            continue;

        // Each type holds the module; it goes with the last of them.
        EXPECT_TRUE(built.Loaded());
        for (size_t i = 0; i + 1 < made.size(); ++i) {
            EXPECT_FALSE(made[i]->IsLastTypeOfModule()) << names[i];
            made[i]->Release();
            EXPECT_TRUE(built.Loaded()) << names[i];
        }
        EXPECT_TRUE(made.back()->IsLastTypeOfModule());
        made.back()->Release();
        EXPECT_FALSE(built.Loaded());
    }
}

TEST(BuiltModules, ModesAreListedWithTheirNamesKindsAndEntries)
{
    for (const ModeModuleRow& row : kModeModules) {
        SCOPED_TRACE(row.file);
        const std::string installed = std::string("game/modes/") + row.file;
        BuiltModule built(installed);
        ASSERT_TRUE(built.Ok()) << "the mode is built into the data root";
        NfDatabase* database = built.Database();
        ASSERT_TRUE(database->AddMissions(nullptr));
        const std::string modeName(row.file, std::strlen(row.file) - std::strlen(".mode"));
        NfMissionInfo* info = database->GetMission(modeName.c_str());
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->GetName(), row.name);
        EXPECT_EQ(info->IsMultiplayer(), row.multiplayer);
        EXPECT_EQ(info->GetModule(), nullptr) << "listing runs none of its code";

        Exports exports(built.Path());
        ASSERT_TRUE(exports.Ok()) << dlerror();
        EXPECT_EQ(exports.Version(), nfmodule::kVersion);
        EXPECT_TRUE(exports.Has(nfmodule::kModeCreateExport));
        EXPECT_EQ(exports.Has(nfmodule::kSetupServerExport), row.setupServer);
        EXPECT_EQ(exports.Has(nfmodule::kShowInfoExport), row.showInfo);
    }
}

} // namespace
