// game_bench: the whole game at work. The "GameBench" mission of the demo
// data: computer pilots of two teams (sixteen unless told otherwise) meet
// in the demo house's living room and fight with every weapon kind, their
// shots, effects and pickups, the player's own aircraft flown by its
// computer pilot and followed by the camera, headless, with the random
// source's fixed start and a fixed frame step. The battle is counted as it
// goes: shots fired, hits and kills; a battle where fewer shots fly than
// kMinShotsPerSecond fails the run. Timed over the same game time: the
// simulation alone (no frame drawn; on one core), again with a crowd of
// kCrowdPilots pilots, and the whole frame at 1920 x 1080 through each
// render driver (the rasterizer on all the machine's threads), counting
// only frames drawn: the emulated vertical blank is not waited for, and
// the clock stops once the last frame is drawn. Both are
// printed next to their goals, with the process's peak resident memory,
// and so is the start-up through each driver: from opening the framework
// to its first frame, and from starting the mission to its first frame.
// Before them, the game program's own start-up as a player meets it. A
// soak run instead plays the mission over and over for a long time and
// watches the resident memory.
#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"
#include "ProgramStartup.h"
#include "ScratchDataRoot.h"

#include "drivers/gtglide/GtGlideModes.h"
#include "drivers/gthal/GtD3DCard.h"
#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtScreen.h"
#include "platform/d3d/D3d.h"
#include "platform/dialog/Dialog.h"
#include "platform/glide/Glide.h"
#include "platform/raster/Raster.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Module.h"
#include "platform/sys/Path.h"
#include "platform/sys/ProcessMemory.h"
#include "platform/sys/Random.h"
#include "platform/video/Window.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoVehicle.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

const char kUsage[] =
    "usage: game_bench [--data DIR] [--seconds N] [--draw-seconds N] [--step MS] [--driver NAME] [--size WxH]\n"
    "                  [--threads N] [--pilots N] [--crowd N] [--game FILE] [--no-startup]\n"
    "                  [--soak SECONDS]\n"
    "\n"
    "Plays the GameBench mission (computer pilots of two teams meeting in the\n"
    "demo house's living room, fighting with every weapon kind) headless with a\n"
    "fixed seed and times: the simulation alone on one core (by the clock and\n"
    "by the game thread's processor time, which a busy machine moves less),\n"
    "with the battle's shots fired and hits a second and its kills (fewer than\n"
    "20 shots a second over 20 s or more fail the run), again with a crowd of\n"
    "64 pilots, then the whole frame through each render driver on all cores;\n"
    "prints both next to their goals, with peak memory and\n"
    "the start-up times (framework open and mission start, each to a frame).\n"
    "The whole frame counts frames drawn, without waiting for the emulated\n"
    "vertical blank, and checks that every frame recorded was drawn; it splits\n"
    "the game thread's time a frame into simulation and recording with the flip,\n"
    "next to the drawing threads' processor time, and counts the pixels the\n"
    "Direct3D stand-in's frames filled (those passing the depth test).\n"
    "First the game program is run headless as a player starts it (intro skipped,\n"
    "a new pilot, the first campaign mission) and says how long it took from the\n"
    "command to the main menu and from starting the mission to its first frame.\n"
    "  --data DIR          the data root (default: ../data beside the program)\n"
    "  --seconds N         game time simulated, 1 to 3600 seconds (default 60)\n"
    "  --draw-seconds N    game time drawn per driver, 0 to 3600 seconds\n"
    "                      (default: as --seconds; 0 draws nothing)\n"
    "  --step MS           game time of a frame, 1 to 100 ms (default 16)\n"
    "  --driver NAME       only this driver (gtglide or gthal; default both)\n"
    "  --size WxH          the drawn frame's size (default 1920x1080): gthal shows\n"
    "                      480x360 and up, gtglide its modes (512x384, 640x480,\n"
    "                      800x600, 1024x768) and any size beyond 1024x768\n"
    "  --threads N         the rasterizer's drawing threads, 1 to 64 (default: the\n"
    "                      machine's threads)\n"
    "  --pilots N          computer pilots in the battle, 2 to 128 (default 16)\n"
    "  --crowd N           pilots of the second simulation run, 0 (none) to 128\n"
    "                      (default 64)\n"
    "  --game FILE         the game program (default: game beside this program)\n"
    "  --no-startup        leave the game program's start-up out\n"
    "  --soak SECONDS      only the soak: the mission played and restarted every\n"
    "                      game minute, drawn at 640x480, for 60 to 86400 seconds\n"
    "                      of the wall clock; the resident memory is printed each\n"
    "                      minute, then whether it grew\n"
    "  -h, --help          this text\n"
    "Exit status: 0 done, 1 the game could not be played, 2 bad command line.\n";

