// The built plug-in as the type database loads it from a data root: its two
// exports, the 28 types in the order it makes them, and its unloading with
// the last.
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfType.h"
#include "voengine/objects/pickups/VoPickupType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kInstalled = "game/types/Pickups.type";

// Asks whether the plug-in is in the process without bringing it in: with RTLD_NOLOAD, dlopen
// returns a handle only for a library already loaded.
bool Loaded(const ScratchDir& dir)
{
    void* handle = dlopen((dir.Path() + "/" + kInstalled).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    // A successful dlopen adds a reference even with RTLD_NOLOAD. Without this call the probe
    // itself would keep the module loaded and the last check of the test would fail.
    dlclose(handle);
    return true;
}

TEST(PickupModule, RegistersTheTypesInOrderAndGoesWithTheLast)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    // The plug-in is copied into the scratch directory, and every probe uses the path of that
    // copy.
    const std::string bytes = ScratchDir::Read(std::string(VO_DATA_DIR) + "/" + kInstalled);
    ASSERT_FALSE(bytes.empty()) << "the plug-in is built into the data root";
    ASSERT_TRUE(ScratchDir::Write(kInstalled, bytes));
    std::unique_ptr<coretest::TestMain> main(new coretest::TestMain);
    NfDatabase* database = main->MakeDatabase();
    main->MakeEngine();
    main->HostLocalGame();

    ASSERT_TRUE(database->AddTypes(nullptr));
    // RTLD_NOLOAD again, so a handle here proves that AddTypes loaded the module and not this
    // line.
    void* module = dlopen((dir.Path() + "/" + kInstalled).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    const int* version = static_cast<const int*>(dlsym(module, "nfVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(*version, 101);
    EXPECT_NE(dlsym(module, "typeCreate"), nullptr);
    // This is the mangled name of PuType::LiveTypeCount(), which stands for all that must stay
    // hidden.
    EXPECT_EQ(dlsym(module, "_ZN6PuType13LiveTypeCountEv"), nullptr) << "nothing else is exported";
    dlclose(module);

    // The database lists the newest first.
    std::vector<NfType*> types;
    // Inserting at the front turns that order into the order of creation. Types whose module path
    // is kInternal did not come from the plug-in and are left out.
    for (NfType* t = database->GetNextType(nullptr); t; t = database->GetNextType(t))
        if (std::strcmp(t->GetModulePath(), NfType::kInternal) != 0)
            types.insert(types.begin(), t);
    std::vector<std::string> names;
    for (NfType* t : types) {
        names.push_back(t->GetName());
        EXPECT_STREQ(t->GetModulePath(), "game\\types\\Pickups.type");
        EXPECT_NE(dynamic_cast<VoPickupType*>(t), nullptr) << t->GetName();
    }
    const std::vector<std::string> expected = {
        "PuAmmo",    "PuRepairs", "PuFuel",    "PuRepairZone", "PuStar",     "PuStar10",       "PuCross",
        "PuCross10", "PuKeyBlue", "PuKeyGreen", "PuKeyBrown",  "PuKeyPink",  "PuKeyWhite",     "PuKeyYellow",
        "PuPaint",   "PuKit",     "PuGlue",    "PuPlans",      "PuSchem",    "PuABomb",        "PuBomb",
        "PuCannon",  "PuHMissile", "PuParamine", "PuParticlebeam", "PuRocket", "PuTeslacoil",  "PuSpawn",
    };
    EXPECT_EQ(names, expected);
    // Fatal, because the indexing and back() below rely on the size.
    ASSERT_EQ(types.size(), expected.size());
    EXPECT_STREQ(static_cast<VoPickupType*>(types[0])->GetSampleName(), "Ammo");
    EXPECT_STREQ(static_cast<VoPickupType*>(types[1])->GetSampleName(), "Blipp");

    // Stops one short of the end: of 28 types the first 27 are released here, and the module has
    // to outlive each of them.
    for (size_t i = 0; i + 1 < types.size(); ++i) {
        EXPECT_FALSE(types[i]->IsLastTypeOfModule());
        types[i]->Release();
        EXPECT_TRUE(Loaded(dir)) << expected[i];
    }
    // Asked before the release, since the type's own code lies in the module that goes with it.
    EXPECT_TRUE(types.back()->IsLastTypeOfModule());
    types.back()->Release();
    EXPECT_FALSE(Loaded(dir));
}

} // namespace
