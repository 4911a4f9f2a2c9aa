// The mission's places, kill counters, path recorder and radar in a running
// mission of the demo house, the local player flying a vehicle.
#include "MissionScenarioKit.h"
#include "drivers/DriverScenes.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtTextureBank.h"
#include "platform/sys/Path.h"
#include "platform/video/Window.h"
#include "voengine/core/event/NfEventCode.h"
#include "voengine/core/event/NfEventUID.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/mission/NfCounter.h"
#include "voengine/mission/NfLocation.h"
#include "voengine/mission/files/VoPathRecord.h"
#include "voengine/objects/VoVehicle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A player's aircraft: a vehicle of the framework on a type of this program.
class PlaneType : public NfType {
public:
    explicit PlaneType(NfDatabase* database) : NfType(database)
    {
        // The same text as playerType in MissionParts, which SetUp hands to "set playertype"; the
        // two have to be changed together.
        SetName("Plane");
        SetModulePath(NfType::kInternal);
        GetDependencies()->VerifyFiles();
    }
    // Fly casts the player's actor to VoVehicle, so this type must go on making one.
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new VoVehicle(heap, main, this); }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

class MissionParts : public missiontest::ScenarioGame {
protected:
    // SetUp reads playerType when it sets the console variable, so the constructor is early enough
    // to replace the default "Pilot".
    MissionParts() { playerType = "Plane"; }
    void MakeTypes(NfDatabase* database) override
    {
        ScenarioGame::MakeTypes(database);
        // SetUp calls MakeTypes before it adds the modules' types and makes the server, so the
        // type is known by the time the player needs it.
        new PlaneType(database);
    }
    NfPlayer* Me() const { return main->GetServer()->GetLocalPlayer(); }
    // The local player's aircraft at the mission's first start position.
    VoVehicle* Fly()
    {
        Me()->Spawn("0");
        // Null if the spawn gave no actor or one of another class, which is why callers assert the
        // result before using it.
        return dynamic_cast<VoVehicle*>(Me()->GetPrimaryActor());
    }
};

TEST_F(MissionParts, ALocationIsFoundByItsExactNameAndPlayersSpawnThere)
{
    NfMission* mission = Start("AlliedMission1");
    ASSERT_NE(mission, nullptr);
    EkPosition pantry;
    // The assignment gives only the coordinates; the room is filled in separately, borrowed from a
    // start position so that it is a real room of the loaded level.
    pantry = EkCoord3d(14.0f, 2.0f, -3.0f);
    pantry.room = mission->GetStartPosition(1).room;
    ASSERT_NE(pantry.room, nullptr);
    const NfLocation* added = mission->AddLocation("pantry", pantry);
    // A second place, so that the lookup has to choose by name and cannot pass by returning the
    // only or the newest entry.
    mission->AddLocation("porch", EkPosition());

    EXPECT_EQ(mission->GetLocationByName("pantry"), added);
    EXPECT_EQ(mission->GetLocationByName("Pantry"), nullptr);
    EXPECT_EQ(mission->GetLocationByName("cellar"), nullptr);

    Run("spawn pantry");
    NfActor* plane = Me()->GetPrimaryActor();
    ASSERT_NE(plane, nullptr);
    // Exact comparison works because 14, 2 and -3 have exact float values and no refresh moves the
    // aircraft after the spawn.
    EXPECT_EQ(plane->GetPos().x, 14.0f);
    EXPECT_EQ(plane->GetPos().y, 2.0f);
    EXPECT_EQ(plane->GetPos().z, -3.0f);
    EXPECT_EQ(plane->GetRoom(), pantry.room);

    // Restarting the mission forgets its places.
    Run("missionrestart");
    EXPECT_EQ(mission->GetLocationByName("pantry"), nullptr);
}

TEST_F(MissionParts, CountersCountTheKillsReportedToTheMission)
{
    NfMission* mission = Start("AlliedMission1");
    ASSERT_NE(mission, nullptr);
    NfActor* plane = Fly();
    ASSERT_NE(plane, nullptr);
    // The counters start from different values, so one kill must give 2 + 1 = 3 here and 0 + 1 = 1
    // for the losses.
    NfCounter* kills = mission->AddCounter("kills", 2.0f, NFCOUNTER_KILLS);
    NfCounter* losses = mission->AddCounter("losses", 0.0f, NFCOUNTER_TEAM_LOSSES);

    NfEventUID killed(0xFE000000u, EVENT_KILLED);
    killed.SetUID(plane->GetUID());
    killed.Process(main.get());
    // The same aircraft in an event of another kind: if it were counted too, the results would be
    // 4 and 2.
    NfEventUID entered(0xFE000000u, EVENT_ENTER);
    entered.SetUID(plane->GetUID());
    entered.Process(main.get());

    EXPECT_EQ(kills->GetData(), 3.0f);
    EXPECT_EQ(losses->GetData(), 1.0f) << "the player's own aircraft is on the player's team";
}

