// Times a mission's frame: one game-time refresh of a mission holding
// 1,000 triggers (spheres, rooms and kill triggers) among 64 aircraft, and
// one drawing of the radar (the scope's geometry and blips, onto a screen
// that draws nothing). Goal: under 1 ms a frame on one core; a 60 fps frame
// has 16.
//   mission_bench [--frames N] [--triggers N]

#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"
#include "platform/cli/StagedFile.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Path.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/mission/VoMission.h"
#include "voengine/objects/VoObjects.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds a mission without a window and measures what one frame of it costs in real time. main
// makes a scratch folder, sets up BenchMain with a mission, three rooms, the aircraft and the
// triggers, runs warm-up frames, and then times each refresh together with its post-render event.
// A last pass refreshes every trigger directly. The order matters: rooms come before the aircraft
// placed in them, and aircraft before the triggers that name them. Results are kept outside the
// block that owns the framework and printed once it is gone.
const char kUsage[] =
    "usage: mission_bench [--frames N] [--triggers N]\n"
    "Times one mission frame: a game-time refresh of a mission with that many\n"
    "triggers (default 1000) among 64 aircraft, and one radar drawing, over N\n"
    "frames (default 2000) of 16 ms. The framework's files go into a temporary\n"
    "folder under $TMPDIR or /tmp.\n"
    "  --frames N       frames timed, 1 to 1000000\n"
    "  --triggers N     triggers, 0 to 100000\n"
    "  -h, --help       this text\n";

// Placed as an 8 by 8 grid below; a larger number only adds rows.
constexpr int kAircraft = 64;
// Game time handed to each refresh. It is fixed, so the simulated step does not depend on how long
// a frame really took.
constexpr int64_t kFrameMs = 16;

// The framework's parts a mission needs, without a window or driver.
class BenchMain : public NfMain {
public:
    BenchMain() : NfMain(VoAssembly::MakeLayers()) {}

    // Fills the parts inherited from NfMain and connects a local server. Returns false when that
    // yields no local player, whom main needs to put into an aircraft.
    bool Make()
    {
        m_database = new NfDatabase(this);
        m_engine = new NfEngine(this);
        m_server = new NfServer(this);
        m_server->Connect("local", true);
        m_screen = &m_nullScreen;
        return m_server->GetLocalPlayer() != nullptr;
    }
    // Takes ownership: the mission held before is deleted, and the new one is deleted with this
    // object.
    void SetMission(NfMission* mission)
    {
        delete m_mission;
        m_mission = mission;
    }
    ~BenchMain() override
    {
        // Deleted here rather than left to the base class, so the mission goes while this object
        // is still whole.
        delete m_mission;
        m_mission = nullptr;
        // m_nullScreen is a member of this class and is destroyed before the NfMain destructor
        // runs, so the base must not be left pointing at it.
        m_screen = nullptr;
    }

private:
    GtNullScreen m_nullScreen;
};

class BenchMission : public NfMission {
public:
    explicit BenchMission(NfMain* main) : NfMission(main, nullptr) {}
};

// A type defined in code: Load has nothing to read and reports success, and each instance is a
// plain VoVehicle.
class AircraftType : public NfType {
public:
    explicit AircraftType(NfDatabase* database) : NfType(database)
    {
        SetName("BenchAircraft");
        SetModulePath(NfType::kInternal);
        SetTypeID(1);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new VoVehicle(heap, main, this); }
    bool Load() override { return true; }
    void Free() override {}
    bool IsLastTypeOfModule() override { return false; }
};

// Converts counter ticks to milliseconds: at 10,000,000 ticks a second, 25,000 ticks are 2.5 ms.
double Ms(int64_t ticks) { return double(ticks) * 1000.0 / double(pl::PerfFrequency()); }

