// The first Allied mission paused headless: game time has come to a
// standstill and the camera circles the player's Hurricane (the game's own
// aircraft plug-in) in the living room, aiming at it. A frame after a fixed stretch of real time is drawn
// through the Direct3D driver against a golden image (regenerate with
// VO_UPDATE_GOLDEN=1); the same real time always gives the same frame.
#include "MissionScenarioKit.h"
#include "drivers/DriverScenes.h"
#include "drivers/DriverTestUtil.h"
#include "ek/render/camera/EkCamera.h"
#include "platform/video/Window.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/types/NfActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A 640 x 480 frame at half size, every 2 x 2 block its mean: the golden
// image stays small.
std::vector<uint32_t> Half(const std::vector<uint32_t>& frame)
{
    std::vector<uint32_t> half(320 * 240);
    for (size_t y = 0; y < 240; ++y)
        for (size_t x = 0; x < 320; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (size_t j = 0; j < 2; ++j)
                for (size_t i = 0; i < 2; ++i)
                    for (unsigned c = 0; c < 3; ++c)
                        sum[c] += (frame[(y * 2 + j) * 640 + x * 2 + i] >> (16 - 8 * c)) & 0xFFu;
            half[y * 320 + x] = 0xFF000000u | (sum[0] / 4) << 16 | (sum[1] / 4) << 8 | sum[2] / 4;
        }
    return half;
}

class OrbitGolden : public missiontest::ScenarioGame {
protected:
    OrbitGolden() { playerType = "AcHurricane"; }
    void SetUp() override
    {
        ASSERT_TRUE(missiontest::Install(std::string(VO_TEST_MODULE_DIR) + "/missionstandins.type",
                                         "game/types/missionstandins.type"));
        ASSERT_TRUE(missiontest::Install(std::string(VO_TEST_DATA_DIR) + "/game/types/AirCraft.type",
                                         "game/types/AirCraft.type"));
        pl::Window::SetHeadless(true);
        ASSERT_TRUE(window.Create("orbit", 640, 480, false));
        ASSERT_EQ(host.Open(window, "gthal", "Vorlane Software Rasterizer", 32), "");
        ScenarioGame::SetUp();
        main->GetTextureBank()->AttachTo(host.device);
        main->SetScreen(host.screen);
    }
    void TearDown() override
    {
        if (main) {
            main->StopMission();
            main->SetScreen(nullptr);
            main->GetTextureBank()->Detach();
        }
        ScenarioGame::TearDown();
        host.Close();
        window.Destroy();
        pl::Window::SetHeadless(false);
    }
    NfPlayer* Me() const { return main->GetServer()->GetLocalPlayer(); }
    void GameFrame(int64_t ms)
    {
        NfEventInt64 advance(0xFC000000u, EVENT_TIME_ADVANCE);
        advance.SetValue(ms);
        advance.Process(main.get());
    }
    void RealTime(int64_t ms)
    {
        NfEventInt64 tick(0xFE000000u, EVENT_TIME_SET_REAL);
        tick.SetValue(ms);
        Mission()->ProcessEvent(&tick);
    }
    // The mission paused at its start, then real time run on in steps of a
    // 60 Hz display for that long; the frame drawn at the end.
    std::vector<uint32_t> PausedFrame(int64_t realMs)
    {
        NfMission* mission = Start("AlliedMission1");
        EXPECT_NE(mission, nullptr);
        if (!mission)
            return {};
        Me()->Spawn("0");
        Run("glowbox all");
        for (int i = 0; i < 5; ++i)
            GameFrame(20);
        Run("pause");
        EXPECT_TRUE(mission->IsPaused());
        RunRealTime(realMs);
        return Draw();
    }
    // Real time on from where it was, in steps of a 60 Hz display.
    void RunRealTime(int64_t ms)
    {
        for (const int64_t end = clock + ms; clock < end; clock += 16)
            RealTime(clock);
    }
    std::vector<uint32_t> Draw()
    {
        NfEvent render(0xFF000000u, EVENT_RENDER);
        render.Process(main.get());
        int w = 0, h = 0;
        const uint32_t* frame = window.GetFrame(&w, &h);
        EXPECT_NE(frame, nullptr);
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        if (!frame || w != 640 || h != 480)
            return {};
        return std::vector<uint32_t>(frame, frame + size_t(w) * size_t(h));
    }

    int64_t clock = 0;
    pl::Window window;
    scenes::SceneHost host;
};

TEST_F(OrbitGolden, ThePausedCameraCirclesTheAircraftAndLooksAtIt)
{
    const std::vector<uint32_t> frame = PausedFrame(3000);
    ASSERT_EQ(frame.size(), 640u * 480u);
    NfMission* mission = Mission();
    EXPECT_TRUE(mission->IsCameraTaken());
    EXPECT_EQ(mission->GetTimeScale(), 0.0f) << "time stands still";
    NfActor* plane = Me()->GetPrimaryActor();
    ASSERT_NE(plane, nullptr);
    EkCamera* camera = main->GetEngine()->GetCamera();
    camera->GetWorldRelation();
    EkCoord3d look = plane->GetPos() - camera->localPos;
    const float distance = std::sqrt(look.x * look.x + look.y * look.y + look.z * look.z);
    EXPECT_GT(distance, 0.5f) << "the camera stands off the aircraft";
    EXPECT_LT(distance, 4.0f);
    look = look * (1.0f / distance);
    EXPECT_NEAR(camera->localRot.row2.x, look.x, 1e-3f);
    EXPECT_NEAR(camera->localRot.row2.y, look.y, 1e-3f);
    EXPECT_NEAR(camera->localRot.row2.z, look.z, 1e-3f);
    EXPECT_EQ(drivertest::CompareGolden(VO_TEST_SOURCE_DIR, "paused_orbit", Half(frame).data(), 320, 320, 240, 3, 0), "");

    // Half a second later the camera has gone on round the standing aircraft.
    RunRealTime(500);
    const std::vector<uint32_t> later = Draw();
    ASSERT_EQ(later.size(), frame.size());
    size_t differing = 0;
    for (size_t i = 0; i < frame.size(); ++i)
        differing += frame[i] != later[i];
    EXPECT_GT(differing, frame.size() / 4);
}

} // namespace
