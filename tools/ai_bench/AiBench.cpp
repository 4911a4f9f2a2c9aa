// Computer pilots at work: 32 aircraft of two teams (leaders of rank 3
// and wingmen of rank 2) fly the demo house for a minute of game time on
// the vehicles' 12 ms tick, hunting each other and following routes
// through the doorway. The pilots' share of one core is timed apart from
// the flight model and printed next to the goal of under 5 %.
#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"

#include "DemoHouseMission.h"
#include "HostedMain.h"

#include "types/aircraft/AirCraftAI.h"
#include "types/aircraft/AirCraftType.h"
#include "types/aircraft/AirCraftVehicle.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkName.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Path.h"
#include "platform/sys/Random.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/mission/VoMission.h"
#include "voengine/objects/ai/VoAISystem.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalPercent = 5.0;
constexpr int kAircraft = 32;
constexpr int kTickMs = 12;

const char kUsage[] =
    "usage: ai_bench [--data DIR] [--seconds N]\n"
    "\n"
    "Flies 32 computer-flown aircraft of two teams through the demo house of the\n"
    "data root and prints the share of one core their pilots take, next to the\n"
    "goal of under 5 %.\n"
    "\n"
    "  --data DIR     the data root (default: the build's data folder)\n"
    "  --seconds N    game time flown, 1 to 3600 seconds (default 60)\n"
    "  -h, --help     this text\n";

// The room is named beside the position because Fly sends the two in separate events; moving a
// start into another room means changing both.
struct Start {
    const char* room;
    EkCoord3d at;
};

const Start kStarts[] = {
    {"livingroom", EkCoord3d(-14.0f, 3.0f, 6.0f)}, {"livingroom", EkCoord3d(-6.0f, 4.0f, 16.0f)},
    {"livingroom", EkCoord3d(2.0f, 2.5f, 8.0f)},   {"hall", EkCoord3d(18.0f, 3.0f, 6.0f)},
    {"hall", EkCoord3d(15.0f, 4.0f, 18.0f)},       {"kitchen", EkCoord3d(18.0f, 3.0f, 30.0f)},
};
// An int rather than a size_t, so that i % kStartCount and i / kStartCount in Fly stay plain int
// arithmetic.
constexpr int kStartCount = int(sizeof kStarts / sizeof kStarts[0]);

// The event lives on the stack and Process is called before the return, so nothing has to be kept
// or freed by the caller.
void SendInt(NfMain* main, unsigned uid, NFEVENT code, int value)
{
    NfEventInteger e(uid, code);
    e.SetValue(value);
    e.Process(main);
}

void SendCoord(NfMain* main, unsigned uid, NFEVENT code, const EkCoord3d& value)
{
    NfEventCoord3d e(uid, code);
    e.SetValue(value);
    e.Process(main);
}

// Fly fills this at its end, so main reads it only after a true return. The tick count is kept
// with the times because main works out the game time from it.
struct Result {
    double aiSeconds = 0.0;
    double flightSeconds = 0.0;
    int ticks = 0;
};

