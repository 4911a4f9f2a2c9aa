// A whole mission on the generated data: a single-player game of one, the
// mode of the test modules whose mission is the base, and the scripts and
// levels of the demo house. Each failure of loading shows its window and
// line and stops the mode.
#include "MissionScenarioKit.h"
#include "platform/ScratchDir.h"
#include "platform/sys/Path.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/gui/VoWindow.h"
#include "voengine/mission/files/VoWorldFile.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

using coretest::ConsoleShows;

namespace {

class MissionScenario : public missiontest::ScenarioGame {};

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

    // The house's scenery with its bathtub and the enemy's base, and the
    // switch on each of the two stools.
    const std::multiset<std::string> expected = {
        "door1",      "switch1",        "switch2",      "pane1",          "blind1",   "hatch1",
        "shaft1",     "vase_glass",     "vase_stone",   "vase_pottery",   "vase_porcelain",
        "logs1",      "mailbox1",       "board1",       "bathtub1",       "axisbase1",
        "$unique0",   "$unique2"};
    EXPECT_EQ(ObjectNames(), expected);
    EkWorld* world = mission->GetWorld();
    for (const char* name : {"$unique0", "$unique1", "$unique2", "$unique3"})
        EXPECT_NE(world->GetNullByName(name, nullptr), nullptr) << name;
    EXPECT_TRUE(ConsoleShows(main->GetConsole(), "18 correct and 2 ignored nulls, Done!"));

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
    EXPECT_STREQ(mission->GetMessages()->GetMessageA(), "Fly through the hall into the kitchen!");

    Run("missionrestart");
    ASSERT_EQ(Mission(), mission);
    EXPECT_EQ(ObjectNames(), expected) << "the objects are made again";
    EXPECT_EQ(mission->GetStartCount(), 2);
}

} // namespace

namespace {

TEST_F(MissionScenario, EachFailureShowsItsWindowAndLineAndStopsTheMode)
{
    const struct {
        const char* mission; // null: the variable is not set
        int caption, text;
        const char* line;
    } cases[] = {
        {nullptr, 90, 91, "NfMission: Mission variable not set."},
        {"Nothing", 90, 96, "Error loading script!"},
        {"BrokenMission", 90, 96, "Error loading script!"},
        {"StrangerMission", 94, 95, "Script error: object StrangerMission not found."},
        {"NoStartMission", 92, 93, "No start positions found in level!!"},
        {"NoHouseMission", 92, 100, "NfMission: Invalid file format 'Game\\Missions\\Levels\\nohouse.level'."},
        {"LostWorldMission", 92, 101, "NfMission: Couldn't find 'Game\\Worlds\\nowhere.world'"},
        {"LostObjectMission", 92, 93, "NfMission: Couldn't find 'Game\\Missions\\Objects\\nothing.object'"},
    };
    const NfZone& zone = main->GetZone();
    for (const auto& c : cases) {
        main->CloseAllWindows();
        if (c.mission)
            Run(std::string("set mission ") + c.mission);
        else
            main->GetConsole()->DelVariable("mission");
        Run("mode solo");
        EXPECT_EQ(Mission(), nullptr) << c.line;
        EXPECT_TRUE(ConsoleShows(main->GetConsole(), c.line)) << c.line;
        const VoWindow* window = LastWindow();
        ASSERT_NE(window, nullptr) << c.line;
        EXPECT_STREQ(window->GetCaption(), zone.GetText(c.caption)) << c.line;
    }
    // The window of the last level failure comes before the missing start
    // positions of the script that went on.
    EXPECT_TRUE(ConsoleShows(main->GetConsole(), "Loading lostobject...  Error"));
}

TEST_F(MissionScenario, AUserLevelAndForcedMissionsChooseTheirFolder)
{
    ASSERT_NE(Start("UserLevelMission"), nullptr);
    EXPECT_STREQ(main->GetConsole()->GetStringVariable("userlevel"), "mine");
    EXPECT_EQ(main->GetConsole()->GetStringVariable("level"), nullptr);
    Run("set force_mission true");
    // A forced mission reads user levels from the mission folder, where
    // there is no "mine".
    main->StopMission();
    EXPECT_EQ(Start("UserLevelMission"), nullptr);
    EXPECT_STREQ(main->GetConsole()->GetStringVariable("level"), "mine");
    EXPECT_EQ(main->GetConsole()->GetStringVariable("userlevel"), nullptr);
}

// A level whose checksum is missing or 0 is announced as 0xFADE666 by the
// host, and the host always plays its own copy: a cached one is deleted.
TEST_F(MissionScenario, TheHostAnnouncesLevelsWithoutChecksumAndDropsItsCache)
{
    ASSERT_TRUE(ScratchDir::Write("cache/Game/Missions/Levels/open.level", "a former host's copy"));
    for (const char* mission : {"OpenLevelMission", "ZeroLevelMission"}) {
        main->StopMission();
        ASSERT_NE(Start(mission), nullptr) << mission;
        EXPECT_EQ(Mission()->GetLevelChecksum(), NfMission::kNoChecksum) << mission;
        EXPECT_STREQ(main->GetConsole()->GetStringVariable("nl_checksum"), "263054950") << mission;
    }
    EXPECT_FALSE(pl::FileExists("cache\\Game\\Missions\\Levels\\open.level"));
}

// The world file the generator writes is the one the mission and the house
// editor read: rooms after their first character, at most six floor maps.
TEST_F(MissionScenario, TheDemoHousesWorldFileNamesItsThreeRoomsTheirRadarLinesAndItsScene)
{
    VoChunkContainer file;
    ASSERT_TRUE(file.Read("Game\\Worlds\\Dogfights\\df_1.world"));
    VoWorldFile world;
    ASSERT_TRUE(world.Read(file));
    EXPECT_EQ(world.rooms, (std::vector<std::string>{"livingroom", "hall", "kitchen"}));
    EXPECT_LE(world.maps.size(), VoWorldFile::kMaxMaps);
    ASSERT_EQ(world.radar.size(), 3u);
    for (const VoWorldFile::RadarSet& set : world.radar) {
        EXPECT_FALSE(set.corrupt);
        EXPECT_EQ(set.LineCount(), 4u) << set.room;
    }
    EXPECT_EQ(world.scene, "Game\\Worlds\\Dogfights\\df_1.ekf");
}

} // namespace
