// fx_bench: what the effects cost. In the demo house, headless at 640 x 480
// and at 1920 x 1080, with the software rasterizer on one thread and on all
// the machine's (or as many as asked): 50 animated explosions, 16 smoke
// trails behind actors flying circles and 10 fires are refreshed by the
// game-time scheduler and drawn with the house, frame after frame; the
// mean time of a frame is reported next to its goal (all threads), with
// the pixels drawn a frame and the time a pixel, which show whether the
// filling bounds it, and the processor time the program took, which a
// machine busy with other work inflates less than the time on the clock.
//
// The effects age with the frames (explosions swell and fade), so the
// pixels a frame are the mean over the frames timed: the same on every
// instruction set and thread count for the same --frames, different for
// another (about 4.5 million at 640x480 over the first three frames, 7.8
// million over 20, 3.9 million over the default 120). Pixels the
// rasterizer knows to be left as they are before working them (a
// sprite's clear corners, a shock wave faded out) are not counted.
#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"
#include "DemoHouseMission.h"
#include "Tour.h"
#include "ViewKit.h"

#include "types/vofx/FxParts.h"
#include "types/vofx/FxTypes.h"

#include "ek/collision/PhOBB.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/d3d/D3d.h"
#include "platform/raster/Raster.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Module.h"
#include "platform/sys/Path.h"
#include "platform/sys/Random.h"
#include "platform/video/Window.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/mission/VoMission.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: fx_bench [--data DIR] [--frames N] [--threads N] [--size WxH]\n"
    "\n"
    "Times 50 animated explosions, 16 smoke trails and 10 fires refreshed and\n"
    "drawn in the demo house at 640x480 and 1920x1080, headless, the rasterizer\n"
    "on one thread and on all the machine's; prints the time a frame next to its\n"
    "goal (all threads: 4 ms at 640x480, 16 ms at 1920x1080), the pixels drawn a\n"
    "frame (the mean over the frames timed: effects age, so compare runs of the\n"
    "same --frames) and the time a pixel. VO_RASTER_PATH=portable, sse2, avx2 or\n"
    "avx512 draws with that instruction set's span routines.\n"
    "  --data DIR     the data folder (default: ../data beside the program)\n"
    "  --frames N     frames timed, 1 to 100000 (default 120)\n"
    "  --threads N    only this many drawing threads, 0 (all) to 64 (default: one,\n"
    "                 then all); with 2 or more the render passes only record\n"
    "                 triangles and the flip fills them, so the two are timed apart\n"
    "  --size WxH     only this size (default 640x480, then 1920x1080)\n"
    "  -h, --help    this text\n"
    "Exit status: 0 done, 1 the house or the effects cannot be had, 2 bad command line.\n";

// The goals of a frame on all the machine's threads, by size.
struct SizeGoal {
    int width, height;
    double ms;
};
const SizeGoal kSizes[] = {{640, 480, 4.0}, {1920, 1080, 16.0}};
constexpr int kExplosions = 50;
constexpr int kTrails = 16;
constexpr int kFires = 10;
constexpr int64_t kFrameMs = 16;
constexpr int kWarmFrames = 10;   // drawn before the timing, past the first flash

double Now() { return double(pl::PerfCounter()) / double(pl::PerfFrequency()); }

class BenchMain : public NfMain {
public:
    BenchMain(GtDevice* device, GtScreen* screen) : NfMain(VoAssembly::MakeLayers())
    {
        GetTextureBank()->AttachTo(device);
        m_screen = screen;
        m_database = new NfDatabase(this);
        m_engine = new NfEngine(this);
        m_server = new NfServer(this);
        m_server->Connect("bench", true);
    }
    ~BenchMain() override
    {
        m_server->FreePlayerUIDs();
        delete m_mission;
        m_mission = nullptr;
        m_screen = nullptr;
    }
    bool OpenHouse()
    {
        m_mission = new DemoHouseMission(this, GetTextureBank());
        return m_mission->Load();
    }
};

