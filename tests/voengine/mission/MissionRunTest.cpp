// The first Allied mission played headless to its end: the pilot's aircraft
// (a stand-in flown by the flight events) takes scripted input, flies from
// the living room through the hall into the kitchen, and the mission's
// triggers end it with MissionSuccess; being shot down ends it with
// MissionFail.
#include "MissionScenarioKit.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/types/NfActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using coretest::ConsoleShows;

namespace {
namespace missionrun {

// Counts what the game's menu command is asked.
class MenuCommand : public NfConsoleCallback {
public:
    explicit MenuCommand(NfConsole* console) { console->AddCommand("menu", this, 1, NFCMD_PLAIN); }
    bool ConsoleCommand(unsigned, int, char**, bool) override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

// One input of the script: from that game time on, the flight control
// holds that value.
struct Input {
    int64_t at;
    NFEVENT control;
    int value;
};

class MissionRun : public missiontest::ScenarioGame {
protected:
    MissionRun() { playerType = "MsFlyer"; }
    void SetUp() override
    {
        ASSERT_TRUE(missiontest::Install(std::string(VO_TEST_MODULE_DIR) + "/missionstandins.type",
                                         "game/types/missionstandins.type"));
        ScenarioGame::SetUp();
    }
    NfPlayer* Me() const { return main->GetServer()->GetLocalPlayer(); }
    // Game time moves on by a frame.
    void Frame(int64_t ms)
    {
        NfEventInt64 advance(0xFC000000u, EVENT_TIME_ADVANCE);
        advance.SetValue(ms);
        advance.Process(main.get());
        now += ms;
    }
    // Plays the inputs at their times, 20 ms a frame, until the mission
    // ends or the time is up.
    void Play(const std::vector<Input>& inputs, int64_t until)
    {
        size_t next = 0;
        while (now < until && !Mission()->IsAccomplished() && !Mission()->HasFailed()) {
            for (; next < inputs.size() && inputs[next].at <= now; ++next) {
                NfActor* plane = Me()->GetPrimaryActor();
                ASSERT_NE(plane, nullptr);
                NfEventInteger e(plane->GetUID(), inputs[next].control);
                e.SetValue(inputs[next].value);
                e.Process(main.get());
            }
            Frame(20);
        }
    }
    int64_t now = 0;
};

// Full throttle through the doorway into the hall, a quarter turn towards
// the kitchen standing still, then through the window into the kitchen.
const std::vector<Input> kToTheKitchen = {
    {0, EVENT_THRUST_SET, 255},   {3200, EVENT_THRUST_SET, 0},  {3200, EVENT_TURN_SET, -25},
    {4660, EVENT_TURN_SET, 0},    {4660, EVENT_THRUST_SET, 255},
};

TEST_F(MissionRun, TheFirstAlliedMissionIsWonByReachingTheKitchen)
{
    MenuCommand menu(main->GetConsole());
    NfMission* mission = Start("AlliedMission1");
    ASSERT_NE(mission, nullptr);
    Me()->Spawn("0");
    NfActor* plane = Me()->GetPrimaryActor();
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(plane->GetRoom(), nullptr);
    EXPECT_STREQ(plane->GetRoom()->name.GetName(), "livingroom");
    EXPECT_EQ(mission->GetTriggerCount(), 2);

    Play(kToTheKitchen, 9000);
    // An aircraft that hit a wall would be gone by now.
    plane = Me()->GetPrimaryActor();
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(plane->GetRoom(), nullptr);
    EXPECT_STREQ(plane->GetRoom()->name.GetName(), "kitchen") << plane->GetPos().x << " " << plane->GetPos().z;
    EXPECT_TRUE(mission->IsAccomplished()) << "at " << now << " ms";
    EXPECT_FALSE(mission->HasFailed());
    EXPECT_TRUE(mission->IsPaused());
    EXPECT_EQ(menu.calls, 1);
    ASSERT_NE(mission->GetMessages(), nullptr);
    EXPECT_STREQ(mission->GetMessages()->GetMessageA(), main->GetZone().GetText(105));
}

TEST_F(MissionRun, BeingShotDownOnTheWayFailsIt)
{
    MenuCommand menu(main->GetConsole());
    NfMission* mission = Start("AlliedMission1");
    ASSERT_NE(mission, nullptr);
    Me()->Spawn("0");
    NfActor* plane = Me()->GetPrimaryActor();
    ASSERT_NE(plane, nullptr);
    Play({{0, EVENT_THRUST_SET, 128}}, 1000);
    NfEventUID killed(0xFE000000u, EVENT_KILLED);
    killed.SetUID(plane->GetUID());
    killed.Process(main.get());
    Play({}, 2000);
    EXPECT_TRUE(mission->HasFailed());
    EXPECT_FALSE(mission->IsAccomplished());
    EXPECT_EQ(menu.calls, 1);
    EXPECT_STREQ(mission->GetMessages()->GetMessageA(), main->GetZone().GetText(106));
}

// Each demo mission compiles clean, loads the demo house, places its start
// positions and sets up its objective's triggers.
TEST_F(MissionRun, TheDemoMissionsLoadAndSetUpTheirObjectives)
{
    const struct {
        const char* mission;
        int starts;
        int triggers;
        int briefing; // language entry of the first message; 0: none
        const char* line;
    } cases[] = {
        {"AlliedMission1", 2, 2, 104, "Allied mission 1: clear the house of the enemy."},
        {"AlliedMission2", 2, 2, 107, "Allied mission 2: shoot down the intruder in the hall."},
        {"AxisMission1", 2, 2, 109, "Axis mission 1: force the living room's door."},
        {"AxisMission2", 2, 3, 111, "ERROR: HidePickup: No breakables in room!!"},
        {"Multiplayer", 4, 0, 0, "Multiplayer: the level is loaded."},
    };
    for (const auto& c : cases) {
        main->StopMission();
        // The front end names the player's level; loading a level of the
        // game forgets it.
        Run("set userlevel mine");
        NfMission* mission = Start(c.mission);
        ASSERT_NE(mission, nullptr) << c.mission;
        EXPECT_TRUE(mission->IsLevelLoaded()) << c.mission;
        EXPECT_EQ(mission->GetStartCount(), c.starts) << c.mission;
        EXPECT_EQ(mission->GetTriggerCount(), c.triggers) << c.mission;
        if (c.briefing) {
            ASSERT_NE(mission->GetMessages(), nullptr) << c.mission;
            EXPECT_STREQ(mission->GetMessages()->GetMessageA(), main->GetZone().GetText(c.briefing)) << c.mission;
        }
        EXPECT_TRUE(ConsoleShows(main->GetConsole(), c.line)) << c.mission;
        const std::string listing = ScratchDir::Read(std::string("Game/Missions/") + c.mission + ".vos.log");
        EXPECT_EQ(listing.find("Error"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("Warning"), std::string::npos) << listing;
        EXPECT_FALSE(mission->IsAccomplished()) << c.mission;
        EXPECT_FALSE(mission->HasFailed()) << c.mission;
    }
}

constexpr EK_MAT kConcrete = 10;

// While paused, the camera is pushed out of the wall it stands in along the
// wall's normal, follows slower along that axis, and looks at the aircraft.
TEST_F(MissionRun, APausedCameraInAWallIsPushedOutAndAimsAtTheAircraft)
{
    NfMission* mission = Start("AlliedMission1");
    ASSERT_NE(mission, nullptr);
    Me()->Spawn("0");
    NfActor* plane = Me()->GetPrimaryActor();
    ASSERT_NE(plane, nullptr);
    Run("pause");
    ASSERT_TRUE(mission->IsPaused());
    // The demo house's walls are of the default material, which the camera
    // passes through; here they are concrete.
    EkWorld* world = mission->GetWorld();
    for (EkMaterial* m = world->GetNextMaterial(nullptr); m; m = world->GetNextMaterial(m))
        if (m->kind == 0)
            m->kind = kConcrete;
    EkCamera* camera = main->GetEngine()->GetCamera();
    // 0.1 short of the living room's east wall (x = 10), away from the
    // doorway.
    camera->localPos = EkCoord3d(9.9f, 4.0f, 3.0f);
    camera->SetRoom(plane->GetRoom());
    camera->NotifyChange();
    NfEvent prerender(0xFE000000u, EVENT_PRERENDER);
    mission->ProcessEvent(&prerender);
    const EkCoord3d at = camera->localPos;
    EXPECT_NEAR(at.x, 9.6f, 0.01f) << "out by the camera's radius";
    EXPECT_NEAR(at.y, 4.0f, 1e-4f);
    EXPECT_NEAR(at.z, 3.0f, 1e-4f);
    EXPECT_NEAR(mission->GetFollowFactor(0), 1.0f - (9.9f - at.x), 1e-5f);
    EXPECT_EQ(mission->GetFollowFactor(1), 1.0f);
    EXPECT_EQ(mission->GetFollowFactor(2), 1.0f);
    EXPECT_EQ(camera->GetRoom(), plane->GetRoom());
    // The camera's Z axis points at the aircraft.
    EkCoord3d look = plane->GetPos() - at;
    look = look * (1.0f / std::sqrt(look.x * look.x + look.y * look.y + look.z * look.z));
    camera->GetWorldRelation();
    EXPECT_NEAR(camera->localRot.row2.x, look.x, 1e-3f);
    EXPECT_NEAR(camera->localRot.row2.y, look.y, 1e-3f);
    EXPECT_NEAR(camera->localRot.row2.z, look.z, 1e-3f);

    // The factor grows back by 0.00025 a tick while paused.
    const float pushed = mission->GetFollowFactor(0);
    for (int64_t t : {10000, 10036}) {
        NfEventInt64 real(0xFE000000u, EVENT_TIME_SET_REAL);
        real.SetValue(t);
        mission->ProcessEvent(&real);
    }
    EXPECT_NEAR(mission->GetFollowFactor(0), pushed + 4 * 0.00025f, 1e-6f);
}

} // namespace missionrun
} // namespace