constexpr double kGoalSimulatedFps = 2000.0;
// The crowd's run: four times the pilots, half the rate.
constexpr int kCrowdPilots = 64;
constexpr double kGoalCrowdFps = 1000.0;
constexpr int kDefaultPilots = 16;
constexpr int kMinPilots = 2;
constexpr int kMaxPilots = 128;
// Fewer shots than this a second of game time is no battle; judged over
// runs of at least kJudgedSeconds, since the pilots' sweeps of the actor
// list take several game seconds before the first attack.
constexpr double kMinShotsPerSecond = 20.0;
constexpr int kJudgedSeconds = 20;
constexpr double kGoalDrawnFps = 200.0;
constexpr double kGoalOpenSeconds = 1.0;
constexpr double kGoalMissionSeconds = 2.0;
constexpr const char* kMission = "GameBench";
// A soak grows when its last minute holds this much more than its first
// (after the first minute's loading has settled).
constexpr double kSoakGrowthMib = 8.0;
constexpr int kSoakRoundSeconds = 60;

struct Options {
    std::string data;
    int seconds = 60;
    int drawSeconds = -1;
    int stepMs = 16;
    std::string driver;
    int width = 1920, height = 1080;
    int threads = 0;   // the machine's
    int pilots = kDefaultPilots;
    int crowd = kCrowdPilots;
    std::string game;
    bool startup = true;
    int soakSeconds = 0;
};

double Seconds(int64_t from) { return double(pl::PerfCounter() - from) / double(pl::PerfFrequency()); }

