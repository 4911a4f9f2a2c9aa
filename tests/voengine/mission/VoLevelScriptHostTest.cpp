// A user level and its script as the house editor writes them, hosted on
// the demo house: the script compiles, and its SetupLevelData loads the
// level and creates the actors, pickups and start positions it lists.
#include "MissionScenarioKit.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/mission/files/VoLevelScript.h"
#include "voengine/mission/files/VoUserLevel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Hosts a mission with recorder types for the actors and pickups that the scripts below name, and
// counts or finds by name what a script has created. PuSpawn is in no unit list; it is registered
// because a pickup can be placed through it.
class HostedLevelScript : public missiontest::ScenarioGame {
protected:
    void MakeTypes(NfDatabase* database) override
    {
        ScenarioGame::MakeTypes(database);
        for (const char* type : {"GuTiger", "PuFuel", "PuAmmo", "PuSpawn"})
            new missiontest::RecorderType(database, type);
    }
    // The instances of each type.
    std::map<std::string, int> Counts() const
    {
        // Types without an instance get no entry, so the tests ask count before at, which would
        // throw for a missing key.
        std::map<std::string, int> counts;
        // A null argument starts the walk and a null result ends it. The cast filters the walk,
        // since an entry need not be an instance of a type.
        for (NfUID* o = Mission()->GetNextUID(nullptr); o; o = Mission()->GetNextUID(o))
            if (auto* instance = dynamic_cast<NfTypeInstance*>(o))
                ++counts[instance->GetType()->GetName()];
        return counts;
    }
    bool HasActor(const char* name) const
    {
        for (NfUID* o = Mission()->GetNextUID(nullptr); o; o = Mission()->GetNextUID(o))
            if (auto* instance = dynamic_cast<NfTypeInstance*>(o))
                if (instance->Name() == name)
                    return true;
        return false;
    }
};

// Fills in type, name, room and position; the other fields, such as aiOn, keep the defaults of the
// structure unless a test changes them.
VoLevelScript::Unit Unit(const char* type, const char* name, const char* room, float x, float y, float z)
{
    VoLevelScript::Unit u;
    u.type = type;
    u.name = name;
    u.room = room;
    u.pos[0] = x;
    u.pos[1] = y;
    u.pos[2] = z;
    return u;
}

TEST_F(HostedLevelScript, CreatesWhatTheLevelPlaces)
{
    VoUserLevel level;
    level.house = "Game\\Worlds\\Dogfights\\df_1.world";
    VoUserLevel::Placed chair;
    chair.kind = VoUserLevel::Placed::kObject;
    chair.record.room = "livingroom";
    chair.record.path = "Game\\Objects\\Static\\Chair.object";
    chair.record.pos[2] = 10.0f;
    level.objects.push_back(chair);
    // The level has to be on disk before Start, because the script loads it while it is being set
    // up. The name must match levelName below.
    ASSERT_TRUE(level.Save(VoUserLevel::PathOf("hosted", ".level")));

    VoLevelScript script;
    script.levelName = "hosted";
    // The order matters: the line after the list picks eve by index 3, and start positions are
    // numbered in this order. The last name contains a quote and script text, to check that it
    // does not end up as code.
    script.units = {Unit("HeYellow", "", "livingroom", -14, 2, 6),
                    Unit("HeYellow", "first", "kitchen", 20, 2, 28),
                    Unit("GuTiger", "bob", "hall", 18, 0, 10),
                    Unit("GuTiger", "eve", "kitchen", 16, 0, 30),
                    Unit("PuFuel", "model4", "hall", 18, 1, 4),
                    Unit("HeBlue", "way", "hall", 18, 3, 12),
                    Unit("HeGreen", "spot", "kitchen", 18, 3, 26),
                    Unit("GuTiger", "x\" );MissionFail(0);//", "hall", 0, 0, 0)};
    script.units[3].aiOn = 0;
    script.interactives = {{"IaDoor", "door1", {0, 1, 1, 0, 0, 0, 0, 0}}, {"IaLightswitch", "switch1", {0}}};
    // The mission named LevelData is the level's script.
    ASSERT_TRUE(script.Write("Game\\Missions\\LevelData.vos"));

    NfMission* mission = Start("LevelData");
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->IsLevelLoaded());
    // Only the two HeYellow units count as starts; HeBlue and HeGreen add none.
    EXPECT_EQ(mission->GetStartCount(), 2);
    // Index 1 is the second HeYellow unit, the one in the kitchen at x = 20.
    EkOrientation kitchen = mission->GetStartPosition(1);
    // Must stop the test on null, because the next line reads through the room pointer.
    ASSERT_NE(kitchen.room, nullptr);
    EXPECT_STREQ(kitchen.room->name.GetName(), "kitchen");
    EXPECT_FLOAT_EQ(kitchen.x, 20.0f);
    // The script was given bob, but the actor carries the name with a capital letter, and HasActor
    // compares exactly.
    EXPECT_TRUE(HasActor("Bob"));
    EXPECT_TRUE(HasActor("Eve"));
    const std::map<std::string, int> counts = Counts();
    // Three GuTiger units are listed, yet two actors are expected, bob and eve.
    EXPECT_EQ(counts.count("GuTiger") ? counts.at("GuTiger") : 0, 2) << "the hostile name made no actor";
    EXPECT_EQ(counts.count("PuSpawn") ? counts.at("PuSpawn") : 0, 1) << "the fuel is respawned";
    EXPECT_FALSE(main->GetConsole() == nullptr);
    EXPECT_TRUE(coretest::ConsoleShows(main->GetConsole(), "Loading hosted...  Ok"));
}

TEST_F(HostedLevelScript, WithCheatZeroThePickupIsPlacedOnce)
{
    VoUserLevel level;
    level.house = "Game\\Worlds\\Dogfights\\df_1.world";
    ASSERT_TRUE(level.Save(VoUserLevel::PathOf("once", ".level")));
    VoLevelScript script;
    script.levelName = "once";
    // With this flag the pickup is created directly, so PuAmmo itself is counted below and no
    // PuSpawn, the reverse of the fuel in the test before.
    script.cheatPlacePickups = true;
    script.units = {Unit("HeYellow", "", "hall", 18, 2, 4), Unit("PuAmmo", "", "hall", 18, 1, 8)};
    ASSERT_TRUE(script.Write("Game\\Missions\\LevelData.vos"));
    NfMission* mission = Start("LevelData");
    ASSERT_NE(mission, nullptr);
    const std::map<std::string, int> counts = Counts();
    EXPECT_EQ(counts.count("PuAmmo") ? counts.at("PuAmmo") : 0, 1);
    EXPECT_EQ(counts.count("PuSpawn"), 0u);
    // One HeYellow unit gives one start position; the pickup adds none.
    EXPECT_EQ(mission->GetStartCount(), 1);
}

} // namespace
