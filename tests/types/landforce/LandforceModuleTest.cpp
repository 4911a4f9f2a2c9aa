// The built plug-in as the type database loads it from a data root: its two
// exports, the four types it registers, and its unloading with the last.
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfType.h"
#include "voengine/objects/vehicles/VoVehicleType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fixture copies the built plug-in into a scratch directory and starts an engine, a type
// database and a local game around it, so the test works on its own copy of the module. The test
// then follows one module through its life: the database maps it, its symbols are looked up, its
// types are listed, and they are released one by one until it is unmapped. Loaded() is the probe
// between those steps.
const std::string kInstalled = "game/types/Landforce.type";

class LandforceModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        const std::string bytes = ScratchDir::Read(std::string(VO_DATA_DIR) + "/" + kInstalled);
        ASSERT_FALSE(bytes.empty()) << "the plug-in is built into the data root";
        ASSERT_TRUE(ScratchDir::Write(kInstalled, bytes));
        main.reset(new coretest::TestMain);
        database = main->MakeDatabase();
        main->MakeEngine();
        main->HostLocalGame();
    }
    void TearDown() override { main.reset(); }
    // RTLD_NOLOAD never maps the file: dlopen returns a handle only if the module is already in
    // the process. That handle still adds a reference, so it is closed at once; otherwise the
    // probe itself would keep the module mapped.
    bool Loaded()
    {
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

TEST_F(LandforceModule, RegistersTheFourGroundUnitsInOrderAndGoesWithTheLast)
{
    ASSERT_TRUE(database->AddTypes(nullptr));
    ASSERT_TRUE(Loaded());
    // This handle holds a reference of its own, so it must be closed before the releases below, or
    // the module would outlive its last type.
    void* module = dlopen((dir.Path() + "/" + kInstalled).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    const int* version = static_cast<const int*>(dlsym(module, "nfVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(*version, 101);
    EXPECT_NE(dlsym(module, "typeCreate"), nullptr);
    EXPECT_EQ(dlsym(module, "_ZN13LandforceType13LiveTypeCountEv"), nullptr) << "nothing else is exported";
    dlclose(module);

    // Newest first in the database: the registration order reversed.
    std::vector<std::string> names;
    // The walk runs from newest to oldest and each name goes in at the front, so the vector ends
    // up in registration order.
    for (NfType* t = database->GetNextType(nullptr); t; t = database->GetNextType(t)) {
        if (!strcmp(t->GetModulePath(), "$Internal"))
            continue;
        names.insert(names.begin(), t->GetName());
        EXPECT_STREQ(t->GetModulePath(), "game\\types\\Landforce.type");
        NfActorType* actor = t->IsActorType();
        ASSERT_NE(actor, nullptr);
        ASSERT_NE(actor->IsVehicleType(), nullptr);
        EXPECT_NE(actor->IsVehicleType()->IsLandforceType(), nullptr) << t->GetName();
        EXPECT_FALSE(actor->IsVehicleType()->IsLoaded()) << "nothing is loaded at registration";
    }
    EXPECT_EQ(names, (std::vector<std::string>{"GuTiger", "GuChurchill", "GuM20AA", "GuGunEmplacement"}));

    // GuTiger registered first but goes third here: what counts is how many types are left, not
    // their order. Each type is questioned before Release, since the pointer must not be used
    // afterwards.
    for (const char* name : {"GuChurchill", "GuM20AA", "GuTiger"}) {
        NfType* t = database->GetType(name, false);
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->IsLastTypeOfModule());
        t->Release();
        EXPECT_TRUE(Loaded()) << name;
    }
    NfType* last = database->GetType("GuGunEmplacement", false);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->IsLastTypeOfModule());
    last->Release();
    EXPECT_FALSE(Loaded());
}

} // namespace