double Mib(uint64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

// Processor time of the calling thread, and of the whole process (the
// game thread and the drawing threads together).
double ProcessorSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// What one run saw: frames, the time they took, and how busy the battle
// was (the most actors and shots at once, the aircraft left at the end).
struct Figures {
    int frames = 0;
    double seconds = 0.0;
    // Drawn runs: the frames the window was handed (each drawn before the
    // next is handed over, the last before the clock stops), and where the
    // time went: the game thread's wall time in the simulation, in
    // recording the frame with its flip (which waits for the frame before
    // it to be drawn), and in waiting for the last one; processor time of
    // the game thread and of the drawing threads.
    int drawn = 0;
    double simulation = 0.0;
    double recording = 0.0;
    double lastFrame = 0.0;
    double gameProcessor = 0.0;
    double drawingProcessor = 0.0;
    // Pixels the Direct3D stand-in's frames filled (passing the depth
    // test): the work the drawing threads are asked for.
    uint64_t pixelsFilled = 0;
    int mostActors = 0;
    int mostShots = 0;
    int actorsAtEnd = 0;
    // Simulation runs: the battle counted frame by frame (outside the
    // timing): shots put in flight, hits taken (a vehicle's health falling)
    // and kills (a vehicle shot down or destroyed).
    int shotsFired = 0;
    int hits = 0;
    int kills = 0;
};

// Watches the battle between frames: shots are the projectiles the engine
// put in flight, a hit a vehicle whose health fell, a kill a vehicle that
// went down.
class BattleWatch {
public:
    void Look(NfEngine* engine, Figures& f)
    {
        const uint64_t launched = engine->GetProjectilesLaunched();
        if (m_watching)
            f.shotsFired += int(launched - m_launched);
        m_launched = launched;
        m_watching = true;
        for (NfActor* a = engine->GetFirstActor(); a; a = a->GetNextActor()) {
            VoVehicle* v = a->IsVehicle();
            if (!v)
                continue;
            const float health = v->GetHealth();
            const auto seen = m_health.find(v->GetUID());
            if (seen != m_health.end() && health < seen->second)
                ++f.hits;
            m_health[v->GetUID()] = health;
            if ((v->IsDestroyed() || health <= 0.0f) && m_down.insert(v->GetUID()).second)
                ++f.kills;
        }
    }

private:
    bool m_watching = false;
    uint64_t m_launched = 0;
    std::unordered_map<uint32_t, float> m_health;
    std::unordered_set<uint32_t> m_down;
};

// The game as the game program runs it, on a driver of the setup's
// choice, its screen at the size asked for; the mission started with the
// player's aircraft in the hands of its computer pilot.
class Game {
public:
    Game(pl::Window* window) : m_window(window) {}
    ~Game() { m_main.Close(); }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The framework opened on the driver, its screen made.
    bool Open(const std::string& driver, int width, int height, std::string* error)
    {
        const std::string name = GtDriverName(driver);
        if (name.empty())
            return *error = "no render driver " + driver + " in " + GtGetDriverDirectory(), false;
        const std::string setup = "choose 1000 " + name + "; ok";
        pl::SetDialogScript(setup.c_str());
        NfConsole* console = m_main.GetConsole();
        console->Execute("set gtglide.Fullscreen false");
        const bool opened = m_main.Open(m_window);
        pl::SetDialogScript(nullptr);
        if (!opened)
            return *error = "the framework did not open on " + driver, false;
        SuppressProgress(true);
        m_main.LoadUser();
        console->Execute("screen %d %d 0", width, height);
        // The mission opens the in-game screen mode the pilot chose: it is
        // the one asked for here, or every driver would be measured on the
        // pilot's mode instead.
        console->Execute("set ingame_screen_width %d", width);
        console->Execute("set ingame_screen_height %d", height);
        console->Execute("set ingame_screen_depth 0");
        if (!m_main.GetScreen())
            return *error = driver + " has no " + std::to_string(width) + "x" + std::to_string(height) + " screen",
                   false;
        return true;
    }

    // The mission started as the game program starts it, the player's
    // aircraft flown by its computer pilot.
    bool StartMission(std::string* error, int pilots = kDefaultPilots)
    {
        NfConsole* console = m_main.GetConsole();
        console->Execute("set benchpilots %d", pilots);
        for (const char* line : {"set playertype AcHurricane", "set mission GameBench", "server", "mode Solo"})
            console->Execute("%s", line);
        NfServer* server = m_main.GetServer();
        if (!server || !server->IsConnected() || !m_main.IsPlayerGranted())
            return *error = std::string("the ") + kMission + " mission did not start; the console says why", false;
        console->Execute("spawn");
        console->Execute("ai on");
        return true;
    }

    // The mission from its start again, as the in-game menu restarts it.
    void Restart()
    {
        m_main.GetConsole()->Execute("missionrestart");
        m_main.GetConsole()->Execute("spawn");
        m_main.GetConsole()->Execute("ai on");
    }

    bool Start(const std::string& driver, int width, int height, std::string* error, int pilots = kDefaultPilots)
    {
        return Open(driver, width, height, error) && StartMission(error, pilots);
    }

    // The pixels a frame holds: a board may draw a larger screen than the
    // mode it was asked for.
    void DrawnSize(int* width, int* height) const
    {
        const GtScreen* screen = m_main.GetScreen();
        *width = screen ? screen->width : 0;
        *height = screen ? screen->height : 0;
    }

    // The emulated vertical blank is not waited for: a drawn run counts
    // frames as fast as they are drawn.
    void Unsynchronised()
    {
        m_main.GetConsole()->Execute("set screen_sync false");
        if (GtScreen* screen = m_main.GetScreen())
            screen->SetSynch(false);
    }

    // One frame drawn, at the present game time.
    void Draw()
    {
        NfEvent render(TARGET_ROOT, EVENT_RENDER);
        render.Process(&m_main);
        m_window->PumpEvents();
    }

    // Plays seconds of game time in frames of stepMs, each drawn or not.
    // A simulation run watches the battle every frame, its time kept out
    // of the figures.
    Figures Play(int seconds, int stepMs, bool draw)
    {
        Figures f;
        BattleWatch watch;
        int64_t watching = 0;
        double watchingProcessor = 0.0;
        const int frames = seconds * 1000 / stepMs;
        const uint64_t presented = m_window->GetPresentCount();
        const uint64_t pixelsBefore = pl::d3d::RasterPixelsDrawn();
        const double gameProcessor = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double allProcessor = ProcessorSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const int64_t start = pl::PerfCounter();
        for (int i = 0; i < frames; ++i) {
            const int64_t simulating = pl::PerfCounter();
            m_time += stepMs;
            m_main.SetTime(m_time);
            m_main.SetRealTime(m_time);
            const int64_t recording = pl::PerfCounter();
            f.simulation += double(recording - simulating);
            if (draw) {
                Draw();
                f.recording += double(pl::PerfCounter() - recording);
            } else {
                const double looking = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
                watch.Look(m_main.GetEngine(), f);
                watchingProcessor += ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID) - looking;
                watching += pl::PerfCounter() - recording;
            }
            // Counted once a game second, outside the timing's concern.
            if (i % (1000 / stepMs) == 0)
                Count(f);
        }
        if (draw) {
            // The last frame counts once it is drawn.
            const int64_t waiting = pl::PerfCounter();
            m_window->ShowPending();
            f.lastFrame = double(pl::PerfCounter() - waiting);
            f.pixelsFilled = pl::d3d::RasterPixelsDrawn() - pixelsBefore;
        }
        f.seconds = Seconds(start) - double(watching) / double(pl::PerfFrequency());
        const double perSecond = double(pl::PerfFrequency());
        f.simulation /= perSecond;
        f.recording /= perSecond;
        f.lastFrame /= perSecond;
        f.gameProcessor = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID) - gameProcessor - watchingProcessor;
        f.drawingProcessor = ProcessorSeconds(CLOCK_PROCESS_CPUTIME_ID) - allProcessor - f.gameProcessor;
        f.drawn = int(m_window->GetPresentCount() - presented);
        f.frames = frames;
        Count(f);
        f.actorsAtEnd = Actors();
        return f;
    }

