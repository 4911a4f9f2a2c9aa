// A Hurricane of the aircraft plug-in flies from the living room to the
// kitchen: a scripted pilot asks the house's route graph for the portal to
// pass next and steers towards it with the control events a player's
// stick sends, on the vehicles' 12 ms tick. It has to pass the doorway into
// the hall and the window into the kitchen, unhurt, within a bounded time.
#include "types/aircraft/AircraftTestKit.h"

#include "ek/scene/nodes/EkRoom.h"
#include "voengine/objects/ai/VoAIrouter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using aircrafttest::House;

constexpr int kStepMs = 12;
// Half a minute of game time at the most.
constexpr int kMaxTicks = 30000 / kStepMs;
// The ground roll before the pilot takes the stick.
constexpr int kTakeOffTicks = 480;

const char* RoomName(EkRoom* room) { return room && room->name.GetName() ? room->name.GetName() : ""; }

int Clamp(float v, int limit) { return int(std::max(-float(limit), std::min(float(limit), v))); }

// The stick of the scripted pilot: bank towards the target's side, pull the
// nose towards its height, a steady throttle.
struct Stick {
    int bank = 0;
    int pitch = 0;
};

Stick Steer(AirCraftVehicle* a, const EkCoord3d& target)
{
    const EkMatrixRot m = a->GetMatrix();
    EkCoord3d to = target - a->GetPos();
    const float distance = std::sqrt(to.LengthSq());
    Stick s;
    if (!(distance > 0.0f))
        return s;
    to = to * (1.0f / distance);
    // The nose points along z of the frame, the right wing along -x.
    const EkCoord3d nose = m.row2;
    const EkCoord3d right = m.row0 * -1.0f;
    const float side = to.Dot(right), ahead = to.Dot(nose);
    const float yawError = std::atan2(side, ahead);
    const float climb = to.y - nose.y;
    // Bank into the turn, level the wings when on course.
    const float wantedBank = std::max(-0.8f, std::min(0.8f, -yawError * 1.5f));
    // Banked to the right, the right wing is low.
    const float bank = -std::asin(std::max(-1.0f, std::min(1.0f, m.row0.y)));
    s.bank = Clamp((wantedBank - bank) * 60.0f, 60);
    s.pitch = Clamp(-climb * 80.0f - std::fabs(yawError) * 20.0f, 60);
    return s;
}

} // namespace

TEST(HouseFlight, AHurricaneFliesFromTheLivingRoomThroughTheHallIntoTheKitchen)
{
    House house;
    ASSERT_NO_FATAL_FAILURE(house.Open());
    VoAIrouter router;
    router.BuildFromWorld(house.main.get(), house.world);
    ASSERT_NE(router.GetNodeByName("kitchen"), nullptr);

    AirCraftVehicle* a = house.Spawn("AcHurricane", "start0");
    ASSERT_NE(a, nullptr);
    // On the floor below the start, its nose towards the doorway: it takes
    // off at full throttle before the pilot steers.
    const EkCoord3d runway(-16.0f, -2.9f, 8.0f);
    EkCoord3d toDoor = EkCoord3d(10.0f, -2.9f, 12.0f) - runway;
    toDoor.Normalize();
    EkMatrixRot heading;
    heading.row2 = toDoor;
    heading.row1 = EkCoord3d(0, 1, 0);
    heading.row0 = heading.row1.Cross(heading.row2);
    NfEventMatrixRotation turn(a->GetUID(), EVENT_SETMATRIXROT);
    turn.SetRotation(heading);
    turn.Process(house.main.get());
    NfEventCoord3d onFloor(a->GetUID(), EVENT_SETPOS);
    onFloor.SetValue(runway);
    onFloor.Process(house.main.get());
    const float health = a->GetHealth();
    house.Control(a, EVENT_THRUST_SET, 255);
    const bool trace = std::getenv("VO_FLIGHT_TRACE") != nullptr;
    std::vector<std::string> rooms{RoomName(a->GetRoom())};
    ASSERT_EQ(rooms.front(), "livingroom");
    int tick = 0;
    int kitchenTicks = 0;
    Stick last;
    for (; tick < kMaxTicks && kitchenTicks < 100; ++tick) {
        EkRoom* room = a->GetRoom();
        ASSERT_NE(room, nullptr);
        const std::string here = RoomName(room);
        if (here != rooms.back())
            rooms.push_back(here);
        kitchenTicks += here == "kitchen";
        // The portal on the way (its direction faces back into this room),
        // aimed at through its middle and a little beyond; in the kitchen,
        // its middle.
        EkCoord3d target(18.0f, 2.0f, 32.0f);
        if (AILink* link = router.GetNextLink(here.c_str(), "kitchen"))
            target = *link->GetPos() - *link->GetDirection() * 2.0f;
        const Stick s = tick < kTakeOffTicks ? Stick() : Steer(a, target);
        if (s.bank != last.bank)
            house.Control(a, EVENT_BANK_SET, s.bank);
        if (s.pitch != last.pitch)
            house.Control(a, EVENT_PITCH_SET, s.pitch);
        last = s;
        a->Tick(kStepMs);
        if (trace && tick % 10 == 0)
            std::printf("%d %s pos %.2f %.2f %.2f target %.1f %.1f %.1f bank %d pitch %d h %.1f\n", tick, here.c_str(),
                        a->GetPos().x, a->GetPos().y, a->GetPos().z, target.x, target.y, target.z, s.bank, s.pitch,
                        a->GetHealth());
    }
    const std::vector<std::string> expected{"livingroom", "hall", "kitchen"};
    EXPECT_EQ(rooms, expected) << "through the doorway, then the window";
    EXPECT_GE(kitchenTicks, 100) << "still flying in the kitchen after " << tick * kStepMs << " ms";
    EXPECT_LT(tick, kMaxTicks);
    EXPECT_EQ(a->GetHealth(), health) << "no wall touched on the way";
}
