// Scripted flights through the demo house: fixed control events on the
// 12 ms tick from a start null (take-off from the floor, climb, banked
// turn, dive), the track compared with a stored one; walls, death and the
// explosion that follows it.
#include "AircraftTestKit.h"

#include "ek/scene/nodes/EkRoom.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using aircrafttest::House;

constexpr int kScriptedFlightStepMs = 12;

struct Command {
    int tick;
    NFEVENT code;
    int value;
};

// Full throttle on the floor, nose up to climb, a banked turn to the left,
// level again, and a dive.
const Command kScript[] = {
    {0, EVENT_THRUST_SET, 255},  {540, EVENT_PITCH_SET, -40}, {600, EVENT_PITCH_SET, 0},
    {680, EVENT_PITCH_SET, 30},  {720, EVENT_PITCH_SET, 0},   {720, EVENT_BANK_SET, -25},
    {800, EVENT_BANK_SET, 0},    {860, EVENT_PITCH_SET, 40},  {900, EVENT_PITCH_SET, 0},
};
constexpr int kTicks = 960;
// Every this many ticks a point of the track is kept.
constexpr int kSampleEvery = 20;

std::string TrackPath() { return std::string(VO_TEST_SOURCE_DIR) + "/golden/flight_track.txt"; }

std::vector<EkCoord3d> ReadTrack()
{
    std::vector<EkCoord3d> points;
    std::ifstream in(TrackPath());
    float x, y, z;
    while (in >> x >> y >> z)
        points.push_back(EkCoord3d(x, y, z));
    return points;
}

TEST(AirCraftFlight, AScriptedFlightFollowsTheStoredTrackInsideTheHouse)
{
    House house;
    ASSERT_NO_FATAL_FAILURE(house.Open());
    AirCraftVehicle* a = house.Spawn("AcHurricane", "start2");
    ASSERT_NE(a, nullptr);
    // On the floor below the start null, wheels down.
    NfEventCoord3d onFloor(a->GetUID(), EVENT_SETPOS);
    onFloor.SetValue(EkCoord3d(a->GetPos().x, -2.9f, a->GetPos().z));
    onFloor.Process(house.main.get());
    const float startHealth = a->GetHealth();
    std::vector<EkCoord3d> track;
    size_t next = 0;
    for (int tick = 0; tick < kTicks; ++tick) {
        while (next < sizeof kScript / sizeof kScript[0] && kScript[next].tick == tick) {
            house.Control(a, kScript[next].code, kScript[next].value);
            ++next;
        }
        a->Tick(kScriptedFlightStepMs);
        if (tick % kSampleEvery == 0 || std::getenv("VO_FLIGHT_TRACE")) {
            track.push_back(a->GetPos());
            if (std::getenv("VO_FLIGHT_TRACE")) {
                const EkMatrixRot r = a->GetMatrix();
                std::printf("%d pos %.2f %.2f %.2f nose %.2f %.2f %.2f right.y %.2f E %.2f v %.2f h %.1f\n", tick,
                            a->GetPos().x, a->GetPos().y, a->GetPos().z, r.row2.x, r.row2.y, r.row2.z, r.row0.y,
                            a->GetEnginePower(), std::sqrt(a->GetSpeed().LengthSq()), a->GetHealth());
            }
        }
        ASSERT_NE(a->GetRoom(), nullptr) << tick;
        ASSERT_NE(a->GetRoom(), house.world) << "left the rooms at tick " << tick;
    }
    EXPECT_EQ(a->GetHealth(), startHealth) << "the script touches no wall hard";
    if (std::getenv("VO_UPDATE_GOLDEN")) {
        std::ofstream out(TrackPath());
        for (const EkCoord3d& p : track)
            out << p.x << ' ' << p.y << ' ' << p.z << '\n';
        return;
    }
    const std::vector<EkCoord3d> golden = ReadTrack();
    ASSERT_EQ(golden.size(), track.size());
    for (size_t i = 0; i < track.size(); ++i) {
        const EkCoord3d d = track[i] - golden[i];
        EXPECT_LT(std::sqrt(d.LengthSq()), 0.05f) << "point " << i << " at " << track[i].x << ' ' << track[i].y
                                                  << ' ' << track[i].z;
    }
}

} // namespace