private:
    int Actors() const
    {
        int n = 0;
        for (NfActor* a = m_main.GetEngine()->GetFirstActor(); a; a = a->GetNextActor())
            ++n;
        return n;
    }
    void Count(Figures& f) const
    {
        int shots = 0;
        for (NfProjectile* p = m_main.GetEngine()->GetFirstProjectile(); p; p = p->GetNextProjectile())
            ++shots;
        f.mostActors = std::max(f.mostActors, Actors());
        f.mostShots = std::max(f.mostShots, shots);
    }

    NfMain m_main{VoAssembly::MakeLayers()};
    pl::Window* m_window;
    int64_t m_time = 0;
};

// Screens beyond a driver's own modes: the Glide driver offers none above
// 1024 x 768, so its figure is its largest mode on a board whose window is
// the size asked for; the Direct3D adapter is given the size as a mode.
struct DriverScreen {
    int width, height;
};

DriverScreen PrepareDriver(const std::string& driver, int width, int height)
{
    if (driver == "gtglide") {
        if (width <= 1024 && height <= 768)
            return {width, height};
        pl::glide::SetScreenSize(width, height);
        return {1024, 768};
    }
    pl::d3d::AdapterConfig adapter = pl::d3d::DefaultAdapter();
    const bool listed = std::any_of(adapter.modes.begin(), adapter.modes.end(), [&](const pl::d3d::ModeConfig& m) {
        return m.width == uint32_t(width) && m.height == uint32_t(height);
    });
    if (!listed) {
        adapter.modes.push_back({uint32_t(width), uint32_t(height), 16});
        adapter.modes.push_back({uint32_t(width), uint32_t(height), 32});
    }
    pl::d3d::SetAdapters({adapter});
    return {width, height};
}