// An actor flying a circle, for a trail to follow.
class Flyer : public NfActor {
public:
    Flyer(NfUIDHeap* heap, NfMain* main, NfType* type, const EkCoord3d& centre, EkRoom* room, float phase)
        : NfActor(heap, main, type, 0), m_centre(centre), m_room(room), m_phase(phase)
    {
        ObtainUID();
    }
    void Refresh(int64_t elapsed) override { m_phase += float(elapsed) * 0.002f; }
    PhOBB GetBody() override
    {
        PhOBB box;
        box.centre = GetPos();
        return box;
    }
    EkCoord3d GetPos() override
    {
        return m_centre + EkCoord3d(std::cos(m_phase) * 1.5f, 0.2f * std::sin(m_phase * 3.0f), std::sin(m_phase) * 1.5f);
    }
    EkRoom* GetRoom() override { return m_room; }

private:
    EkCoord3d m_centre;
    EkRoom* m_room;
    float m_phase;
};

// The render passes: the scene is walked, sorted and handed to the
// device (with one raster thread the triangles are filled as they come;
// with more they are only recorded).
void Passes(NfMain* main)
{
    for (NFEVENT pass : {EVENT_PRERENDER, EVENT_RENDER, EVENT_POSTRENDER}) {
        NfEvent event(TARGET_ENGINE, pass);
        event.Process(main);
    }
}

void Frame(NfMain* main, GtScreen* screen)
{
    Passes(main);
    screen->ScreenFlip();
}

