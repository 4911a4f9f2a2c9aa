// particle_bench: what particles cost. First the refresh alone, on one
// core: nanoseconds per particle per refresh for plain particles (falling,
// not traced) and for colliding ones (one segment trace each), in the demo
// house's living room. Then whole frames at 640 x 480, headless, with the
// rasterizer on all the machine's threads: more and more particles (a
// quarter of them colliding) are refreshed and drawn each frame until the
// frame rate falls below 60; the largest count that kept 60 is reported.
#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"
#include "ViewKit.h"

#include "ek/collision/EkBspTree.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/glide/Glide.h"
#include "platform/raster/Raster.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Random.h"
#include "voengine/objects/effects/particles/VoParticles.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: particle_bench [--data DIR] [--particles N] [--frames N]\n"
    "\n"
    "Times the particle system in the demo house: the refresh alone on one core\n"
    "(plain and colliding particles), then whole frames at 640x480 with the\n"
    "rasterizer on all threads, a quarter of the particles colliding, until the\n"
    "frame rate falls below 60.\n"
    "  --data DIR       the data folder (default: ../data beside the program)\n"
    "  --particles N    particles of the refresh timing, 1 to 1000000 (default 20000)\n"
    "  --frames N       frames of each timing, 1 to 100000 (default 120)\n"
    "  -h, --help       this text\n"
    "Exit status: 0 done, 1 the demo house cannot be shown, 2 bad command line.\n";

constexpr double kPlainGoalNs = 100.0;
constexpr double kCollidingGoalNs = 1000.0;
constexpr int kCountGoal = 20000;
constexpr int64_t kFrameMs = 16;
// Where the particles fly: the middle of the living room, and a camera in
// its corner looking at them.
const EkCoord3d kCentre(-5.0f, 3.0f, 12.0f);
const EkCoord3d kCamera(-16.0f, 3.0f, 3.0f);
constexpr int kClustersPerRun = 16;

double Now() { return double(pl::PerfCounter()) / double(pl::PerfFrequency()); }

// A looping fountain of sparks that fall back and are recycled.
std::unique_ptr<NfParticleCluster> MakeCluster(EkWorld* world, EkRoom* room, const EkCoord3d& at,
                                               NfParticleSphereBurst* burst, int count, bool colliding)
{
    std::unique_ptr<NfParticleCluster> c(new NfParticleCluster(nullptr));
    c->CreateTemplate(world, nullptr, GT_ALPHA_ADD);
    EkPosition p;
    p = at;
    p.room = room;
    c->SetPosition(p);
    c->SetGenerator(burst);
    c->looping = true;
    c->recycle = true;
    c->CreateParticles(uint32_t(count));
    for (NfParticle* q = c->GetFirstParticle(); q; q = q->GetNext())
        q->collides = colliding;
    c->InitSprites(0xffffc060u, 0.15f, false);
    c->Trigger(1.0f);
    return c;
}

// Nanoseconds per particle refresh.
double TimeRefresh(EkWorld* world, EkRoom* room, int count, int frames, bool colliding)
{
    NfParticleSphereBurst burst;
    burst.SetData(2.0f, 0.5f, 3.0f, 0.5f, 6.0f, 0.5f, 1.0f);
    burst.acceleration = EkCoord3d(0.0f, -9.82f, 0.0f);
    std::unique_ptr<NfParticleCluster> c = MakeCluster(world, room, kCentre, &burst, count, colliding);
    // Past the spread, so that every particle runs.
    for (int i = 0; i < 70; ++i)
        c->Refresh(kFrameMs);
    const double t0 = Now();
    for (int f = 0; f < frames; ++f)
        c->Refresh(kFrameMs);
    return (Now() - t0) * 1e9 / (double(frames) * double(count));
}

// Whole frames with `count` particles refreshed and drawn each frame: the
// rate, and the milliseconds a frame spent refreshing and drawing.
struct FrameTiming {
    double fps = 0.0, refreshMs = 0.0, drawMs = 0.0;
};