void ForgetDriverScreens()
{
    pl::glide::SetScreenSize(0, 0);
    pl::d3d::ResetAdapters();
}

void PrintBattle(const Figures& f)
{
    std::printf("           the battle: up to %d actors and %d shots at once, %d actors at the end\n", f.mostActors,
                f.mostShots, f.actorsAtEnd);
}

// The simulation alone, on one core: the rasterizer is never asked for a
// frame, and its threads would only wait. The battle's figures come with
// it; too few shots fail the run.
bool Simulate(pl::Window& window, const Options& o, const std::string& driver, int pilots, double goal,
              const cli::MachineLoad& load)
{
    pl::SRand(1);
    pl::glide::SetRasterThreads(1);
    pl::d3d::SetRasterThreads(1);
    Game game(&window);
    std::string error;
    if (!game.Start(driver, 640, 480, &error, pilots)) {
        std::fprintf(stderr, "game_bench: %s\n", error.c_str());
        return false;
    }
    const Figures f = game.Play(o.seconds, o.stepMs, false);
    const double fps = double(f.frames) / f.seconds;
    const double gameSeconds = double(f.frames) * double(o.stepMs) / 1000.0;
    const std::string judge = goal > 0.0 ? std::string(load.Verdict(fps >= goal)) : "no goal for so many";
    std::printf("simulation alone, %3d pilots: %d frames of %d ms (%d s of game time) in %.3f s = %8.1f frames/s  "
                "(goal >= %.0f: %s)\n",
                pilots, f.frames, o.stepMs, o.seconds, f.seconds, fps, goal, judge.c_str());
    // On a shared machine the clock also counts the time other programs
    // had the core; the game thread's own processor time does not.
    std::printf("           processor: %.3f s of the game thread = %8.1f frames/s of processor time\n",
                f.gameProcessor, f.gameProcessor > 0.0 ? double(f.frames) / f.gameProcessor : 0.0);
    PrintBattle(f);
    const double shots = double(f.shotsFired) / gameSeconds;
    const bool judged = o.seconds >= kJudgedSeconds;
    const bool battle = !judged || shots >= kMinShotsPerSecond;
    std::printf("           the fight: %d shots fired = %.1f a second (at least %.0f over %d s: %s), %d hits = %.1f a "
                "second, %d kills\n",
                f.shotsFired, shots, kMinShotsPerSecond, kJudgedSeconds,
                !judged ? "run too short to judge" : battle ? "a battle" : "TOO FEW SHOTS", f.hits,
                double(f.hits) / gameSeconds, f.kills);
    return battle;
}

