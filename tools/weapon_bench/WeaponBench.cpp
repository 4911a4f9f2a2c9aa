// weapon_bench: what the weapon plug-in's shots cost. On one core, a hosted
// game keeps 500 machine-gun bullets and 50 cannon shells flying among 32
// vehicles in a walled hall (shots that end are replaced), and every frame
// each shot makes its flight step (traced through the hall, the shells'
// proximity fuse over the vehicles) and its drawing pass. Prints the mean
// frame time next to its goal.
#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"
#include "SceneKit.h"
#include "Textures.h"
#include "WeaponArt.h"
#include "WpRegistry.h"
#include "Ammunition.h"

#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/sys/Path.h"
#include "platform/sys/Random.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/mission/VoMission.h"
#include "voengine/objects/VoObjects.h"
#include "voengine/objects/vehicles/VoVehicles.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// The ranges and defaults quoted here are written again in main, as the cl.Int bounds and the
// starting values, so a change to one needs the other.
const char kUsage[] =
    "usage: weapon_bench [--frames N] [--bullets N] [--shells N]\n"
    "\n"
    "Times the weapon plug-in's shots on one core: bullets and cannon shells\n"
    "flying among 32 vehicles in a walled hall, each frame a flight step and a\n"
    "drawing pass of every shot; ended shots are replaced.\n"
    "  --frames N    frames timed, 1 to 100000 (default 600)\n"
    "  --bullets N   bullets kept flying, 0 to 100000 (default 500)\n"
    "  --shells N    shells kept flying, 0 to 100000 (default 50)\n"
    "  -h, --help    this text\n"
    "Exit status: 0 done, 1 the weapons could not be set up, 2 bad command line.\n";

constexpr double kGoalMs = 2.0;
constexpr int kVehicles = 32;
// Simulated time handed to each shot's flight step. It is fixed, so the flight covers the same
// distance however slowly the machine runs the frame.
constexpr int64_t kFrameMs = 16;
// Half the hall's side and also its full height: the box below spans -30 to 30 in x and z, and 0
// to 30 in y.
constexpr float kHalf = 30.0f;

void Quiet(const char*, void*) {}

class BenchMission : public NfMission {
public:
    explicit BenchMission(NfMain* main) : NfMission(main, nullptr) {}
    void Refresh(int64_t) override {}
    bool Load() override { return true; }
    void ProcessEvent(NfEvent*) override {}
};

// Fills in the engine parts that SetUp, Fire and Refill later fetch through main's getters. Each
// part gets this main as its owner argument, and the empty mission keeps mission logic out of the
// run.
class BenchMain : public NfMain {
public:
    BenchMain() : NfMain(VoAssembly::MakeLayers())
    {
        m_server = new NfServer(this);
        m_server->Connect("bench", true);
        m_engine = new NfEngine(this);
        m_database = new NfDatabase(this);
        m_mission = new BenchMission(this);
    }
};

class Craft : public VoVehicle {
public:
    Craft(NfUIDHeap* heap, NfMain* main, VoVehicleType* type) : VoVehicle(heap, main, type) {}
    bool IsAirCraft() override { return true; }
};

// Load succeeds without reading anything, so the vehicles need no content files of their own.
// CreateInstance passes the type itself on to the new Craft.
class CraftType : public VoVehicleType {
public:
    explicit CraftType(NfDatabase* database) : VoVehicleType(database, "AcBench") { SetModulePath(kInternal); }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Craft(heap, main, this); }
    bool Load() override { return true; }
    bool IsLastTypeOfModule() override { return false; }
};

// Maps a random draw linearly onto -half to half: a draw of 0 gives -half, kRandMax gives +half.
float Spread(float half) { return (float(pl::Rand()) / float(pl::kRandMax) * 2.0f - 1.0f) * half; }

// Seconds since an arbitrary start, so only differences between two calls mean anything.
double Now() { return double(pl::PerfCounter()) / double(pl::PerfFrequency()); }

struct Bench {
    // The shots' models live in the mission world: they go first.
    ~Bench() { main.GetServer()->GetLocalPlayer()->FreeUIDs(); }