// The pilots are refreshed here rather than inside the aircraft's tick,
// so that their time is taken apart from the flight model's.
bool Fly(HostedMain& main, EkWorld* world, int seconds, Result& result)
{
    NfDatabase* database = main.GetDatabase();
    NfPlayer* player = main.GetServer()->GetLocalPlayer();
    std::vector<AirCraftVehicle*> aircraft;
    std::vector<AirCraftAI*> pilots;
    for (int i = 0; i < kAircraft; ++i) {
        const AirCraftModel& model = kAirCraftModels[i % kAirCraftModelCount];
        // The lookup is by model name, and main has registered an AirCraftType for each entry of
        // kAirCraftModels before calling Fly. The static_cast below rests on that too.
        NfType* type = database->GetType(model.name, true);
        auto* a = type ? static_cast<AirCraftVehicle*>(type->CreatePublicInstance(player)) : nullptr;
        const Start& s = kStarts[i % kStartCount];
        EkName roomName;
        roomName.SetName(s.room);
        EkRoom* room = world->GetRoomByName(roomName);
        if (!a || !room)
            return false;
        // The integer division gives the round through kStarts, so aircraft sharing a start are
        // not stacked on one point. Aircraft 0 to 5 stand on the starts themselves; aircraft 13 is
        // in round 2 and is shifted by 1.6 in x and 0.8 in z.
        const float spread = float(i / kStartCount) * 0.8f;
        SendCoord(&main, a->GetUID(), EVENT_SETPOS, s.at + EkCoord3d(spread, 0.0f, spread * 0.5f));
        SendInt(&main, a->GetUID(), EVENT_SETROOM, int32_t(room->GetRoomId()));
        SendCoord(&main, a->GetUID(), EVENT_SETSPEED, EkCoord3d(i % 2 ? 1.5f : -1.5f, 0.0f, 0.5f));
        // Even aircraft join team 1 and odd ones team 2, 16 on each side.
        SendInt(&main, a->GetUID(), EVENT_SET_TEAM, 1 + i % 2);
        // Every fourth aircraft gets rank 3, which makes 8 leaders and 24 wingmen.
        SendInt(&main, a->GetUID(), EVENT_SET_RANK, i % 4 == 0 ? 3 : 2);
        SendInt(&main, a->GetUID(), EVENT_THRUST_SET, 255);
        // GetAI below depends on this tick having run. It comes before the timed loop, so neither
        // its time nor its 12 ms enter the result.
        a->Tick(kTickMs); // makes the pilot
        auto* ai = dynamic_cast<AirCraftAI*>(a->GetAI());
        if (!ai)
            return false;
        // Aircraft 0, 3, 6 and so on up to 30 get a route, 11 of the 32; the others get no route
        // task here.
        if (i % 3 == 0) {
            // A route through the doorway and back.
            ai->AddRoutePos(EkCoord3d(-8.0f, 2.0f, 12.0f), 0);
            ai->AddRoutePos(EkCoord3d(20.0f, 2.0f, 12.0f), 1);
            ai->AddRoutePos(EkCoord3d(0.0f, 2.0f, 12.0f), 2);
            VoAItaskEventBoolean route(a->GetUID(), AIEVENT_FOLLOW_ROUTE);
            route.SetFlag(true);
            route.SetPriority(0.5f);
            route.SetActiveTime(VoAItaskEvent::kNeverMs + 1);
            route.SetInactiveTime(VoAItaskEvent::kNeverMs + 1);
            route.Process(&main);
        }
        aircraft.push_back(a);
        pilots.push_back(ai);
    }
    // Rounded down to whole ticks: 60 s give 5000 ticks, while 1 s gives 83 ticks or 0.996 s. The
    // smallest --seconds still yields ticks, so main never divides by zero.
    const int ticks = seconds * 1000 / kTickMs;
    const float dt = float(kTickMs) * 0.001f;
    // The braces start both sums at zero, which the += in the loop needs.
    Clock::duration ai{}, flight{};
    for (int t = 0; t < ticks; ++t) {
        const Clock::time_point a0 = Clock::now();
        // All pilots are refreshed before any aircraft ticks, so the two kinds of work form two
        // unbroken stretches that three clock readings can separate.
        for (AirCraftAI* p : pilots)
            p->Refresh(dt);
        const Clock::time_point a1 = Clock::now();
        for (AirCraftVehicle* a : aircraft)
            a->Tick(kTickMs);
        const Clock::time_point a2 = Clock::now();
        ai += a1 - a0;
        flight += a2 - a1;
    }
    result.aiSeconds = std::chrono::duration<double>(ai).count();
    result.flightSeconds = std::chrono::duration<double>(flight).count();
    result.ticks = ticks;
    // The aircraft are deleted while the host is still open; main closes it after Fly has
    // returned.
    for (AirCraftVehicle* a : aircraft)
        delete a;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string data = VO_DATA_DIR;
    int seconds = 60;
    cli::CommandLine cl(argc, argv, "ai_bench", kUsage);
    while (cl.Next()) {
        if (cl.Is("--data"))
            cl.Text(&data);
        else if (cl.Is("--seconds"))
            cl.Int(&seconds, 1, 3600);
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    std::fflush(stdout);
    const std::string root = pl::AbsolutePath(data.c_str());
    if (!pl::IsDirectory(root.c_str())) {
        std::fprintf(stderr, "ai_bench: the data root %s is no folder\n", data.c_str());
        return 1;
    }
    // Set before the check below, which asks for Packlist.ini by its bare name and so relies on
    // the data root.
    pl::SetDataRoot(root);
    if (!pl::FileExists("Packlist.ini")) {
        std::fprintf(stderr, "ai_bench: %s holds no game data (no Packlist.ini)\n", data.c_str());
        return 1;
    }
    // A fixed seed, set before the host opens, starts the random sequence at the same point in
    // each run and keeps the figures comparable.
    pl::SRand(1);
    HostedMain main;
    if (!main.Open()) {
        std::fprintf(stderr, "ai_bench: cannot host the game\n");
        return 1;
    }
    auto* mission = new DemoHouseMission(&main, main.GetTextureBank());
    main.SetMission(mission);
    if (!mission->Load()) {
        std::fprintf(stderr, "ai_bench: cannot load the demo house\n");
        main.Close();
        return 1;
    }
    // The types have to be in the database before Fly, which finds them there by model name; no
    // pointer to them is kept here.
    for (const AirCraftModel& model : kAirCraftModels)
        new AirCraftType(main.GetDatabase(), model);
    main.GetDatabase()->Sync();
    Result r;
    if (!Fly(main, mission->GetWorld(), seconds, r)) {
        std::fprintf(stderr, "ai_bench: cannot place the aircraft\n");
        main.Close();
        return 1;
    }
    // Taken from the ticks really flown and not from --seconds, since the division into ticks may
    // drop a remainder.
    const double game = double(r.ticks) * kTickMs * 0.001;
    // For example, 1.5 s spent in the pilots over 60 s of game time is 2.5 %, which meets the
    // goal.
    const double percent = r.aiSeconds / game * 100.0;
    std::printf("pilots of %d aircraft: %8.3f s for %.0f s of game time = %6.2f %% of one core  (goal < %.0f %%: %s)\n",
                kAircraft, r.aiSeconds, game, percent, kGoalPercent, load.Verdict(percent < kGoalPercent));
    std::printf("flight model, for comparison: %8.3f s = %6.2f %% of one core\n", r.flightSeconds,
                r.flightSeconds / game * 100.0);
    main.Close();
    return 0;
}