bool Draw(pl::Window& window, const Options& o, const std::string& driver, const cli::MachineLoad& load)
{
    pl::SRand(1);
    const int threads = o.threads > 0 ? o.threads : pl::raster::MachineThreads();
    pl::glide::SetRasterThreads(threads);
    pl::d3d::SetRasterThreads(threads);
    const DriverScreen screen = PrepareDriver(driver, o.width, o.height);
    bool ok = false;
    {
        Game game(&window);
        std::string error;
        // Start-up, timed: the framework's opening to its first frame, and
        // the mission's start to its first frame.
        const int64_t opening = pl::PerfCounter();
        bool started = game.Open(driver, screen.width, screen.height, &error);
        if (started) {
            game.Draw();
            const double open = Seconds(opening);
            const int64_t starting = pl::PerfCounter();
            started = game.StartMission(&error, o.pilots);
            if (started) {
                game.Draw();
                const double toFrame = Seconds(starting);
                std::printf("start-up %-8s framework open to first frame %6.3f s  (goal < %.0f s: %s), start mission "
                            "to first frame %6.3f s  (goal < %.0f s: %s)\n",
                            driver.c_str(), open, kGoalOpenSeconds, load.Verdict(open < kGoalOpenSeconds), toFrame,
                            kGoalMissionSeconds, load.Verdict(toFrame < kGoalMissionSeconds));
            }
        }
        if (started) {
            game.Unsynchronised();
            const Figures f = game.Play(o.drawSeconds, o.stepMs, true);
            const double fps = double(f.drawn) / f.seconds;
            // Both drivers are measured on the pixels they really draw: the
            // Glide board asked for its largest mode draws the window's size.
            int drawnWidth = 0, drawnHeight = 0;
            game.DrawnSize(&drawnWidth, &drawnHeight);
            const std::string note = screen.width != drawnWidth || screen.height != drawnHeight
                                         ? "  (its largest mode, " + std::to_string(screen.width) + "x" +
                                               std::to_string(screen.height) + ", on a board drawing the window's size)"
                                         : "";
            std::printf("whole frame %-8s %4dx%-4d %d threads: %d frames drawn in %.3f s = %7.1f frames/s  "
                        "(goal >= %.0f: %s)%s\n",
                        driver.c_str(), drawnWidth, drawnHeight, threads, f.drawn, f.seconds, fps, kGoalDrawnFps,
                        load.Verdict(fps >= kGoalDrawnFps), note.c_str());
            const double ms = 1000.0 / double(std::max(f.frames, 1));
            std::printf("            a frame: game thread %.3f ms (simulation %.3f, recording and flip %.3f, the last "
                        "frame's drawing waited %.3f in all), processor %.3f ms on the game thread and %.3f ms on "
                        "the drawing threads\n",
                        (f.simulation + f.recording) * ms, f.simulation * ms, f.recording * ms, f.lastFrame * 1000.0,
                        f.gameProcessor * ms, f.drawingProcessor * ms);
            // Every frame recorded was handed to the window, and each is drawn
            // before the next is (the last one before the clock stopped).
            if (f.pixelsFilled > 0)
                std::printf("            pixels filled a frame: %.0f = %.2f screens of %dx%d\n",
                            double(f.pixelsFilled) * ms / 1000.0,
                            double(f.pixelsFilled) * ms / 1000.0 / (double(drawnWidth) * double(drawnHeight)),
                            drawnWidth, drawnHeight);
            ok = f.drawn == f.frames;
            std::printf("            frames drawn %d of %d recorded: %s\n", f.drawn, f.frames,
                        ok ? "every frame drawn" : "FRAMES MISSING");
            PrintBattle(f);
        } else {
            std::fprintf(stderr, "game_bench: %s\n", error.c_str());
        }
    }
    ForgetDriverScreens();
    return ok;
}

// The game program's start-up, as a player meets it.
bool ProgramStartup(const Options& o, const std::string& root, const cli::MachineLoad& load)
{
    gamebench::StartupFigures f;
    std::string error;
    const std::string game = o.game.empty() ? pl::ProgramDir() + "/game" : o.game;
    if (!gamebench::TimeProgramStartup(game, root, &f, &error)) {
        std::fprintf(stderr, "game_bench: %s\n", error.c_str());
        return false;
    }
    std::printf("start-up of the game program: command to main menu %6.3f s, processor %6.3f s  (goal < %.0f s: %s)\n"
                "                              start mission to first frame %6.3f s, processor %6.3f s  (goal < %.0f "
                "s: %s)\n",
                f.toMenu, f.menuProcessor, kGoalOpenSeconds, load.Verdict(f.toMenu < kGoalOpenSeconds), f.toMission,
                f.missionProcessor, kGoalMissionSeconds, load.Verdict(f.toMission < kGoalMissionSeconds));
    return f.toMenu >= 0.0 && f.toMission >= 0.0;
}