    // Still whole while the destructor body above runs, because members are destroyed only after
    // it.
    BenchMain main;
    EkRoom* hall = nullptr;
    std::vector<Craft*> crafts;
    NfType* bullet = nullptr;
    NfType* shell = nullptr;

    // Needs the data root to hold the weapon content already, since both ammunition types are
    // loaded here. A false return leaves the bench half built, and Refill and Frame must not be
    // called then.
    bool SetUp()
    {
        EkWorld* world = main.GetCurrentMission()->GetWorld();
        hall = world->CreateRoom();
        scenekit::MeshBuilder walls("bench_hall");
        walls.Box(EkCoord3d(0, kHalf * 0.5f, 0), EkCoord3d(kHalf, kHalf * 0.5f, kHalf),
                  scenekit::Material(world, "bench_wall", nullptr, 0, false), true);
        scenekit::Place(walls.Finish(world), hall, EkCoord3d());
        // Runs once the walls stand in the room and before any vehicle is made, so the hall is all
        // that this function has added by then.
        world->CreateAllStaticBsp();
        world->CreateAllPortalBsp();
        NfDatabase* database = main.GetDatabase();
        wp::RegisterTypes(database, nullptr, "game\\types\\Projectiles.type");
        CraftType* crafts_type = new CraftType(database);
        for (NfType* t = database->GetNextType(nullptr); t; t = database->GetNextType(t)) {
            t->GetDependencies()->VerifyFiles();
            // Types that already have a positive ID keep it; the others get one before instances
            // are created.
            if (t->GetTypeID() <= 0)
                t->ObtainID();
        }
        bullet = database->GetType("WpMGunAmmoTech2", true);
        shell = database->GetType("WpCannonAmmoTech2", true);
        // The null tests come first, so Load is never called on a type the database did not
        // return.
        if (!bullet || !shell || !bullet->Load() || !shell->Load())
            return false;
        for (int i = 0; i < kVehicles; ++i) {
            Craft* c = static_cast<Craft*>(crafts_type->CreatePublicInstance(main.GetServer()->GetLocalPlayer()));
            if (!c)
                return false;
            // Keeps craft 2 units off the side walls and stacks them in eight layers, 3 units
            // apart: i = 0 sits at y = 1, i = 7 at y = 22, i = 8 at y = 1 again. 32 vehicles make
            // four to a layer.
            c->GetRigidBody().pos = EkCoord3d(Spread(kHalf - 2), 1.0f + Spread(0.0f) + float(i % 8) * 3.0f,
                                              Spread(kHalf - 2));
            c->GetNode()->SetRoom(hall, true);
            crafts.push_back(c);
        }
        return true;
    }
    // Launches one shot from a random vehicle, or does nothing if no instance can be made. The
    // modulo needs at least one craft, which SetUp has ensured.
    void Fire(NfType* type, float speed)
    {
        NfTypeInstance* shot = type->CreatePublicInstance(main.GetServer()->GetLocalPlayer());
        if (!shot)
            return;
        const Craft* from = crafts[size_t(pl::Rand()) % crafts.size()];
        EkCoord3d d(Spread(1), Spread(0.3f), Spread(1));
        // A zero vector has no direction to normalize, so it is replaced by straight ahead along
        // z.
        if (d.LengthSq() <= 0.0f)
            d = EkCoord3d(0, 0, 1);
        d.Normalize();
        NfEventProjectile launch(shot->GetUID(), EVENT_PROJECTILE_LAUNCH);
        // d has length 1 here, so the shot starts one unit from the vehicle's position, on the
        // side it flies towards.
        launch.SetStart(const_cast<Craft*>(from)->GetPos() + d);
        launch.SetVelocity(d * speed);
        launch.SetRoomID(hall->GetRoomId());
        launch.SetCreator(from->GetUID());
        launch.Process(&main);
    }
    // Keeps the counts up; the shots that ended go.
    void Refill(int bullets, int shells)
    {
        int b = 0, s = 0;
        NfEngine* engine = main.GetEngine();
        for (NfProjectile* p = engine->GetFirstProjectile(); p;) {
            // Fetched before the delete below, which would take the link away with the shot.
            NfProjectile* next = p->GetNextProjectile();
            if (!p->IsKeepAlive()) {
                delete p;
            } else if (p->GetType() == bullet) {
                ++b;
            } else {
                // Whatever is alive and not of the bullet type counts as a shell.
                ++s;
            }
            p = next;
        }
        // b advances even when Fire gives up, so a failing launch cannot loop forever. Surplus
        // shots are not removed.
        for (; b < bullets; ++b)
            Fire(bullet, 70.0f);
        for (; s < shells; ++s)
            Fire(shell, 18.0f);
    }
    // The part that main times. The shots are listed first, so the loops do not depend on the
    // engine's chain staying unchanged while shots are stepped. Ended shots are left for Refill to
    // delete.
    void Frame()
    {
        std::vector<NfProjectile*> live;
        for (NfProjectile* p = main.GetEngine()->GetFirstProjectile(); p; p = p->GetNextProjectile())
            if (p->IsKeepAlive())
                live.push_back(p);
        for (NfProjectile* p : live)
            p->Refresh(kFrameMs);
        for (NfProjectile* p : live) {
            // The flight step just made may have ended this shot, and an ended one is not drawn.
            if (!p->IsKeepAlive())
                continue;
            NfEvent draw(p->GetUID(), EVENT_PRERENDER);
            p->ProcessEvent(&draw);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    cli::CommandLine cl(argc, argv, "weapon_bench", kUsage);
    int frames = 600, bullets = 500, shells = 50;
    while (cl.Next()) {
        if (cl.Is("--frames"))
            cl.Int(&frames, 1, 100000);
        else if (cl.Is("--bullets"))
            cl.Int(&bullets, 0, 100000);
        else if (cl.Is("--shells"))
            cl.Int(&shells, 0, 100000);
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    std::fflush(stdout);
    pl::SetLogSink(&Quiet, nullptr);
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/weapon_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        std::fprintf(stderr, "weapon_bench: no scratch folder for the weapon content\n");
        return 1;
    }
    pl::SetDataRoot(folder);
    std::string failed;
    auto dot = [](int, int) { return housegen::Pixel{1.0f, 1.0f, 1.0f, 1.0f}; };
    bool ok = weapongen::WriteAll(std::string(folder) + "/", &failed);
    // WriteAll does not make this texture. It runs second because WriteAll's last item creates the
    // folder it goes into.
    ok = ok && housegen::WriteTexture(std::string(folder) + "/Graphics/Effects/Textures", "vo_smoke_white", 8, true, dot);
    int status = 0;
    {
        // The inner block destroys the bench before the scratch folder is removed further down.
        Bench bench;
        // failed names an item only when WriteAll stopped; for other failures it is empty and the
        // message ends without a place.
        if (!ok || !bench.SetUp()) {
            std::fprintf(stderr, "weapon_bench: the weapons could not be set up%s%s\n", failed.empty() ? "" : " at ",
                         failed.c_str());
            status = 1;
        } else {
            bench.Refill(bullets, shells);
            // 30 untimed frames, 480 ms of simulated flight, so that first-use work and the moment
            // when all shots are fresh stay out of the mean.
            for (int i = 0; i < 30; ++i) {
                bench.Frame();
                bench.Refill(bullets, shells);
            }
            double spent = 0.0;
            for (int i = 0; i < frames; ++i) {
                const double t0 = Now();
                bench.Frame();
                // Only Frame is inside the clock; deleting and launching shots in Refill is not
                // counted.
                spent += Now() - t0;
                bench.Refill(bullets, shells);
            }
            // Seconds to milliseconds per frame: 0.9 s over 600 frames gives 1.5 ms. The option's
            // lower bound of 1 rules out a division by zero.
            const double ms = spent * 1000.0 / double(frames);
            std::printf("%d bullets + %d shells among %d vehicles: %.3f ms a frame (goal < %.1f ms: %s)\n", bullets,
                        shells, kVehicles, ms, kGoalMs, load.Verdict(ms < kGoalMs));
        }
    }
    // Reached after a failed set-up too, and a folder left behind does not change the exit status.
    if (!pl::RemoveTree(folder))
        std::fprintf(stderr, "weapon_bench: %s was left behind\n", folder);
    return status;
}
