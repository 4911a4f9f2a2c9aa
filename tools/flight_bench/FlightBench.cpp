// Aircraft steps a second: 32 aircraft of the four types flying the demo
// house on the vehicles' 12 ms tick (flight model, contact probes, world
// collisions, refresh), once in free flight through the rooms and once
// pressed against the walls. The goal is 100,000 steps a second on one
// core; real time for 32 aircraft is 2,667.
#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"

#include "DemoHouseMission.h"
#include "HostedMain.h"

#include "types/aircraft/AirCraftType.h"
#include "types/aircraft/AirCraftVehicle.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkName.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Path.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/mission/VoMission.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Both runs are held against this same figure. It is compared and printed only: missing it changes
// the verdict text, not the exit status.
constexpr double kGoal = 100000.0;
// The real-time figure follows from this count: a 12 ms tick is 83.3 steps a second for one
// aircraft, and 32 times that is 2,667. The usage text and the two result lines spell out 32 and
// 2,667 as plain text, so they must change along with this constant.
constexpr int kAircraft = 32;

const char kUsage[] =
    "usage: flight_bench [--data DIR] [--ticks N]\n"
    "\n"
    "Flies 32 aircraft through the demo house of the data root and prints the\n"
    "aircraft steps a second, in free flight and against the walls, next to the\n"
    "goal of 100,000.\n"
    "\n"
    "  --data DIR    the data root (default: the build's data folder)\n"
    "  --ticks N     12 ms ticks of each aircraft per run, 10 to 100000 (default 1000)\n"
    "  -h, --help    this text\n";

// A start for some of the aircraft. The room must be the name of a room in the loaded world,
// because Run looks it up by name and gives up with a rate of 0 when it is not found.
struct Place {
    const char* room;
    EkCoord3d at;
    EkCoord3d velocity;
};

// The event class is picked at compile time from the type of the value: an EkCoord3d goes out as a
// coordinate event, anything else as an integer event. That is why callers cast to int32_t first;
// a float passed here would end up in an integer event.
template <class T> void Send(NfMain* main, unsigned uid, NFEVENT code, const T& value)
{
    if constexpr (std::is_same<T, EkCoord3d>::value) {
        NfEventCoord3d e(uid, code);
        e.SetValue(value);
        e.Process(main);
    } else {
        NfEventInteger e(uid, code);
        e.SetValue(value);
        e.Process(main);
    }
}