// The mission played for the wall-clock seconds, restarted every game
// minute; the resident memory sampled at each wall-clock minute. The
// first minute loads what the rest reuse, so growth counts from its end.
bool Soak(pl::Window& window, const Options& o, const std::string& driver)
{
    pl::SRand(1);
    const int threads = o.threads > 0 ? o.threads : pl::raster::MachineThreads();
    pl::glide::SetRasterThreads(threads);
    pl::d3d::SetRasterThreads(threads);
    Game game(&window);
    std::string error;
    if (!game.Start(driver, 640, 480, &error, o.pilots)) {
        std::fprintf(stderr, "game_bench: %s\n", error.c_str());
        return false;
    }
    const int64_t start = pl::PerfCounter();
    std::vector<double> samples;
    int rounds = 0, frames = 0, played = 0;
    while (Seconds(start) < double(o.soakSeconds)) {
        frames += game.Play(1, o.stepMs, true).frames;
        if (++played == kSoakRoundSeconds) {
            played = 0;
            ++rounds;
            game.Restart();
        }
        if (double(samples.size() + 1) * 60.0 <= Seconds(start)) {
            samples.push_back(Mib(pl::ResidentBytes()));
            std::printf("soak minute %3d: %7.1f MiB resident after %d rounds (%d frames)\n", int(samples.size()),
                        samples.back(), rounds, frames);
            std::fflush(stdout);
        }
    }
    if (samples.size() < 2) {
        std::fprintf(stderr, "game_bench: the soak took fewer than two minutes' samples\n");
        return false;
    }
    const double growth = samples.back() - samples.front();
    const double most = *std::max_element(samples.begin(), samples.end());
    std::printf("soak %s: %.0f s, %d rounds of %d s game time, %d frames; resident %.1f MiB after the first minute, "
                "%.1f MiB at the end, %.1f MiB at most: %s (%+.1f MiB; limit %.0f MiB)\n",
                driver.c_str(), Seconds(start), rounds, kSoakRoundSeconds, frames, samples.front(), samples.back(),
                most, growth > kSoakGrowthMib ? "GROWS" : "steady", growth, kSoakGrowthMib);
    return growth <= kSoakGrowthMib;
}

