// The built plug-in as the type database loads it from a data root: its two
// exports, the 18 types it registers, and its unloading with the last.
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The plug-in is copied into a scratch data root, loaded by the type database from there, and
// followed until its last type is released. The fixture makes the database, then the engine, then
// the hosted game, before a test adds the types. Whether the library is in memory is asked of the
// dynamic loader, so each handle the test opens must be closed again or the final unloading would
// not happen.
const std::string kInstalled = "game/types/VoFX.type";

class VoFXModule : public ::testing::Test {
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
    bool Loaded()
    {
        // RTLD_NOLOAD loads nothing and gives a handle only if the library is already resident.
        // That handle still counts as a reference, hence the dlclose.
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

TEST_F(VoFXModule, RegistersTheEighteenEffectsAndGoesWithTheLast)
{
    ASSERT_TRUE(database->AddTypes(nullptr));
    ASSERT_TRUE(Loaded());
    void* module = dlopen((dir.Path() + "/" + kInstalled).c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    const int* version = static_cast<const int*>(dlsym(module, "nfVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(*version, 101);
    EXPECT_NE(dlsym(module, "typeCreate"), nullptr);
    // This is the mangled C++ name of FxCreateTypes, which must stay hidden inside the library.
    EXPECT_EQ(dlsym(module, "_Z13FxCreateTypesP10NfDatabasePvPKc"), nullptr) << "nothing else is exported";
    dlclose(module);

    std::vector<NfType*> effects;
    for (NfType* t = database->GetNextType(nullptr); t; t = database->GetNextType(t)) {
        if (!strcmp(t->GetModulePath(), "$Internal"))
            continue; // the framework's own scenery
        EXPECT_STREQ(t->GetModulePath(), "game\\types\\VoFX.type");
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix.
        EXPECT_EQ(std::string(t->GetName()).rfind("Fx", 0), 0u) << t->GetName();
        effects.push_back(t);
    }
    ASSERT_EQ(effects.size(), 18u);
    // The first in the list is the last the plug-in made.
    EXPECT_STREQ(effects.front()->GetName(), "FxWaterSplash");
    EXPECT_STREQ(effects.back()->GetName(), "FxSmoke");
    // Indices 0 to 16 are released here, and the library must survive each one. The eighteenth is
    // kept for the steps below, where its release unloads the library.
    for (size_t i = 0; i + 1 < effects.size(); ++i) {
        EXPECT_FALSE(effects[i]->IsLastTypeOfModule()) << effects[i]->GetName();
        effects[i]->Release();
        EXPECT_TRUE(Loaded());
    }
    EXPECT_TRUE(effects.back()->IsLastTypeOfModule());
    effects.back()->Release();
    EXPECT_FALSE(Loaded());
}

} // namespace
