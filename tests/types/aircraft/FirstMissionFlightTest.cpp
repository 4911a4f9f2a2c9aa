// The first Allied mission flown to its end in a real Hurricane, as the
// player's stick would fly it: the pilot's aircraft, placed at the mission's
// start with its engine stopped, sinks while the engine starts at full
// throttle, gathers speed, passes the doorway into the hall and flies
// through the window into the kitchen, where the mission is won.
#include "types/aircraft/AirCraftVehicle.h"

#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/mission/MissionScenarioKit.h"
#include "voengine/objects/ai/VoAIrouter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One frame of game time. Together with kMaxMs this limits the flight to 3000 frames.
constexpr int64_t kFrameMs = 20;
// A minute of game time at the most.
constexpr int64_t kMaxMs = 60000;

// Gives an empty string for no room as well as for a room without a name, so callers can compare
// and print without null checks.
const char* RoomName(EkRoom* room) { return room && room->name.GetName() ? room->name.GetName() : ""; }

// Limits first, then cuts towards zero, so a wanted deflection below one unit leaves the stick
// centred.
int Clamp(float v, int limit) { return int(std::max(-float(limit), std::min(float(limit), v))); }

struct Stick {
    int bank = 0;
    int pitch = 0;
    bool operator!=(const Stick& o) const { return bank != o.bank || pitch != o.pitch; }
};

// Bank towards the target's side, pull the nose towards its height.
Stick Steer(AirCraftVehicle* a, const EkCoord3d& target)
{
    const EkMatrixRot m = a->GetMatrix();
    EkCoord3d to = target - a->GetPos();
    const float distance = std::sqrt(to.LengthSq());
    Stick s;
    // Written as a negation so that a NaN distance also returns a centred stick, besides the zero
    // that would break the division below.
    if (!(distance > 0.0f))
        return s;
    to = to * (1.0f / distance);
    const EkCoord3d nose = m.row2;
    const EkCoord3d right = m.row0 * -1.0f;
    // The signed angle to the target, positive to the right. atan2 covers the full circle, so a
    // target behind still gives a side to turn to.
    const float yawError = std::atan2(to.Dot(right), to.Dot(nose));
    const float climb = to.y - nose.y;
    // The wanted bank grows with the yaw error and stops at 0.8 radians, reached at an error of
    // about 0.53.
    const float wantedBank = std::max(-0.8f, std::min(0.8f, -yawError * 1.5f));
    // Rounding can push row0.y slightly past 1, where asin would return NaN, hence the limits.
    const float bank = -std::asin(std::max(-1.0f, std::min(1.0f, m.row0.y)));
    s.bank = Clamp((wantedBank - bank) * 60.0f, 60);
    // Negative pitch raises the nose. The yaw term pulls on either side, since the pull is what
    // turns a banked aircraft: a climb of 0.1 with a yaw error of 0.2 gives about -12.
    s.pitch = Clamp(-climb * 80.0f - std::fabs(yawError) * 20.0f, 60);
    return s;
}

class FirstMissionFlight : public missiontest::ScenarioGame {
protected:
    FirstMissionFlight() { playerType = "AcHurricane"; }
    void MakeTypes(NfDatabase* database) override
    {
        // The type file has to be in place before the base class makes the types. If installing
        // fails, the ASSERT returns and the base call is skipped.
        ASSERT_TRUE(missiontest::Install(std::string(VO_DATA_DIR) + "/game/types/AirCraft.type",
                                         "game/types/AirCraft.type"));
        ScenarioGame::MakeTypes(database);
    }
    // Players' objects go before the mission's world, as the game stops a
    // mission.
    void TearDown() override
    {
        if (main && main->GetServer())
            main->GetServer()->FreePlayerUIDs();
        ScenarioGame::TearDown();
    }
    NfPlayer* Me() const { return main->GetServer()->GetLocalPlayer(); }
    void Frame()
    {
        // Game time moves only through this event, and now is advanced by the same amount to stay
        // in step with it.
        NfEventInt64 advance(0xFC000000u, EVENT_TIME_ADVANCE);
        advance.SetValue(kFrameMs);
        advance.Process(main.get());
        now += kFrameMs;
    }
    void Control(NfActor* a, NFEVENT code, int value)
    {
        NfEventInteger e(a->GetUID(), code);
        e.SetValue(value);
        e.Process(main.get());
    }
    int64_t now = 0;
};

} // namespace

TEST_F(FirstMissionFlight, AHurricaneFliesFromTheStartIntoTheKitchenAndWins)
{
    NfMission* mission = Start("AlliedMission1");
    ASSERT_NE(mission, nullptr);
    Me()->Spawn("0");
    auto* a = dynamic_cast<AirCraftVehicle*>(Me()->GetPrimaryActor());
    ASSERT_NE(a, nullptr);
    ASSERT_STREQ(RoomName(a->GetRoom()), "livingroom");
    VoAIrouter router;
    // The router only supplies waypoints to this test. The aircraft is still flown by stick
    // events.
    router.BuildFromWorld(main.get(), mission->GetWorld());
    ASSERT_NE(router.GetNodeByName("kitchen"), nullptr);

    const float health = a->GetHealth();

    const bool trace = std::getenv("VO_FLIGHT_TRACE") != nullptr;
    Control(a, EVENT_THRUST_SET, 255);
    // Starts with the current room so that rooms.back() is valid. Only changes are added, so
    // flying back into a room would list it twice and fail the comparison at the end.
    std::vector<std::string> rooms{RoomName(a->GetRoom())};
    Stick last;
    while (now < kMaxMs && !mission->IsAccomplished() && !mission->HasFailed()) {
        // Compares the pointer before a is used in this frame, so a lost or replaced aircraft ends
        // the test here.
        ASSERT_EQ(Me()->GetPrimaryActor(), a) << "lost at " << now << " ms";
        const std::string here = RoomName(a->GetRoom());
        if (!here.empty() && here != rooms.back())
            rooms.push_back(here);
        // The target when the router has no further link to offer.
        EkCoord3d target(18.0f, 2.0f, 32.0f);
        if (AILink* link = router.GetNextLink(here.c_str(), "kitchen"))
            target = *link->GetPos() - *link->GetDirection() * 2.0f;
        // The stick stays centred on the ground during the first 12 s. After that the aircraft is
        // steered even if it is still down.
        const bool rolling = a->IsOnGround() && now < 12000;
        const Stick s = rolling ? Stick() : Steer(a, target);
        // An event is sent only when an axis changes, and each axis is checked on its own.
        if (s.bank != last.bank)
            Control(a, EVENT_BANK_SET, s.bank);
        if (s.pitch != last.pitch)
            Control(a, EVENT_PITCH_SET, s.pitch);
        last = s;
        Frame();
        if (trace && now % 200 == 0)
            std::printf("%lld %s pos %.2f %.2f %.2f target %.1f %.1f %.1f bank %d pitch %d h %.1f ground %d\n",
                        (long long)now, here.c_str(), a->GetPos().x, a->GetPos().y, a->GetPos().z, target.x,
                        target.y, target.z, s.bank, s.pitch, a->GetHealth(), a->IsOnGround());
    }
    const std::vector<std::string> expected{"livingroom", "hall", "kitchen"};
    EXPECT_EQ(rooms, expected);
    // An exact match: even the smallest loss of health fails.
    EXPECT_EQ(a->GetHealth(), health) << "no wall touched on the way";
    // The loop also ends on failure or after a minute, so its end alone does not prove a win.
    EXPECT_TRUE(mission->IsAccomplished()) << "at " << now << " ms";
    EXPECT_FALSE(mission->HasFailed());
}
