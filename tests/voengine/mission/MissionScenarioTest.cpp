// A whole mission on the generated data: a single-player game of one, the
// mode of the test modules whose mission is the base, and the scripts and
// levels of the demo house. Each failure of loading shows its window and
// line and stops the mode.
#include "MissionTestKit.h"
#include "platform/ScratchDir.h"
#include "voengine/core/NfConsole.h"
#include "voengine/core/NfEngine.h"
#include "voengine/core/NfServer.h"
#include "voengine/core/VoChunkContainer.h"
#include "voengine/gui/VoWindow.h"
#include "voengine/mission/VoWorldFile.h"
#include "ek/scene/EkNull.h"
#include "ek/scene/EkWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

using coretest::ConsoleShows;
using coretest::TestMain;

namespace {

namespace fs = std::filesystem;

bool Install(const std::string& from, const std::string& to)
{
    std::error_code error;
    fs::create_directories(fs::path(ScratchDir::Full(to)).parent_path(), error);
    fs::copy(from, ScratchDir::Full(to), fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    return !error;
}

class MissionScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        const std::string data = VO_TEST_DATA_DIR;
        for (const char* file : {"demo.kp", "frontend.kp", "Packlist.ini", "english.loc", "Graphics"})
            ASSERT_TRUE(Install(data + "/" + file, file)) << file;
        const std::string modules = VO_TEST_MODULE_DIR;
        ASSERT_TRUE(Install(modules + "/solo.mode", "game/modes/solo.mode"));
        ASSERT_TRUE(Install(modules + "/scenery.type", "game/types/scenery.type"));
        main.reset(new TestMain);
        main->GetZone().Load("english.loc");
        NfDatabase* database = main->MakeDatabase();
        main->MakeEngine();
        new missiontest::RecorderType(database, "Pilot");
        ASSERT_TRUE(database->AddTypes(nullptr));
        ASSERT_TRUE(database->AddMissions(nullptr));
        main->MakeServer();
        Run("set playertype Pilot");
        Run("server");
        ASSERT_TRUE(main->GetServer()->IsLocal());
    }
    void TearDown() override { main.reset(); }

    void Run(const std::string& line) { main->GetConsole()->Execute("%s", line.c_str()); }
    NfMission* Mission() const { return main->GetCurrentMission(); }
    NfMission* Start(const std::string& mission)
    {
        Run("set mission " + mission);
        Run("mode solo");
        return Mission();
    }
    // The names of the mission's objects.
    std::multiset<std::string> ObjectNames() const
    {
        std::multiset<std::string> names;
        for (NfUID* o = Mission()->GetNextUID(nullptr); o; o = Mission()->GetNextUID(o))
            if (auto* instance = dynamic_cast<NfTypeInstance*>(o))
                names.insert(instance->Name().GetString());
        return names;
    }
    // The message window shown last: its caption and text.
    const VoWindow* LastWindow() const { return main->GetActiveWindow(); }

    ScratchDir dir;
    std::unique_ptr<TestMain> main;
};

TEST_F(MissionScenario, TheFirstAlliedMissionLoadsItsLevelAndRestarts)
{
    NfMission* mission = Start("AlliedMission1");
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->IsLevelLoaded());
    EXPECT_TRUE(mission->AllowConnections());
    EXPECT_EQ(mission->GetLevelChecksum(), 0x5EED1E7);
    EXPECT_STREQ(main->GetConsole()->GetStringVariable("level"), "demo");
    EXPECT_EQ(main->GetConsole()->GetStringVariable("userlevel"), nullptr);
    EXPECT_TRUE(ConsoleShows(main->GetConsole(), "Loading demo...  Ok"));
    EXPECT_TRUE(ConsoleShows(main->GetConsole(), "Allied mission 1: clear the house of the enemy."));

    // The house's door and switch, and the switch on each of the two stools.
    const std::multiset<std::string> expected = {"door1", "switch1", "$unique0", "$unique2"};
    EXPECT_EQ(ObjectNames(), expected);
    EkWorld* world = mission->GetWorld();
    for (const char* name : {"$unique0", "$unique1", "$unique2", "$unique3"})
        EXPECT_NE(world->GetNullByName(name, nullptr), nullptr) << name;
    EXPECT_TRUE(ConsoleShows(main->GetConsole(), "4 correct and 2 ignored nulls, Done!"));

    ASSERT_EQ(mission->GetStartCount(), 2);
    EkOrientation first = mission->GetStartPosition(0);
    EkOrientation kitchen = mission->GetStartPosition(3);
    ASSERT_NE(first.room, nullptr);
    EXPECT_STREQ(first.room->name.GetName(), "livingroom");
    EXPECT_STREQ(kitchen.room->name.GetName(), "kitchen");
    EXPECT_FLOAT_EQ(kitchen.x, 16.0f);
    // Turned a quarter about the vertical: the x axis points along -z.
    EXPECT_NEAR(first.row0.z, -1.0f, 1e-4f);
    ASSERT_NE(mission->GetMessages(), nullptr);
    EXPECT_STREQ(mission->GetMessages()->GetMessageA(), "Clear the house of the enemy!");

    Run("missionrestart");
    ASSERT_EQ(Mission(), mission);
    EXPECT_EQ(ObjectNames(), expected) << "the objects are made again";
    EXPECT_EQ(mission->GetStartCount(), 2);
}

} // namespace