int Fail(const std::string& why)
{
    std::fprintf(stderr, "mission_bench: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 2000;
    int triggers = 1000;
    cli::CommandLine cl(argc, argv, "mission_bench", kUsage);
    while (cl.Next()) {
        if (cl.Is("--frames"))
            cl.Int(&frames, 1, 1000000);
        else if (cl.Is("--triggers"))
            cl.Int(&triggers, 0, 100000);
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    std::fflush(stdout);
    const char* tmp = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset.
    const std::string tmpDir = tmp && *tmp ? tmp : "/tmp";
    std::string folder;
    errno = 0;
    if (!pl::MakeTempFolder(tmpDir.c_str(), "mission_bench_", &folder))
        return Fail(tmpDir + ": no temporary folder can be made there (" +
                    cli::SystemReason(errno, "unknown reason") + ")");
    // The framework's settings files land in the scratch folder, which goes
    // however the run ends.
    folder = pl::AbsolutePath(folder.c_str());
    // Set before BenchMain is built, so that the framework finds the scratch folder from the
    // start.
    pl::SetDataRoot(folder);
    struct Remove {
        std::string path;
        // Runs on every return from here on. The object is declared ahead of the block holding
        // BenchMain, so the framework is torn down before its folder is removed.
        ~Remove() { pl::RemoveTree(path.c_str()); }
    } removeFolder{folder};

    double perFrame = 0.0, worst = 0.0, fullPass = 0.0;
    {
        BenchMain main;
        if (!main.Make())
            return Fail("no local game");
        auto* mission = new BenchMission(&main);
        // main owns the mission from here; the local pointer is only for use inside this block.
        main.SetMission(mission);
        EkWorld* world = mission->GetWorld();
        const char* const names[] = {"livingroom", "hall", "kitchen"};
        std::vector<EkRoom*> rooms;
        for (const char* name : names) {
            EkRoom* room = new EkRoom(world);
            room->name.SetName(name);
            rooms.push_back(room);
        }
        main.GetEngine()->GetCamera()->SetRoom(rooms[0]);

        // The aircraft, spread over the rooms; the player flies the first.
        auto* type = new AircraftType(main.GetDatabase());
        std::vector<NfTypeInstance*> aircraft;
        for (int i = 0; i < kAircraft; ++i) {
            NfTypeInstance* a = type->CreatePublicInstance(mission);
            if (!a)
                return Fail("no aircraft");
            NfEventCoord3d pos(a->GetUID(), EVENT_SETPOS);
            // The integer division picks the row: aircraft 10 has column 2 and row 1, which gives
            // (4, 4, 2).
            pos.SetValue(EkCoord3d(float(i % 8) * 2.0f, 4.0f, float(i / 8) * 2.0f));
            pos.Process(&main);
            NfEventInteger room(a->GetUID(), EVENT_SETROOM);
            // Rooms are dealt out in turn, so with 64 aircraft the first room gets 22 and the
            // other two 21 each.
            room.SetValue(rooms[size_t(i) % rooms.size()]->GetRoomId());
            room.Process(&main);
            NfEventInteger team(a->GetUID(), EVENT_SET_TEAM);
            team.SetValue(i % 2);
            team.Process(&main);
            aircraft.push_back(a);
        }
        // The event's first argument is the player's ID shifted up by 24 bits; the aircraft to fly
        // travels as the event's value.
        NfEventUID fly(main.GetServer()->GetLocalPlayer()->GetID() << 24, EVENT_PLAYER_SETPRIMARYACTOR);
        fly.SetUID(aircraft[0]->GetUID());
        fly.Process(&main);

        // Spheres around the aircraft (on the player and on anyone), rooms,
        // and kills of named aircraft.
        NfTriggerList* list = mission->GetTriggerList();
        for (int i = 0; i < triggers; ++i) {
            EkPosition at;
            // The steps 16 and 13 share no factor, so a pair of coordinates comes back only after
            // 208 triggers. Trigger 20 sits at (4, 4, 7).
            at = EkCoord3d(float(i % 16), 4.0f, float(i % 13));
            at.room = rooms[size_t(i) % rooms.size()];
            // Four kinds in equal shares: the default 1000 triggers make 250 of each, half of them
            // spheres.
            switch (i % 4) {
            case 0:
                new NfTrigger(&main, list, NFTRIGGER_STATICSPHERE, nullptr, at, 3.0f, nullptr);
                break;
            case 1:
                new NfTrigger(&main, list, NFTRIGGER_STATICSPHERE, "*", at, 3.0f, nullptr);
                break;
            case 2:
                new NfTrigger(&main, list, NFTRIGGER_ROOM, "*", names[i % 3], nullptr);
                break;
            default:
                // Only indices 3, 7, 11 and so on get here, so the kill triggers name 16 of the 64
                // aircraft, several triggers sharing each one.
                new NfTrigger(&main, list, NFTRIGGER_KILLED, aircraft[size_t(i) % aircraft.size()]->Name().GetString(),
                              nullptr);
                break;
            }
        }

        NfEvent postRender(TARGET_MISSION, EVENT_POSTRENDER);
        NfMission::SetTriggerClock(0.0f);
        // A first second settles the lists and the radar's buffers.
        for (int i = 0; i < 63; ++i) {
            // 63 frames of 16 ms make 1008 ms of game time, and none of it enters the figures.
            mission->Refresh(kFrameMs);
            mission->ProcessEvent(&postRender);
        }
        int64_t total = 0, slowest = 0;
        for (int i = 0; i < frames; ++i) {
            // Refresh and drawing are timed as one span; the sums are made after the second
            // reading, so they are not counted.
            const int64_t t0 = pl::PerfCounter();
            mission->Refresh(kFrameMs);
            mission->ProcessEvent(&postRender);
            const int64_t t = pl::PerfCounter() - t0;
            total += t;
            slowest = std::max(slowest, t);
        }
        perFrame = Ms(total) / frames;
        worst = Ms(slowest);
        // Every trigger at once, as a long frame of a second would.
        const int64_t t0 = pl::PerfCounter();
        // Calls each trigger directly instead of going through the mission's refresh, and is timed
        // apart from the frame figures.
        for (NfTrigger* t = mission->GetTriggers(); t; t = t->GetNext())
            t->Refresh(kFrameMs);
        fullPass = Ms(pl::PerfCounter() - t0);
    }
    // The verdict rests on the average alone; a slowest frame above 1 ms is shown but does not
    // change it.
    std::printf("mission frame (%d triggers, %d aircraft, radar): %.4f ms a frame, slowest %.4f ms  "
                "(goal < 1 ms: %s)\n",
                triggers, kAircraft, perFrame, worst, load.Verdict(perFrame < 1.0));
    std::printf("every trigger re-tested at once: %.4f ms\n", fullPass);
    // Missing the goal is only printed; the exit status stays 0.
    return 0;
}
