// The first Allied mission flown by a scripted stick at 15 and at 300
// frames a second: the game's objects step on their own fixed ticks
// whatever the frame rate, so the flight goes the same way at both rates,
// second by second, through the doorway and the window into the kitchen,
// and the mission is won at nearly the same game time.
#include "types/aircraft/AirCraftVehicle.h"

#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/mission/MissionScenarioKit.h"
#include "voengine/objects/ai/VoAIrouter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int64_t kMaxMs = 60000;
// The two rates' end times differ by a few of the slower rate's frames
// at the most, and the aircraft's place at each second by a hand's width
// (the stick moves only once a frame).
constexpr int64_t kEndSlackMs = 400;
constexpr float kPlaceSlack = 0.25f;

enum class Result { Won, Lost, Undecided };

const char* RoomName(EkRoom* room) { return room && room->name.GetName() ? room->name.GetName() : ""; }

int Clamp(float v, int limit) { return int(std::max(-float(limit), std::min(float(limit), v))); }

struct Stick {
    int bank = 0;
    int pitch = 0;
};

// Bank towards the target's side, pull the nose towards its height.
Stick Steer(AirCraftVehicle* a, const EkCoord3d& target)
{
    const EkMatrixRot m = a->GetMatrix();
    EkCoord3d to = target - a->GetPos();
    const float distance = std::sqrt(to.LengthSq());
    Stick s;
    if (!(distance > 0.0f))
        return s;
    to = to * (1.0f / distance);
    const EkCoord3d nose = m.row2;
    const EkCoord3d right = m.row0 * -1.0f;
    const float yawError = std::atan2(to.Dot(right), to.Dot(nose));
    const float climb = to.y - nose.y;
    const float wantedBank = std::max(-0.8f, std::min(0.8f, -yawError * 1.5f));
    const float bank = -std::asin(std::max(-1.0f, std::min(1.0f, m.row0.y)));
    s.bank = Clamp((wantedBank - bank) * 60.0f, 60);
    s.pitch = Clamp(-climb * 80.0f - std::fabs(yawError) * 20.0f, 60);
    return s;
}

struct Outcome {
    Result result = Result::Undecided;
    int64_t endMs = 0;
    std::vector<std::string> rooms;
    bool unhurt = true;
    // Where the aircraft was at each whole second of game time.
    std::vector<EkCoord3d> places;
};

// A game of its own for each flight, set up as the mission tests' games
// are.
class TimeStepGame : public missiontest::ScenarioGame {
public:
    TimeStepGame() { playerType = "AcHurricane"; }
    Outcome Go(int fps)
    {
        Outcome run;
        SetUp();
        if (!HasFatalFailure())
            Fly(fps, &run);
        TearDown();
        return run;
    }

protected:
    void TestBody() override {}
    void MakeTypes(NfDatabase* database) override
    {
        ASSERT_TRUE(missiontest::Install(std::string(VO_DATA_DIR) + "/game/types/AirCraft.type",
                                         "game/types/AirCraft.type"));
        ScenarioGame::MakeTypes(database);
    }
    void TearDown() override
    {
        if (main && main->GetServer())
            main->GetServer()->FreePlayerUIDs();
        ScenarioGame::TearDown();
    }
    void Control(NfActor* a, NFEVENT code, int value)
    {
        NfEventInteger e(a->GetUID(), code);
        e.SetValue(value);
        e.Process(main.get());
    }
    // Frames of whole milliseconds that keep to the rate on average (300
    // a second: 3, 3 and 4 ms; 15: 67, 67 and 66 ms).
    int64_t NextFrame(int fps)
    {
        const int64_t next = (m_frames + 1) * 1000 / fps;
        const int64_t step = next - m_now;
        ++m_frames;
        NfEventInt64 advance(0xFC000000u, EVENT_TIME_ADVANCE);
        advance.SetValue(step);
        advance.Process(main.get());
        m_now = next;
        return m_now;
    }

    void Fly(int fps, Outcome* out)
    {
        NfMission* mission = Start("AlliedMission1");
        ASSERT_NE(mission, nullptr);
        NfPlayer* me = main->GetServer()->GetLocalPlayer();
        me->Spawn("0");
        auto* a = dynamic_cast<AirCraftVehicle*>(me->GetPrimaryActor());
        ASSERT_NE(a, nullptr);
        VoAIrouter router;
        router.BuildFromWorld(main.get(), mission->GetWorld());
        const float health = a->GetHealth();
        Control(a, EVENT_THRUST_SET, 255);
        out->rooms = {RoomName(a->GetRoom())};
        Stick last;
        while (m_now < kMaxMs && !mission->IsAccomplished() && !mission->HasFailed()) {
            if (me->GetPrimaryActor() == a) {
                const std::string here = RoomName(a->GetRoom());
                if (!here.empty() && here != out->rooms.back())
                    out->rooms.push_back(here);
                Stick s;
                if (!(a->IsOnGround() && m_now < 12000)) {
                    EkCoord3d target(18.0f, 2.0f, 32.0f);
                    if (AILink* link = router.GetNextLink(here.c_str(), "kitchen"))
                        target = *link->GetPos() - *link->GetDirection() * 2.0f;
                    s = Steer(a, target);
                }
                if (s.bank != last.bank)
                    Control(a, EVENT_BANK_SET, s.bank);
                if (s.pitch != last.pitch)
                    Control(a, EVENT_PITCH_SET, s.pitch);
                last = s;
                out->unhurt = a->GetHealth() == health;
            }
            // Both rates' frames end on every whole second.
            if (NextFrame(fps) % 1000 == 0 && me->GetPrimaryActor() == a)
                out->places.push_back(a->GetPos());
        }
        out->result = mission->IsAccomplished() ? Result::Won
                      : mission->HasFailed()    ? Result::Lost
                                                : Result::Undecided;
        out->endMs = m_now;
    }

private:
    int64_t m_now = 0;
    int64_t m_frames = 0;
};

Outcome FlyAt(int fps) { return TimeStepGame().Go(fps); }

} // namespace

TEST(TimeSteps, AMissionFlownAt15And300FramesASecondGoesTheSameWayAndIsWon)
{
    const Outcome slow = FlyAt(15);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const Outcome fast = FlyAt(300);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(int(slow.result), int(Result::Won)) << "at 15 frames a second, after " << slow.endMs << " ms";
    EXPECT_EQ(int(fast.result), int(Result::Won)) << "at 300 frames a second, after " << fast.endMs << " ms";
    const std::vector<std::string> path{"livingroom", "hall", "kitchen"};
    EXPECT_EQ(slow.rooms, path);
    EXPECT_EQ(fast.rooms, path);
    EXPECT_TRUE(slow.unhurt && fast.unhurt) << "no wall touched on the way";
    EXPECT_LE(std::llabs(slow.endMs - fast.endMs), kEndSlackMs)
        << "15 frames a second: " << slow.endMs << " ms, 300: " << fast.endMs << " ms";
    ASSERT_GT(slow.places.size(), 5u);
    const size_t seconds = std::min(slow.places.size(), fast.places.size());
    for (size_t i = 0; i < seconds; ++i) {
        const EkCoord3d d = slow.places[i] - fast.places[i];
        EXPECT_LE(std::sqrt(d.LengthSq()), kPlaceSlack)
            << "at " << i + 1 << " s: " << slow.places[i].x << " " << slow.places[i].y << " " << slow.places[i].z
            << " against " << fast.places[i].x << " " << fast.places[i].y << " " << fast.places[i].z;
    }
}
