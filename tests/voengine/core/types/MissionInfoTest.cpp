// Mode descriptors: loading a listed mode module again to make its mission
// or open its windows, and unloading it when an entry point is missing.
#include "TypesTestKit.h"
#include "voengine/mission/NfMission.h"
#include "voengine/core/types/NfMissionInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <memory>

using coretest::ConsoleShows;
using coretest::TestMain;
using typestest::InstallModule;

namespace {

// Each test starts with both mode modules listed but neither loaded, in a hosted local game. The
// descriptors belong to the database, so the pointers kept here are valid only as long as main is.
class VoMissionInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        // The environment outlives a single test, so a value left by an earlier one has to be
        // cleared.
        unsetenv("VO_TEST_OLD_MODULE_RAN");
        ASSERT_TRUE(InstallModule("versus.mode", "game/modes/versus.mode"));
        ASSERT_TRUE(InstallModule("single.mode", "game/modes/single.mode"));
        main.reset(new TestMain);
        database = main->MakeDatabase();
        main->MakeEngine();
        main->HostLocalGame();
        ASSERT_TRUE(database->AddMissions(nullptr));
        versus = database->GetMission("versus");
        single = database->GetMission("single");
        ASSERT_NE(versus, nullptr);
        ASSERT_NE(single, nullptr);
    }
    void TearDown() override { main.reset(); }

    // A counter the loaded module exports.
    static int Count(NfMissionInfo* info, const char* name)
    {
        // The result -1 tells a symbol that is not exported from a counter that is still 0. Call
        // this only while the module is loaded, since the lookup needs its handle.
        const int* value = static_cast<const int*>(dlsym(info->GetModule(), name));
        return value ? *value : -1;
    }

    ScratchDir dir;
    std::unique_ptr<TestMain> main;
    NfDatabase* database = nullptr;
    NfMissionInfo* versus = nullptr;
    NfMissionInfo* single = nullptr;
};

// The whole mission a module made; null when it made none.
NfMission* AsMission(NfMissionHost* made) { return made ? made->IsMission() : nullptr; }

} // namespace

TEST_F(VoMissionInfo, MakingTwoMissionsLoadsTheModuleOnce)
{
    NfMission* first = AsMission(versus->CreateMission(main.get()));
    ASSERT_NE(first, nullptr);
    void* module = versus->GetModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(first->GetInfo(), versus);
    EXPECT_NE(first->GetWorld(), nullptr) << "made on the database's scene root";
    NfMission* second = AsMission(versus->CreateMission(main.get()));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(versus->GetModule(), module);
    // Both missions were counted by the same copy of the module; a fresh load would have started
    // again from its initial value.
    EXPECT_EQ(Count(versus, "missionsMade"), 2);
    // The second mission is deleted by the test, while the first is handed to the framework.
    delete second;
    main->SetMission(first);
    EXPECT_NE(versus->GetModule(), nullptr) << "deleting a mission does not unload its module";
}

TEST_F(VoMissionInfo, AFailedMissionUnloadsTheModule)
{
    // The module has to be loaded to be asked for a mission. When it makes none, the descriptor
    // unloads it again, so no handle is left behind.
    EXPECT_EQ(single->CreateMission(main.get()), nullptr);
    EXPECT_EQ(single->GetModule(), nullptr);
}

TEST_F(VoMissionInfo, SetupLoadsTheModuleAndAMissingSetupUnloadsIt)
{
    versus->SetupServer();
    ASSERT_NE(versus->GetModule(), nullptr);
    EXPECT_EQ(Count(versus, "setupCalls"), 1);
    single->SetupServer();
    EXPECT_EQ(single->GetModule(), nullptr) << "no setupServer";
}

TEST_F(VoMissionInfo, InformationWindowsOpenOnlyFromALoadedModule)
{
    // With no module loaded both calls do nothing. Only after SetupServer has loaded it does
    // ShowInfo reach the module, and the counter goes from 0 to 1.
    versus->ShowInfo();
    versus->EndInfo();
    EXPECT_EQ(versus->GetModule(), nullptr) << "showing information loads nothing";
    versus->SetupServer();
    EXPECT_EQ(Count(versus, "infoCalls"), 0);
    versus->ShowInfo();
    EXPECT_EQ(Count(versus, "infoCalls"), 1);
    versus->EndInfo(); // not exported: nothing
    EXPECT_NE(versus->GetModule(), nullptr);
}

TEST_F(VoMissionInfo, AModuleReplacedByAnotherVersionIsNotLoadedAgain)
{
    // The file is replaced after the listing, so the descriptor still exists and the version has
    // to be checked again at each load. The variable tested below would show that code of the
    // replaced module had run.
    ASSERT_TRUE(InstallModule("oldversion.type", "game/modes/versus.mode"));
    EXPECT_EQ(versus->CreateMission(main.get()), nullptr);
    versus->SetupServer();
    EXPECT_EQ(versus->GetModule(), nullptr);
    EXPECT_EQ(getenv("VO_TEST_OLD_MODULE_RAN"), nullptr);
    EXPECT_TRUE(ConsoleShows(main->GetConsole(), "Mode module game\\modes\\versus.mode is not loaded: version 100"));
}

TEST_F(VoMissionInfo, DescriptorsGoWithTheDatabaseAndTakeTheirModulesAlong)
{
    versus->SetupServer();
    const std::string path = dir.Path() + "/game/modes/versus.mode";
    // With RTLD_NOLOAD, dlopen only reports a library that is already loaded, but a successful
    // call still adds a reference. It is closed at once, or the module would stay loaded after the
    // database is gone and the last check would fail.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    dlclose(handle);
    main.reset();
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}
