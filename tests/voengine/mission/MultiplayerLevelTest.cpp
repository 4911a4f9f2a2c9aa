// The multiplayer mission hosted on a user level as the house editor saves
// it: the level's own script is included, so its start marker gives the
// start position, its pilot is made with its team and its door and switch
// take their saved states; a level name that could lead anywhere else is
// refused with one line.
#include "MissionScenarioKit.h"
#include "voengine/core/files/VoChunkContainer.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/mission/files/VoLevelScript.h"
#include "voengine/mission/files/VoUserLevel.h"
#include "voengine/objects/scenery/placed/IaDoor.h"
#include "voengine/objects/scenery/placed/IaLightSwitch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A computer pilot's aircraft as far as the level sets it up: its team.
class LevelFlyer : public NfActor {
public:
    LevelFlyer(NfUIDHeap* heap, NfMain* main, NfType* type) : NfActor(heap, main, type, 0) {}
    void Refresh(int64_t) override {}
    PhOBB GetBody() override { return PhOBB(); }
    EkCoord3d GetPos() override { return EkCoord3d(); }
    EkRoom* GetRoom() override { return nullptr; }
};

class LevelFlyerType : public NfType {
public:
    explicit LevelFlyerType(NfDatabase* database) : NfType(database)
    {
        SetName("AcFw190");
        SetModulePath(NfType::kInternal);
        GetDependencies()->VerifyFiles();
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new LevelFlyer(heap, main, this); }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

constexpr const char* kMyLevelHouse = "Game\\Worlds\\Dogfights\\df_1.world";
constexpr float kMyLevelMarker[3] = {20.0f, 2.0f, 28.0f};

class MultiplayerLevel : public missiontest::ScenarioGame {
protected:
    void MakeTypes(NfDatabase* database) override
    {
        ScenarioGame::MakeTypes(database);
        new LevelFlyerType(database);
    }

    // "my_level" as the editor saves it: a chair, the start marker in the
    // kitchen, the pilot "bob" of team 2 in the hall, the living room's
    // door locked and its light switch off.
    static void SaveLevel(const std::string& name)
    {
        VoUserLevel level;
        level.house = kMyLevelHouse;
        VoUserLevel::Placed chair;
        chair.kind = VoUserLevel::Placed::kObject;
        chair.record.room = "livingroom";
        chair.record.path = "Game\\Objects\\Static\\Chair.object";
        chair.record.pos[2] = 10.0f;
        VoUserLevel::Placed marker;
        marker.kind = VoUserLevel::Placed::kModel;
        marker.record.room = "kitchen";
        marker.record.path = "Game\\Objects\\Units\\HeYellow.object";
        VoUserLevel::Placed bob = marker;
        bob.record.room = "hall";
        bob.record.path = "Game\\Objects\\Aircrafts\\AcFw190.object";
        bob.record.name = "bob";
        bob.record.team = 2;
        for (int i = 0; i < 3; ++i)
            marker.record.pos[i] = kMyLevelMarker[i];
        level.objects = {marker, bob, chair};
        const std::vector<VoInteractiveRecord> states = {{"IaDoor", "door1", {0, 1, 0, 1, 0, 0, 0, 0}},
                                                         {"IaLightswitch", "switch1", {0}}};
        level.interactives = states;
        ASSERT_TRUE(level.Save(VoUserLevel::PathOf(name, ".level")));

        VoLevelScript script;
        script.levelName = name;
        VoLevelScript::Unit start;
        start.type = "HeYellow";
        start.room = "kitchen";
        for (int i = 0; i < 3; ++i)
            start.pos[i] = kMyLevelMarker[i];
        VoLevelScript::Unit pilot;
        pilot.type = "AcFw190";
        pilot.name = "bob";
        pilot.room = "hall";
        pilot.pos[0] = 18.0f;
        pilot.pos[1] = 4.0f;
        pilot.pos[2] = 10.0f;
        pilot.team = 2;
        script.units = {start, pilot};
        script.interactives = states;
        ASSERT_TRUE(script.Write(VoUserLevel::PathOf(name, ".vos")));
    }

    NfMission* Host(const std::string& level)
    {
        Run("set force_mission false");
        Run("sets userlevel " + level);
        return Start("Multiplayer");
    }

    template <class T> T* Find(const char* name) const
    {
        for (NfUID* o = Mission()->GetNextUID(nullptr); o; o = Mission()->GetNextUID(o))
            if (auto* found = dynamic_cast<T*>(o))
                if (found->Name() == name)
                    return found;
        return nullptr;
    }
};

TEST_F(MultiplayerLevel, TheLevelsOwnScriptGivesTheStartThePilotAndTheSavedStates)
{
    SaveLevel("my_level");
    NfMission* mission = Host("my_level");
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->IsLevelLoaded());
    ASSERT_EQ(mission->GetStartCount(), 1);
    const EkOrientation start = mission->GetStartPosition(0);
    ASSERT_NE(start.room, nullptr);
    EXPECT_STREQ(start.room->name.GetName(), "kitchen");
    EXPECT_FLOAT_EQ(start.x, kMyLevelMarker[0]);
    EXPECT_FLOAT_EQ(start.y, kMyLevelMarker[1]);
    EXPECT_FLOAT_EQ(start.z, kMyLevelMarker[2]);

    const LevelFlyer* bob = Find<LevelFlyer>("Bob");
    ASSERT_NE(bob, nullptr) << "the level's pilot";
    EXPECT_EQ(bob->GetTeamId(), 2);
    IaDoor* door = Find<IaDoor>("door1");
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->IsLocked());
    EXPECT_FALSE(door->IsOpen());
    IaLightSwitch* lights = Find<IaLightSwitch>("switch1");
    ASSERT_NE(lights, nullptr);
    EXPECT_TRUE(lights->IsDark());

    // The level's checksum is what the host announces to its joiners.
    VoChunkContainer file;
    ASSERT_TRUE(file.Read(VoUserLevel::PathOf("my_level", ".level").c_str()));
    VoUserLevel read;
    read.Read(file);
    EXPECT_STREQ(main->GetConsole()->GetStringVariable("nl_checksum"), std::to_string(read.Checksum()).c_str());
    EXPECT_TRUE(coretest::ConsoleShows(main->GetConsole(), "Multiplayer: the level is loaded."));
}

// A level name is letters, digits and "_", at most 50: it becomes a file
// name on every peer and travels in a 64-byte console line.
TEST_F(MultiplayerLevel, ALevelNameOutsideTheEditorsRuleIsRefusedWithOneLine)
{
    const std::string longest(VoLevelScript::kMaxLevelName, 'a');
    const struct {
        std::string name;
        bool plays;
    } cases[] = {
        {longest, true},
        {longest + "a", false},
        {"..\\my_level", false},
        {"levels/my_level", false},
        {"my.level", false},
    };
    SaveLevel(longest);
    for (const auto& c : cases) {
        main->StopMission();
        NfMission* mission = Host(c.name);
        const bool plays = mission && mission->IsLevelLoaded();
        EXPECT_EQ(plays, c.plays) << c.name;
        const std::string line = "User level name '" + c.name + "' refused: letters, digits and '_' only, at most 50.";
        int lines = 0;
        for (const std::string& shown : coretest::ConsoleLines(main->GetConsole()))
            lines += shown.find(line) != std::string::npos;
        EXPECT_EQ(lines, c.plays ? 0 : 1) << c.name;
    }
}

} // namespace
