// The plug-in's entry: the 34 types in the database's order, the module's
// live-type count, and the ammunition found from each weapon's ammo name.
#include "ProjectilesTestKit.h"

#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"

#include <cstring>
#include <dlfcn.h>

using wptest2::Rig;

namespace {

// The position in this array is the creation order, and the order test reads one entry for each of
// wp::kTypeCount types. A type added to the plug-in needs its name here at the same place.
const char* const kOrder[] = {
    "WpMGun",          "WpMGunAmmoTech0",    "WpMGunAmmoTech1",     "WpMGunAmmoTech2",     "WpMGunAmmoTech3",
    "WpMGunAmmoTech4", "WpGroundMGunAmmo",   "WpRocket",            "WpRocketAmmoTech0",   "WpRocketAmmoTech1",
    "WpRocketAmmoTech2", "WpRocketAmmoTech3", "WpRocketAmmoTech4",  "WpBomb",              "WpBombAmmoTech0",
    "WpBombAmmoTech1", "WpBombAmmoTech2",    "WpBombAmmoTech3",     "WpBombAmmoTech4",     "WpCannon",
    "WpCannonAmmoTech0", "WpCannonAmmoTech1", "WpCannonAmmoTech2",  "WpCannonAmmoTech3",   "WpCannonAmmoTech4",
    "WpGroundCannonAmmo", "WpTeslacoil",     "WpParticleBeam",      "WpMissile",           "WpMissileAmmoTech0",
    "WpParaMine",      "WpParaMineAmmoTech0", "WpABomb",            "WpABombAmmoTech0",
};

// Walks the whole database, where a null argument asks for the first type and a null result ends
// the walk, and keeps the types whose module path is the plug-in's. That path is compared exactly,
// with backslashes, although the file on disk is reached with forward slashes.
std::vector<std::string> PluginTypes(NfDatabase* database)
{
    std::vector<std::string> names;
    for (NfType* t = database->GetNextType(nullptr); t; t = database->GetNextType(t))
        if (!strcmp(t->GetModulePath(), "game\\types\\Projectiles.type"))
            names.insert(names.begin(), t->GetName());
    // The database lists its types newest first: this is creation order.
    return names;
}

} // namespace

TEST(ProjectilesEntry, RegistersThirtyFourTypesInOrder)
{
    Rig rig;
    const std::vector<std::string> names = PluginTypes(rig.database);
    // Fatal, because the loop below uses the size of names to index kOrder.
    ASSERT_EQ(names.size(), size_t(wp::kTypeCount));
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], kOrder[i]) << i;
}

TEST(ProjectilesEntry, AmmoNamesFindTheirLevelsWithoutCase)
{
    Rig rig;
    struct Case {
        const char* weapon;
        const char* level0; // null: no ammunition type
    } const cases[] = {
        {"WpMGun", "WpMGunAmmoTech0"},   {"WpRocket", "WpRocketAmmoTech0"},
        {"WpBomb", "WpBombAmmoTech0"},   {"WpCannon", "WpCannonAmmoTech0"},
        {"WpMissile", "WpMissileAmmoTech0"}, {"WpParaMine", "WpParaMineAmmoTech0"},
        {"WpABomb", "WpABombAmmoTech0"}, {"WpParticleBeam", nullptr},
        {"WpTeslacoil", nullptr},
    };
    for (const Case& c : cases) {
        VoWeaponType* type = VoWeaponType::FromType(rig.database->GetType(c.weapon, true));
        ASSERT_NE(type, nullptr) << c.weapon;
        // Level 0 is asked for; the two beam weapons have no ammunition type at all, though they
        // still count rounds.
        NfType* ammo = type->GetAmmoType(0);
        if (c.level0) {
            ASSERT_NE(ammo, nullptr) << c.weapon;
            EXPECT_STREQ(ammo->GetName(), c.level0);
        } else {
            EXPECT_EQ(ammo, nullptr) << c.weapon;
        }
    }
    // The aircraft mount the machine gun by another spelling.
    EXPECT_NE(rig.database->GetType("WpMgun", true), nullptr);
}

TEST(ProjectilesEntry, OnlyTheLastTypeIsTheLastOfTheModule)
{
    Rig rig;
    // The pointers are gathered before anything is released, because the walk steps from one live
    // type to the next.
    std::vector<NfType*> ours;
    for (NfType* t = rig.database->GetNextType(nullptr); t; t = rig.database->GetNextType(t))
        if (!strcmp(t->GetModulePath(), "game\\types\\Projectiles.type"))
            ours.push_back(t);
    ASSERT_EQ(ours.size(), size_t(wp::kTypeCount));
    EXPECT_EQ(wp::Counted::Live(), wp::kTypeCount);
    // Stops one short of the end, as the last type is checked on its own. Writing i + 1 on the
    // left avoids size() - 1, which would wrap for an empty list.
    for (size_t i = 0; i + 1 < ours.size(); ++i) {
        EXPECT_FALSE(ours[i]->IsLastTypeOfModule()) << ours[i]->GetName();
        ours[i]->Release();
    }
    // The answer depends on how many types are still alive: this one says true only now that the
    // other 33 are released.
    EXPECT_TRUE(ours.back()->IsLastTypeOfModule());
    ours.back()->Release();
    EXPECT_EQ(wp::Counted::Live(), 0);
}

TEST(ProjectilesModule, TheBuiltModuleExportsItsEntryAndRegistersThirtyFour)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string installed = "game/types/Projectiles.type";
    const std::string bytes = ScratchDir::Read(std::string(VO_DATA_DIR) + "/" + installed);
    ASSERT_FALSE(bytes.empty()) << "the plug-in is built into the data root";
    // The module is copied to the same relative path in the scratch directory, so the database
    // loads the copy and not the file in the data root.
    ASSERT_TRUE(ScratchDir::Write(installed, bytes));
    coretest::TestMain main;
    NfDatabase* database = main.MakeDatabase();
    main.MakeEngine();
    main.HostLocalGame();
    ASSERT_TRUE(database->AddTypes(nullptr));
    // RTLD_NOLOAD gives a handle only if the file is already loaded, so a non-null result proves
    // that AddTypes loaded this copy. It also adds a reference, which the dlclose below gives
    // back.
    void* module = dlopen((dir.Path() + "/" + installed).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    const int* version = static_cast<const int*>(dlsym(module, "nfVersion"));
    ASSERT_NE(version, nullptr);
    // The pointer leads into the module's own data, so it is read while the handle is held.
    EXPECT_EQ(*version, 101);
    dlclose(module);
    int count = 0;
    for (NfType* t = database->GetNextType(nullptr); t; t = database->GetNextType(t))
        count += !strcmp(t->GetModulePath(), "game\\types\\Projectiles.type") ? 1 : 0;
    EXPECT_EQ(count, wp::kTypeCount);
}