// Why driver cannot show a width x height screen; empty when it can. The
// Direct3D card is given the size as a mode, so it shows any size from the
// smallest mode it takes; a Glide board shows its own modes, and a size
// beyond its largest on a board drawing the window's size.
std::string SizeRefusal(const std::string& driver, int width, int height)
{
    const std::string asked = "--size \"" + std::to_string(width) + "x" + std::to_string(height) + "\": ";
    if (driver == "gthal") {
        if (width >= int(GtD3DCard::kMinModeWidth) && height >= int(GtD3DCard::kMinModeHeight))
            return "";
        return asked + "gthal shows no screen under " + std::to_string(GtD3DCard::kMinModeWidth) + "x" +
               std::to_string(GtD3DCard::kMinModeHeight);
    }
    const GtGlideMode& smallest = kGtGlideModes[0];
    const GtGlideMode& largest = kGtGlideModes[std::size(kGtGlideModes) - 1];
    std::string modes;
    for (const GtGlideMode& m : kGtGlideModes) {
        if (m.width == width && m.height == height)
            return "";
        modes += (modes.empty() ? "" : ", ") + std::to_string(m.width) + "x" + std::to_string(m.height);
    }
    if ((width > largest.width || height > largest.height) && width >= smallest.width && height >= smallest.height)
        return "";
    return asked + "gtglide shows " + modes + " or, from " + std::to_string(smallest.width) + "x" +
           std::to_string(smallest.height) + " up, a size beyond " + std::to_string(largest.width) + "x" +
           std::to_string(largest.height);
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    cli::CommandLine cl(argc, argv, "game_bench", kUsage);
    while (cl.Next()) {
        if (cl.Is("--data"))
            cl.Text(&o.data);
        else if (cl.Is("--seconds"))
            cl.Int(&o.seconds, 1, 3600);
        else if (cl.Is("--draw-seconds"))
            cl.Int(&o.drawSeconds, 0, 3600);
        else if (cl.Is("--step"))
            cl.Int(&o.stepMs, 1, 100);
        else if (cl.Is("--driver")) {
            if (cl.Text(&o.driver) && o.driver != "gtglide" && o.driver != "gthal")
                cl.Fail("--driver \"" + o.driver + "\": gtglide or gthal");
        } else if (cl.Is("--size"))
            cl.Size(&o.width, &o.height, 16, 4096);
        else if (cl.Is("--threads"))
            cl.Int(&o.threads, 1, 64);
        else if (cl.Is("--pilots"))
            cl.Int(&o.pilots, kMinPilots, kMaxPilots);
        else if (cl.Is("--crowd")) {
            if (cl.Int(&o.crowd, 0, kMaxPilots) && o.crowd == 1)
                cl.Fail("--crowd \"1\": 0 (none) or 2 to " + std::to_string(kMaxPilots));
        }
        else if (cl.Is("--game"))
            cl.Text(&o.game);
        else if (cl.Is("--no-startup"))
            o.startup = false;
        else if (cl.Is("--soak"))
            cl.Int(&o.soakSeconds, 60, 86400);
        else
            cl.Unknown();
    }
    // What a driver to be run cannot show is refused here, not after the
    // runs before it.
    for (const char* driver : {"gtglide", "gthal"}) {
        if (cl.Stopped() || (!o.driver.empty() && o.driver != driver))
            continue;
        const std::string refusal = SizeRefusal(driver, o.width, o.height);
        if (!refusal.empty())
            cl.Fail(refusal);
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    std::fflush(stdout);
    if (o.drawSeconds < 0)
        o.drawSeconds = o.seconds;
    if (o.data.empty())
        o.data = pl::ProgramDir() + "/../data";
    const std::string root = pl::AbsolutePath(o.data.c_str());
    if (!pl::IsDirectory(root.c_str())) {
        std::fprintf(stderr, "game_bench: the data root %s is no folder\n", o.data.c_str());
        return 1;
    }
    pl::SetDataRoot(root);
    if (!pl::FileExists("Packlist.ini")) {
        std::fprintf(stderr, "game_bench: %s holds no game data (no Packlist.ini)\n", o.data.c_str());
        return 1;
    }
    // Run before this process opens anything of its own.
    bool ok = true;
    if (o.startup && o.soakSeconds == 0)
        ok = ProgramStartup(o, root, load);
    // The game runs on a root of its own: what it saves at the end stays out
    // of the player's settings, and the player's do not change the battle.
    std::string scratchError;
    const gamebench::ScratchDataRoot scratch(root, &scratchError);
    if (scratch.Root().empty()) {
        std::fprintf(stderr, "game_bench: %s\n", scratchError.c_str());
        return 1;
    }
    pl::SetDataRoot(scratch.Root().string());
    pl::Window::SetHeadless(true);
    pl::Window window;
    if (!window.Create("game_bench", o.width, o.height, false)) {
        std::fprintf(stderr, "game_bench: cannot create the window: %s\n", window.Error().c_str());
        return 1;
    }
    std::vector<std::string> drivers = {"gtglide", "gthal"};
    if (!o.driver.empty())
        drivers = {o.driver};
    if (o.soakSeconds > 0) {
        ok = Soak(window, o, drivers.back());
        std::printf("peak memory, soak: %.1f MiB resident\n", Mib(pl::PeakResidentBytes()));
        window.Destroy();
        return ok ? 0 : 1;
    }
    const double goal = o.pilots <= kDefaultPilots ? kGoalSimulatedFps : o.pilots <= kCrowdPilots ? kGoalCrowdFps : 0.0;
    ok = Simulate(window, o, drivers.back(), o.pilots, goal, load) && ok;
    if (o.crowd > 0 && o.crowd != o.pilots)
        ok = Simulate(window, o, drivers.back(), o.crowd, o.crowd <= kCrowdPilots ? kGoalCrowdFps : 0.0, load) && ok;
    const uint64_t simulationPeak = pl::PeakResidentBytes();
    if (ok)
        std::printf("peak memory, simulation: %.1f MiB resident\n", Mib(simulationPeak));
    if (o.drawSeconds > 0)
        for (const std::string& d : drivers)
            ok = Draw(window, o, d, load) && ok;
    std::printf("peak memory, whole run: %.1f MiB resident\n", Mib(pl::PeakResidentBytes()));
    window.Destroy();
    return ok ? 0 : 1;
}