// One run: the house and the effects at a size on so many drawing
// threads, timed over the frames. 0 done, 1 the house, the screen or the
// effects cannot be had.
int Run(const std::string& data, int width, int height, int threads, int frames, double goalMs,
        const cli::MachineLoad& load)
{
    pl::SRand(1);
    // The Direct3D driver draws through the Direct3D stand-in: its threads.
    pl::d3d::SetRasterThreads(threads);
    // The adapter is given the size as a mode when it has none of it.
    pl::d3d::AdapterConfig adapter = pl::d3d::DefaultAdapter();
    if (std::none_of(adapter.modes.begin(), adapter.modes.end(), [&](const pl::d3d::ModeConfig& m) {
            return m.width == uint32_t(width) && m.height == uint32_t(height);
        }))
        adapter.modes.push_back({uint32_t(width), uint32_t(height), 32});
    pl::d3d::SetAdapters({adapter});
    pl::Window window;
    if (!window.Create("fx_bench", width, height, false)) {
        std::fprintf(stderr, "fx_bench: %s\n", window.Error().c_str());
        pl::d3d::ResetAdapters();
        return 1;
    }
    const std::string driver = std::string("gthal") + pl::ModuleSuffix();
    GtDevice* device = GtOpenDevice(driver.c_str(), &window, "Vorlane Software Rasterizer");
    GtScreen* screen = device ? device->CreateScreen(device->FindResolution(width, height, 32), &window) : nullptr;
    if (!screen) {
        std::fprintf(stderr, "fx_bench: cannot open %s with a %dx%d screen\n", driver.c_str(), width, height);
        GtDevice::Release(device, nullptr);
        pl::d3d::ResetAdapters();
        return 1;
    }
    int status = 0;
    {
        BenchMain main(device, screen);
        main.LoadPackages("Packlist.ini");
        NfDatabase* database = main.GetDatabase();
        FxCreateTypes(database, nullptr, "game\\types\\VoFX.type");
        database->Sync();
        EkWorld* world = nullptr;
        EkNull* start = nullptr;
        if (main.OpenHouse()) {
            world = main.GetCurrentMission()->GetWorld();
            start = world->GetNullByName("start2", nullptr);
        }
        if (!start) {
            std::fprintf(stderr, "fx_bench: the demo house cannot be loaded from %s\n", data.c_str());
            status = 1;
        } else {
            start->GetWorldRelation();
            const EkCoord3d centre = start->world.pos;
            EkRoom* room = viewkit::RoomAround(world, centre);
            EkCamera* camera = main.GetEngine()->GetCamera();
            const EkCoord3d eye = centre + EkCoord3d(-1.5f, 0.6f, -2.0f);
            EkAxisRot look;
            look.FromDirection(centre - eye);
            camera->SetMatrixRotation();
            camera->localRot.Reset();
            camera->localRot.RotateByAxisRot(look);
            camera->localPos = eye;
            camera->SetRoom(viewkit::RoomAround(world, eye));
            camera->NotifyChange();

            NfMain* m = &main;
            NfUIDHeap* heap = main.GetServer()->GetUIDHeapByID(0xFE);
            int made = 0;
            NfType* boomType = database->GetType("FxExplosionAnim", true);
            for (int i = 0; i < kExplosions && boomType; ++i) {
                NfTypeInstance* boom = boomType->CreatePrivateInstance(nullptr);
                if (!boom)
                    break;
                NfEventExplosion record(boom->GetUID(), EVENT_PYRO_SETEXPLOSION);
                record.SetPosition(centre + EkCoord3d(float(i % 5) * 0.5f - 1.0f, 0.0f, float(i / 5) * 0.3f - 1.5f));
                record.SetDirection(EkCoord3d(0.0f, -1.0f, 0.0f));
                record.SetRoomID(fxparts::RoomId(room));
                record.SetRadius(0.8f);
                record.SetComplexity(1.0f);
                record.SetMaxDamage(0.0f);
                record.SetFlag(1);
                record.Process(m);
                ++made;
            }
            std::vector<Flyer*> flyers;
            NfType* trailType = database->GetType("FxSmokeTail", true);
            for (int i = 0; i < kTrails && trailType; ++i) {
                flyers.push_back(new Flyer(heap, m, trailType, centre, room, float(i) * 0.4f));
                NfTypeInstance* trail = trailType->CreatePublicInstance(nullptr);
                if (!trail)
                    break;
                fxparts::SendInteger(m, trail->GetUID(), EVENT_SETCREATOR, int32_t(flyers.back()->GetUID()));
                fxparts::SendFloat(m, trail->GetUID(), EVENT_PYRO_SETCOMPLEXITY, 1.5f);
                fxparts::SendTrigger(m, trail->GetUID());
                ++made;
            }
            NfType* fireType = database->GetType("FxFire", true);
            for (int i = 0; i < kFires && fireType; ++i) {
                NfTypeInstance* fire = fireType->CreatePrivateInstance(nullptr);
                if (!fire)
                    break;
                fxparts::SendCoord(m, fire->GetUID(), EVENT_SETPOS, centre + EkCoord3d(float(i) * 0.3f - 1.5f, -0.5f, 1.0f));
                fxparts::SendInteger(m, fire->GetUID(), EVENT_SETROOM, fxparts::RoomId(room));
                fxparts::SendFloat(m, fire->GetUID(), EVENT_PYRO_SETRADIUS, 0.6f);
                fxparts::SendFloat(m, fire->GetUID(), EVENT_PYRO_SETLIFETIME, 60.0f);
                fxparts::SendTrigger(m, fire->GetUID());
                ++made;
            }
            if (made != kExplosions + kTrails + kFires) {
                std::fprintf(stderr, "fx_bench: only %d of the effects could be made\n", made);
                status = 1;
            } else {
                NfTimeHeap* time = main.GetEngine()->GetTimeHeap();
                int64_t now = time->GetTime();
                // Past the first flash, so that every part runs.
                for (int i = 0; i < kWarmFrames; ++i) {
                    now += kFrameMs;
                    time->RefreshDependants(now);
                    Frame(m, screen);
                }
                // The refresh (effects, trails, particles: the game's side),
                // the render passes and the flip (where recorded triangles
                // are filled) are timed apart.
                double refresh = 0.0, passes = 0.0, flip = 0.0;
                const uint64_t pixelsBefore = pl::d3d::RasterPixelsDrawn();
                const std::clock_t c0 = std::clock();
                for (int f = 0; f < frames; ++f) {
                    now += kFrameMs;
                    const double t0 = Now();
                    time->RefreshDependants(now);
                    const double t1 = Now();
                    Passes(m);
                    const double t2 = Now();
                    screen->ScreenFlip();
                    refresh += t1 - t0;
                    passes += t2 - t1;
                    flip += Now() - t2;
                }
                // The last frame counts once it is drawn (with several
                // threads the flip only hands it over).
                const double t3 = Now();
                const uint64_t pixels = pl::d3d::RasterPixelsDrawn() - pixelsBefore;
                flip += Now() - t3;
                const double perFrame = 1000.0 / double(frames);
                const double ms = (refresh + passes + flip) * perFrame;
                const double cpu = double(std::clock() - c0) * 1000.0 / double(CLOCKS_PER_SEC) / double(frames);
                const int all = pl::raster::MachineThreads();
                const int drawing = threads > 0 ? threads : all;
                const double pixelsAFrame = double(pixels) / double(frames);
                const double nsAPixel = pixels ? ms * 1.0e6 / pixelsAFrame : 0.0;
                std::string goal = "no goal at this size";
                if (goalMs > 0.0)
                    goal = drawing == all ? "goal < " + std::to_string(int(goalMs)) + " ms: " + load.Verdict(ms < goalMs)
                                          : "goal < " + std::to_string(int(goalMs)) + " ms on all " +
                                                std::to_string(all) + " threads";
                std::printf("fx_bench: %d explosions, %d trails and %d fires at %dx%d, %d thread%s: %.2f ms a frame "
                            "(%s), %.2f ms of processor time; %.0f pixels drawn a frame (frames %d to %d, %s "
                            "spans), %.2f ns a pixel\n",
                            kExplosions, kTrails, kFires, width, height, drawing, drawing == 1 ? "" : "s", ms,
                            goal.c_str(), cpu, pixelsAFrame, kWarmFrames + 1, kWarmFrames + frames,
                            pl::raster::SimdPathName(pl::raster::BestSimdPath()), nsAPixel);
                std::printf("  refresh %.3f ms, render passes %.2f ms (%s), flip %.2f ms\n", refresh * perFrame,
                            passes * perFrame,
                            drawing == 1 ? "scene, set-up and filling" : "scene and set-up; filled at the flip",
                            flip * perFrame);
            }
            for (Flyer* f : flyers)
                delete f;
        }
    }
    delete screen;
    GtDevice::Release(device, nullptr);
    window.Destroy();
    pl::d3d::ResetAdapters();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    std::string data = viewkit::DefaultDataDir();
    int frames = 120;
    int onlyThreads = -1;
    int onlyW = 0, onlyH = 0;
    cli::CommandLine cl(argc, argv, "fx_bench", kUsage);
    while (cl.Next()) {
        if (cl.Is("--data"))
            cl.Text(&data);
        else if (cl.Is("--frames"))
            cl.Int(&frames, 1, 100000);
        else if (cl.Is("--threads"))
            cl.Int(&onlyThreads, 0, 64);
        else if (cl.Is("--size"))
            cl.Size(&onlyW, &onlyH, 16, 4096);
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    std::fflush(stdout);

    pl::SetDataRoot(data);
    pl::Window::SetHeadless(true);
    std::vector<SizeGoal> sizes(std::begin(kSizes), std::end(kSizes));
    if (onlyW > 0) {
        // A size of its own has no goal.
        SizeGoal only{onlyW, onlyH, 0.0};
        for (const SizeGoal& g : kSizes)
            if (g.width == onlyW && g.height == onlyH)
                only = g;
        sizes = {only};
    }
    std::vector<int> threadCounts = {1, pl::raster::MachineThreads()};
    if (onlyThreads >= 0)
        threadCounts = {onlyThreads};
    else if (threadCounts[1] == 1)
        threadCounts.pop_back();
    int status = 0;
    for (const SizeGoal& size : sizes)
        for (int threads : threadCounts)
            status = std::max(status, Run(data, size.width, size.height, threads, frames, size.ms, load));
    return status;
}
