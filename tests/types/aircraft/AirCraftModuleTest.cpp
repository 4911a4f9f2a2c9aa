// The built plug-in as the type database loads it from a data root: its two
// exports, the four types it registers, and its unloading with the last.
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfType.h"
#include "voengine/objects/vehicles/VoVehicleType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Copies the built plug-in into a scratch data root, lets the type database find and load it
// there, and watches through the dynamic loader whether the library is resident. The plug-in must
// be in place before the database looks for types. Its types are then released one by one, and the
// library has to leave with the last of them. References the test itself takes on the library must
// be closed first, or it would stay loaded.
const std::string kInstalled = "game/types/AirCraft.type";

class AirCraftModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        // Read first, so that a missing build fails with its own message and not as a database
        // that finds no types.
        const std::string bytes = ScratchDir::Read(std::string(VO_DATA_DIR) + "/" + kInstalled);
        ASSERT_FALSE(bytes.empty()) << "the plug-in is built into the data root";
        ASSERT_TRUE(ScratchDir::Write(kInstalled, bytes));
        main.reset(new coretest::TestMain);
        database = main->MakeDatabase();
        main->MakeEngine();
        main->HostLocalGame();
    }
    // Brings the program down while the scratch directory that holds the library still exists.
    void TearDown() override { main.reset(); }
    bool Loaded()
    {
        // RTLD_NOLOAD yields a handle only if the library is already resident, so asking does not
        // load it. The handle still counts as a reference, and without the dlclose below the
        // library could not be unloaded.
        void* handle = dlopen((dir.Path() + "/" + kInstalled).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return false;
        dlclose(handle);
        return true;
    }

    ScratchDir dir;
    std::unique_ptr<coretest::TestMain> main;
    NfDatabase* database = nullptr;
};

TEST_F(AirCraftModule, RegistersTheFourAircraftAndGoesWithTheLast)
{
    ASSERT_TRUE(database->AddTypes(nullptr));
    ASSERT_TRUE(Loaded());
    void* module = dlopen((dir.Path() + "/" + kInstalled).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    const int* version = static_cast<const int*>(dlsym(module, "nfVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(*version, 101);
    EXPECT_NE(dlsym(module, "typeCreate"), nullptr);
    // This is the mangled name of AirCraftType::LiveTypeCount; a null result means the symbol is
    // hidden.
    EXPECT_EQ(dlsym(module, "_ZN12AirCraftType13LiveTypeCountEv"), nullptr) << "nothing else is exported";
    // Closed before any type is released, because this reference would keep the library resident
    // and the last check would fail.
    dlclose(module);

    std::vector<std::string> names;
    for (NfType* t = database->GetNextType(nullptr); t; t = database->GetNextType(t)) {
        if (!strcmp(t->GetModulePath(), "$Internal"))
            continue; // the framework's own scenery
        names.push_back(t->GetName());
        EXPECT_STREQ(t->GetModulePath(), "game\\types\\AirCraft.type");
        NfActorType* actor = t->IsActorType();
        ASSERT_NE(actor, nullptr);
        ASSERT_NE(actor->IsVehicleType(), nullptr);
        EXPECT_EQ(actor->IsVehicleType()->IsAirCraftType() != nullptr, true) << t->GetName();
    }
    // Sorted because the order of registration is not part of the test.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"AcBf109", "AcFw190", "AcHurricane", "ZeDareziz"}));

    // Any three would do; AcHurricane is kept back so that the library has one live type until the
    // end.
    for (const char* name : {"AcBf109", "ZeDareziz", "AcFw190"}) {
        NfType* t = database->GetType(name, false);
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->IsLastTypeOfModule());
        t->Release();
        EXPECT_TRUE(Loaded()) << name;
    }
    NfType* last = database->GetType("AcHurricane", false);
    ASSERT_NE(last, nullptr);
    // Asked before Release, since the type must not be used once its library may be gone.
    EXPECT_TRUE(last->IsLastTypeOfModule());
    last->Release();
    EXPECT_FALSE(Loaded());
}

} // namespace
