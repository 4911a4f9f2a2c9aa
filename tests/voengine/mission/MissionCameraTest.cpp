// The pause effect on real time: 9 ms ticks, the time scale falling by 0.02
// and rising by 0.01 a tick, the camera taken from the player's actor and
// handed back, the orbit turning.
#include "TriggerKit.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/console/NfConsoleCallback.h"
#include "voengine/core/event/NfEventInt64.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Keeps the values "time_scale" is run with.
class TimeScaleCommand : public NfConsoleCallback {
public:
    explicit TimeScaleCommand(NfConsole* console) { console->AddCommand("time_scale", this, 1, NFCMD_PLAIN); }
    bool ConsoleCommand(unsigned, int argc, char** argv, bool) override
    {
        values.push_back(argc > 0 ? argv[0] : "");
        return true;
    }
    std::vector<std::string> values;
};

class CameraFx : public missiontest::TriggerGame {
protected:
    void RealTime(int64_t ms)
    {
        NfEventInt64 tick(0xFE000000u, EVENT_TIME_SET_REAL);
        tick.SetValue(ms);
        mission->ProcessEvent(&tick);
    }
};

TEST_F(CameraFx, PausingSlowsTimeToAStandstillAndResumingSpeedsItUp)
{
    TimeScaleCommand scale(main->GetConsole());
    missiontest::Body* me = NewBody(nullptr, hall);
    Fly(me);
    me->cameraCalls.clear();
    mission->Pause(true);
    RealTime(1000);
    EXPECT_TRUE(scale.values.empty()) << "the first tick only sets the clock";
    RealTime(1020);
    EXPECT_EQ(scale.values, (std::vector<std::string>{"0.980000", "0.960000"}));
    EXPECT_EQ(mission->GetCameraClock(), 2);
    EXPECT_EQ(me->cameraCalls, "T") << "the camera is taken on the first tick";
    EXPECT_TRUE(mission->IsCameraTaken());
    // Two ticks turned the orbit by 0.018 rad about the vertical.
    const EkCoord3d orbit = mission->GetOrbitOffset();
    EXPECT_NEAR(orbit.y, 0.1f, 1e-6f);
    EXPECT_NEAR(std::sqrt(orbit.x * orbit.x + orbit.z * orbit.z), 2.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(orbit.x), 2.0f * std::sin(0.018f), 1e-5f);

    int64_t now = 1020;
    while (mission->GetTimeScale() > 0.0f && scale.values.size() < 60) {
        now += 9;
        RealTime(now);
    }
    const size_t slowing = scale.values.size();
    EXPECT_GE(slowing, 50u);
    EXPECT_LE(slowing, 51u);
    EXPECT_EQ(scale.values.back(), "0.000000");
    for (int i = 0; i < 20; ++i)
        RealTime(now += 9);
    EXPECT_EQ(scale.values.size(), slowing) << "a standstill runs nothing";
    EXPECT_EQ(me->cameraCalls, "T");

    mission->Pause(false);
    RealTime(now += 9);
    EXPECT_EQ(me->cameraCalls, "TC") << "handed back on the first tick";
    EXPECT_FALSE(mission->IsCameraTaken());
    EXPECT_EQ(scale.values.back(), "0.010000");
    while (mission->GetTimeScale() < 1.0f && scale.values.size() < slowing + 120)
        RealTime(now += 9);
    const size_t rising = scale.values.size() - slowing;
    EXPECT_GE(rising, 100u);
    EXPECT_LE(rising, 101u);
    EXPECT_EQ(scale.values.back(), "1.000000");
    for (int i = 0; i < 20; ++i)
        RealTime(now += 9);
    EXPECT_EQ(scale.values.size(), slowing + rising);
}

TEST_F(CameraFx, APausedTickWithoutAnActorMarksTheCameraTaken)
{
    TimeScaleCommand scale(main->GetConsole());
    mission->Pause(true);
    RealTime(500);
    RealTime(509);
    EXPECT_TRUE(mission->IsCameraTaken());
    EXPECT_EQ(scale.values.size(), 1u);
    // Resumed with an actor again: it gets the camera.
    missiontest::Body* me = NewBody(nullptr, hall);
    Fly(me);
    me->cameraCalls.clear();
    mission->Pause(false);
    RealTime(518);
    EXPECT_EQ(me->cameraCalls, "C");
    // A clock that ran backwards waits until it has made up for it.
    RealTime(418);
    EXPECT_LT(mission->GetCameraClock(), 0);
    const size_t before = scale.values.size();
    RealTime(427);
    EXPECT_EQ(scale.values.size(), before);
}

// A leap of the real-time clock is worked off as one second at most.
TEST_F(CameraFx, ALeapOfTheClockRunsAtMostASecondOfTicks)
{
    TimeScaleCommand scale(main->GetConsole());
    mission->Pause(true);
    RealTime(1000);
    RealTime(1000 + (int64_t(1) << 60));
    EXPECT_EQ(mission->GetTimeScale(), 0.0f);
    EXPECT_LE(mission->GetCameraClock(), 8);
    RealTime(-(int64_t(1) << 62));
    EXPECT_GE(mission->GetCameraClock(), -1000);
    EXPECT_LE(scale.values.size(), 51u);
}

} // namespace