FrameTiming TimeFrames(viewkit::Viewer& v, EkRoom* room, int count, int frames)
{
    NfParticleSphereBurst burst;
    burst.SetData(2.0f, 0.5f, 3.0f, 0.5f, 6.0f, 0.5f, 1.0f);
    burst.acceleration = EkCoord3d(0.0f, -9.82f, 0.0f);
    std::vector<std::unique_ptr<NfParticleCluster>> clusters;
    for (int k = 0; k < kClustersPerRun && count > 0; ++k) {
        const EkCoord3d at = kCentre + EkCoord3d(float(k % 4) * 2.0f - 3.0f, 0.0f, float(k / 4) * 2.0f - 3.0f);
        const int share = count / kClustersPerRun + (k < count % kClustersPerRun ? 1 : 0);
        clusters.push_back(MakeCluster(v.World(), room, at, &burst, share, k % 4 == 0));
    }
    for (int i = 0; i < 70; ++i)
        for (auto& c : clusters)
            c->Refresh(kFrameMs);
    double refresh = 0.0, draw = 0.0;
    for (int f = 0; f < frames; ++f) {
        const double t0 = Now();
        for (auto& c : clusters)
            c->Refresh(kFrameMs);
        const double t1 = Now();
        v.Frame();
        refresh += t1 - t0;
        draw += Now() - t1;
    }
    FrameTiming t;
    t.fps = double(frames) / (refresh + draw);
    t.refreshMs = refresh * 1000.0 / double(frames);
    t.drawMs = draw * 1000.0 / double(frames);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    std::string data = viewkit::DefaultDataDir();
    int particles = 20000, frames = 120;
    cli::CommandLine cl(argc, argv, "particle_bench", kUsage);
    while (cl.Next()) {
        if (cl.Is("--data"))
            cl.Text(&data);
        else if (cl.Is("--particles"))
            cl.Int(&particles, 1, 1000000);
        else if (cl.Is("--frames"))
            cl.Int(&frames, 1, 100000);
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    std::fflush(stdout);

    pl::SRand(1);
    const int threads = pl::raster::MachineThreads();
    pl::glide::SetRasterThreads(threads);
    viewkit::Viewer v;
    if (!v.Open("gtglide", 640, 480, true) || !v.UseData(data.c_str()) || !v.Load("Game\\Worlds\\Dogfights\\df_1.ekf") ||
        !v.PlaceAt(kCamera, kCentre)) {
        std::fprintf(stderr, "particle_bench: %s\n", v.Error().c_str());
        return 1;
    }
    EkWorld* world = v.World();
    EkRoom* room = v.RoomOf(kCentre);
    if (!room) {
        std::fprintf(stderr, "particle_bench: the demo house has no room at (%g, %g, %g)\n", double(kCentre.x),
                     double(kCentre.y), double(kCentre.z));
        return 1;
    }
    for (EkRoom* r = world->GetFirstRoom(); r; r = r->GetNextRoom())
        if (!r->GetStaticBsp())
            r->CreateStaticBsp();

    const double plain = TimeRefresh(world, room, particles, frames, false);
    const double colliding = TimeRefresh(world, room, particles, frames, true);
    std::printf("refresh, one core, %d particles:\n", particles);
    std::printf("  plain      %8.1f ns/particle   goal at most %6.0f ns   %s\n", plain, kPlainGoalNs,
                load.Verdict(plain <= kPlainGoalNs));
    std::printf("  colliding  %8.1f ns/particle   goal at most %6.0f ns   %s\n", colliding, kCollidingGoalNs,
                load.Verdict(colliding <= kCollidingGoalNs));

    std::printf("frames at 640x480, %d raster threads, a quarter colliding:\n", threads);
    const FrameTiming house = TimeFrames(v, room, 0, frames);
    std::printf("  the house alone  %7.1f frames/s   drawing %6.2f ms\n", house.fps, house.drawMs);
    // Past the first count that misses 60 frames a second one more is
    // timed, so that the drawing cost per particle shows even where the
    // house alone cannot keep 60 (a machine busy with other work).
    int best = 0;
    bool missed = false;
    for (int count : {2500, 5000, 10000, 15000, 20000, 25000, 30000, 40000, 50000, 60000, 80000, 100000}) {
        const FrameTiming t = TimeFrames(v, room, count, frames);
        std::printf("  %7d particles  %7.1f frames/s   refresh %6.2f ms   drawing %6.2f ms (%.0f ns a particle more "
                    "than the house)\n",
                    count, t.fps, t.refreshMs, t.drawMs, (t.drawMs - house.drawMs) * 1e6 / double(count));
        if (t.fps >= 60.0 && !missed)
            best = count;
        if (missed)
            break;
        missed = t.fps < 60.0;
    }
    std::printf("largest count at 60 frames/s: %d   goal at least %d   %s\n", best, kCountGoal,
                load.Verdict(best >= kCountGoal));
    return 0;
}
