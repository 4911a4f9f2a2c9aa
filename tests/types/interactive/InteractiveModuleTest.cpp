// The two plug-ins as the type database loads them: both answer the
// interface version and register no type.
#include "platform/ScratchDir.h"
#include "voengine/core/CoreTestKit.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>

namespace {

// Checks each plug-in twice against the number of types the database lists: once through the
// database's own loading, once by calling the plug-in's entry point directly. The count walks from
// GetNextType(nullptr) until null comes back, and it must be the same after both.
int CountTypes(NfDatabase* database)
{
    int n = 0;
    for (NfType* t = database->GetNextType(nullptr); t; t = database->GetNextType(t))
        ++n;
    return n;
}

TEST(InteractivePlugins, LoadingEitherPluginAddsNoType)
{
    for (const char* file : {"game/types/Interactive.type", "game/types/Seaforce.type"}) {
        SCOPED_TRACE(file);
        // A new directory for each pass holds just the one plug-in, so the second pass does not
        // load the first one's file again.
        ScratchDir dir;
        ASSERT_TRUE(dir.Ok());
        const std::string bytes = ScratchDir::Read(std::string(VO_DATA_DIR) + "/" + file);
        ASSERT_FALSE(bytes.empty()) << "the plug-in is built into the data root";
        ASSERT_TRUE(ScratchDir::Write(file, bytes));
        auto main = std::make_unique<coretest::TestMain>();
        NfDatabase* database = main->MakeDatabase();
        main->MakeEngine();
        main->HostLocalGame();
        const int before = CountTypes(database);
        ASSERT_TRUE(database->AddTypes(nullptr));
        EXPECT_EQ(CountTypes(database), before);

        void* module = dlopen((dir.Path() + "/" + file).c_str(), RTLD_NOW);
        ASSERT_NE(module, nullptr) << dlerror();
        // dlsym gives the address of the exported int, so the version is read through a pointer.
        const int* version = static_cast<const int*>(dlsym(module, "nfVersion"));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(*version, 101);
        using Create = bool (*)(NfDatabase*, void*, const char*);
        auto create = reinterpret_cast<Create>(dlsym(module, "typeCreate"));
        ASSERT_NE(create, nullptr);
        EXPECT_TRUE(create(database, module, file));
        EXPECT_EQ(CountTypes(database), before);
        // dlopen counts its references, so this gives back just the one taken above.
        dlclose(module);
        main.reset();
    }
}

} // namespace
