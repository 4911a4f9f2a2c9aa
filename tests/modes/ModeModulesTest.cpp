// The two built mode modules as the framework finds them in a data root:
// their names, kinds and entry points, and the window entries returning the
// windows they opened.
#include "ModesTestKit.h"
#include "modes/dogfight/DogfightSetup.h"
#include "modes/dogfight/DogfightStatus.h"
#include "voengine/core/types/NfMissionInfo.h"

#include <dlfcn.h>

namespace {

class ModeModules : public modestest::ModeGame {
protected:
    void SetUp() override
    {
        ModeGame::SetUp();
        for (const char* file : {"Zovuravu.mode", "Solo.mode"}) {
            const std::string bytes = ScratchDir::Read(std::string(VO_MODE_DIR) + "/" + file);
            ASSERT_FALSE(bytes.empty()) << file;
            ASSERT_TRUE(ScratchDir::Write(std::string("game/modes/") + file, bytes));
        }
        Host();
        ASSERT_TRUE(database->AddMissions(nullptr));
        dogfight = database->GetMission("Zovuravu");
        solo = database->GetMission("Solo");
        ASSERT_NE(dogfight, nullptr);
        ASSERT_NE(solo, nullptr);
    }
    NfMissionInfo* dogfight = nullptr;
    NfMissionInfo* solo = nullptr;
};

// The whole mission a module made; null when it made none.
NfMission* AsMission(NfMissionHost* made) { return made ? made->IsMission() : nullptr; }

} // namespace

TEST_F(ModeModules, NamesKindsAndVersions)
{
    EXPECT_STREQ(dogfight->GetName(), "Zovuravu");
    EXPECT_TRUE(dogfight->IsMultiplayer());
    EXPECT_STREQ(solo->GetName(), "Solo");
    EXPECT_FALSE(solo->IsMultiplayer());
    for (NfMissionInfo* info : {dogfight, solo}) {
        NfMission* mission = AsMission(info->CreateMission(main.get()));
        ASSERT_NE(mission, nullptr) << info->GetName();
        const int* version = static_cast<const int*>(dlsym(info->GetModule(), "nfVersion"));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(*version, 101);
        EXPECT_EQ(mission->GetInfo(), info);
        main->SetMission(mission);
        EXPECT_FALSE(mission->AllowConnections()) << info->GetName() << ": not before the level and first choice";
        main->SetMission(nullptr);
    }
    // Single play has no windows to offer.
    EXPECT_EQ(dlsym(solo->GetModule(), "setupServer"), nullptr);
    EXPECT_EQ(dlsym(solo->GetModule(), "showInfo"), nullptr);
}

TEST_F(ModeModules, TheDogfightWindowEntriesReturnTheirWindows)
{
    VoWindow* setup = dogfight->SetupServer();
    ASSERT_NE(setup, nullptr);
    EXPECT_STREQ(setup->GetLayoutName(), "DogfightSetup");
    EXPECT_EQ(main->GetActiveWindow(), setup);
    main->CloseAllWindows();
    VoWindow* first = dogfight->ShowInfo();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetLayoutName(), "DogfightStatus");
    const unsigned firstHandle = first->GetHandle();
    VoWindow* second = dogfight->ShowInfo();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(main->GetWindow(firstHandle), nullptr) << "one score window at a time";
    EXPECT_EQ(main->GetActiveWindow(), second);
    // The mission of the module closes the window it kept when it goes.
    NfMission* mission = AsMission(dogfight->CreateMission(main.get()));
    ASSERT_NE(mission, nullptr);
    main->SetMission(mission);
    const unsigned secondHandle = second->GetHandle();
    main->SetMission(nullptr);
    EXPECT_EQ(main->GetWindow(secondHandle), nullptr);
    EXPECT_EQ(main->GetActiveWindow(), nullptr);
}