// Runs every aircraft `ticks` ticks from its place; steps a second.
double Run(HostedMain& main, EkWorld* world, const std::vector<Place>& places, int ticks)
{
    NfDatabase* database = main.GetDatabase();
    NfPlayer* player = main.GetServer()->GetLocalPlayer();
    std::vector<AirCraftVehicle*> aircraft;
    for (int i = 0; i < kAircraft; ++i) {
        // The models are dealt out in turn, so with four of them the 32 aircraft are eight of each
        // type.
        const AirCraftModel& model = kAirCraftModels[i % kAirCraftModelCount];
        NfType* type = database->GetType(model.name, true);
        // The cast is unchecked. It relies on main having registered an AirCraftType under each
        // model name before the first Run.
        auto* a = type ? static_cast<AirCraftVehicle*>(type->CreatePublicInstance(player)) : nullptr;
        EkName roomName;
        roomName.SetName(places[size_t(i) % places.size()].room);
        EkRoom* room = world->GetRoomByName(roomName);
        // A rate of 0 stands for a run that could not be set up; main turns it into exit status 1.
        if (!a || !room)
            return 0.0;
        const Place& p = places[size_t(i) % places.size()];
        // Aircraft that share a place are set apart along x. The division is a whole-number one:
        // with four places, aircraft 0 to 3 get 0, 4 to 7 get 0.7, and 28 to 31 get 4.9.
        const float spread = float(i / int(places.size())) * 0.7f;
        Send(&main, a->GetUID(), EVENT_SETPOS, p.at + EkCoord3d(spread, 0.0f, 0.0f));
        Send(&main, a->GetUID(), EVENT_SETROOM, int32_t(room->GetRoomId()));
        Send(&main, a->GetUID(), EVENT_SETSPEED, p.velocity);
        Send(&main, a->GetUID(), EVENT_THRUST_SET, int32_t(255));
        aircraft.push_back(a);
    }
    // The clock starts after the last aircraft is set up, so creation and the start events are not
    // in the figure.
    const Clock::time_point start = Clock::now();
    // Time is the outer loop: all aircraft finish one 12 ms tick before any begins the next, so
    // they move through the world together rather than one after another.
    for (int t = 0; t < ticks; ++t)
        for (AirCraftVehicle* a : aircraft)
            a->Tick(12);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The aircraft belong to this run. They go after the time is taken, and before the second run
    // uses the same world.
    for (AirCraftVehicle* a : aircraft)
        delete a;
    // At 1000 ticks the run makes 32,000 steps; if that takes 0.25 s, the result is 128,000. The
    // test keeps a clock that did not advance from causing a division by zero.
    return seconds > 0.0 ? double(ticks) * double(kAircraft) / seconds : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string data = VO_DATA_DIR;
    int ticks = 1000;
    cli::CommandLine cl(argc, argv, "flight_bench", kUsage);
    while (cl.Next()) {
        if (cl.Is("--data"))
            cl.Text(&data);
        else if (cl.Is("--ticks"))
            cl.Int(&ticks, 10, 100000);
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    // Flushed so that the load line is out before the long runs and before any error message, even
    // when the output goes to a pipe.
    std::fflush(stdout);
    const std::string root = pl::AbsolutePath(data.c_str());
    if (!pl::IsDirectory(root.c_str())) {
        std::fprintf(stderr, "flight_bench: the data root %s is no folder\n", data.c_str());
        return 1;
    }
    pl::SetDataRoot(root);
    // The name is relative and is meant to be found under the root set just above, so SetDataRoot
    // has to come first.
    if (!pl::FileExists("Packlist.ini")) {
        std::fprintf(stderr, "flight_bench: %s holds no game data (no Packlist.ini)\n", data.c_str());
        return 1;
    }
    HostedMain main;
    if (!main.Open()) {
        std::fprintf(stderr, "flight_bench: cannot host the game\n");
        return 1;
    }
    auto* mission = new DemoHouseMission(&main, main.GetTextureBank());
    main.SetMission(mission);
    if (!mission->Load()) {
        std::fprintf(stderr, "flight_bench: cannot load the demo house\n");
        main.Close();
        return 1;
    }
    // The pointers are not kept: each type is handed the database, and Run gets it back from there
    // by its model name.
    for (const AirCraftModel& model : kAirCraftModels)
        new AirCraftType(main.GetDatabase(), model);
    main.GetDatabase()->Sync();
    EkWorld* world = mission->GetWorld();

    // Mid-room, flying level; and at the walls, flying into them.
    const std::vector<Place> free = {
        {"livingroom", EkCoord3d(-14.0f, 3.0f, 6.0f), EkCoord3d(0.0f, 0.0f, 2.0f)},
        {"livingroom", EkCoord3d(-6.0f, 4.0f, 16.0f), EkCoord3d(2.0f, 0.0f, 0.0f)},
        {"hall", EkCoord3d(18.0f, 3.0f, 6.0f), EkCoord3d(0.0f, 0.0f, 2.0f)},
        {"kitchen", EkCoord3d(18.0f, 3.0f, 30.0f), EkCoord3d(-2.0f, 0.0f, 0.0f)},
    };
    // Each velocity points along a single axis. The first three go along x or z, while the last
    // starts low and moves down y, so contact is not limited to the upright walls.
    const std::vector<Place> walls = {
        {"livingroom", EkCoord3d(-19.6f, 2.0f, 6.0f), EkCoord3d(-2.0f, 0.0f, 0.0f)},
        {"hall", EkCoord3d(12.0f, 2.0f, 23.6f), EkCoord3d(0.0f, 0.0f, 2.0f)},
        {"kitchen", EkCoord3d(25.6f, 2.0f, 30.0f), EkCoord3d(2.0f, 0.0f, 0.0f)},
        {"hall", EkCoord3d(18.0f, -2.9f, 2.0f), EkCoord3d(0.0f, -1.0f, 0.0f)},
    };
    const double freeRate = Run(main, world, free, ticks);
    const double wallRate = Run(main, world, walls, ticks);
    std::printf("free flight:  %10.0f aircraft steps/s  (goal %.0f: %s; real time 2,667)\n", freeRate, kGoal,
                load.Verdict(freeRate >= kGoal));
    std::printf("wall contact: %10.0f aircraft steps/s  (goal %.0f: %s; real time 2,667)\n", wallRate, kGoal,
                load.Verdict(wallRate >= kGoal));
    main.Close();
    return freeRate > 0.0 && wallRate > 0.0 ? 0 : 1;
}