TEST_F(MissionParts, TheConsoleRecordsTheFlightIntoThePathFile)
{
    NfMission* mission = Start("AlliedMission1");
    ASSERT_NE(mission, nullptr);
    VoVehicle* plane = Fly();
    ASSERT_NE(plane, nullptr);
    // A copy, because the loop below moves the body and each offset is measured from this fixed
    // point.
    const EkCoord3d start = plane->GetPos();

    Run("path_record");
    ASSERT_TRUE(mission->GetPathRecorder().IsRecording());
    for (int tick = 1; tick <= 3; ++tick) {
        // The body is placed directly before each refresh, at 0.25, 0.5 and 0.75 along x, so no
        // flight input is needed.
        plane->GetRigidBody().pos = start + EkCoord3d(0.25f * float(tick), 0.0f, 0.0f);
        mission->Refresh(100);
    }
    Run("path_stop_record");
    EXPECT_FALSE(mission->GetPathRecorder().IsRecording());
    ASSERT_TRUE(pl::FileExists(NfPathRecorder::kPathFile));

    VoPathRecord record(NfPathRecorder::kInterval);
    ASSERT_TRUE(record.Load(NfPathRecorder::kPathFile));
    EXPECT_EQ(record.GetUsed(), 3 * 12) << "a sample each 0.1 s";
    // The start is the place where recording began, not the first moved position at start.x +
    // 0.25.
    EXPECT_EQ(record.GetStartPos().x, start.x);

    // The mission plays it back to its end and stops by itself.
    Run("path_playback");
    ASSERT_TRUE(mission->GetPathRecorder().IsPlaying());
    // Five refreshes of 100 outlast the three that were recorded, so the playback has to reach its
    // end within the loop.
    for (int tick = 0; tick < 5; ++tick)
        mission->Refresh(100);
    EXPECT_FALSE(mission->GetPathRecorder().IsPlaying());
}

// The same game on a headless screen of the software driver.
class MissionRadar : public MissionParts {
protected:
    void SetUp() override
    {
        MissionParts::SetUp();
        // A failed assertion in the base SetUp leaves only that function, so without this check
        // the lines below could use a game that was never made.
        if (HasFatalFailure())
            return;
        pl::Window::SetHeadless(true);
        ASSERT_TRUE(window.Create("radar", 640, 480, false));
        ASSERT_EQ(host.Open(window, "gthal", "Vorlane Software Rasterizer", 32), "");
        main->GetTextureBank()->AttachTo(host.device);
        main->SetScreen(host.screen);
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that stopped early, when main may still be null. The
        // mission, screen and texture bank are let go while the device is open; only then are the
        // game, the host and the window taken down, in that order.
        if (main) {
            main->StopMission();
            main->SetScreen(nullptr);
            main->GetTextureBank()->Detach();
        }
        MissionParts::TearDown();
        host.Close();
        window.Destroy();
        // The setting is static and would otherwise carry over into later tests of the same
        // process.
        pl::Window::SetHeadless(false);
    }
    // One whole frame; the right half of the scope's corner, clear of the
    // HUD messages.
    std::vector<uint32_t> Corner()
    {
        NfEvent render(0xFF000000u, EVENT_RENDER);
        render.Process(main.get());
        int w = 0, h = 0;
        const uint32_t* frame = window.GetFrame(&w, &h);
        std::vector<uint32_t> corner;
        if (!frame)
            return corner;
        // Copies the last 72 pixels of the bottom 144 rows: in the 640 by 480 window, columns 568
        // to 639 of rows 336 to 479, 10368 pixels in all. A smaller window than 72 by 144 would
        // put the start outside the frame.
        for (int y = h - 144; y < h; ++y)
            corner.insert(corner.end(), frame + y * w + w - 72, frame + y * w + w);
        return corner;
    }

    pl::Window window;
    scenes::SceneHost host;
};

TEST_F(MissionRadar, AFrameOfTheGameDrawsTheRadarUnlessPaused)
{
    NfMission* mission = Start("AlliedMission1");
    ASSERT_NE(mission, nullptr);
    VoVehicle* plane = Fly();
    ASSERT_NE(plane, nullptr);
    // An enemy a little ahead in the same room.
    auto* enemy = dynamic_cast<VoVehicle*>(plane->GetType()->CreatePublicInstance(nullptr));
    ASSERT_NE(enemy, nullptr);
    enemy->GetRigidBody().pos = plane->GetPos() + EkCoord3d(2.0f, 0.0f, 6.0f);
    main->GetEngine()->GetCamera()->SetRoom(plane->GetRoom());
    mission->Refresh(400);

    const std::vector<uint32_t> shown = Corner();
    // Without pixels here, the comparison below could pass merely because one picture was missing.
    ASSERT_FALSE(shown.empty());
    Run("pause");
    ASSERT_TRUE(mission->IsPaused());
    const std::vector<uint32_t> hidden = Corner();
    EXPECT_NE(shown, hidden) << "the scope is drawn over the corner of the world";
    Run("unpause");
    // No refresh runs between the three pictures, so nothing has moved and the radar's return must
    // restore the first one pixel for pixel.
    EXPECT_EQ(Corner(), shown);
}

} // namespace
