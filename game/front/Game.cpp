// game: the game program. It opens the framework on the data root through
// a render driver, plays the intro, loads "user.ini" (or installs the
// default bindings) and runs the main loop: window messages, input through
// the bindings, the clock, the screens, the frame. Unattended runs go
// headless with scripted input, a fixed step, a frame count and a
// screenshot of the last frame.
#include "app/GameApplication.h"
#include "app/GameMain.h"
#include "app/GameScreen.h"
#include "app/PerformanceCounter.h"
#include "app/StartupTimes.h"
#include "app/input/ScriptedInput.h"
#include "app/pilots/CommandLinePilot.h"
#include "front/FrontScreenFactory.h"

#include "platform/cli/CommandLine.h"
#include "platform/cli/PortAnnouncer.h"
#include "platform/cli/StagedFile.h"

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/image/GtTga.h"
#include "platform/d3d/D3d.h"
#include "platform/dialog/Dialog.h"
#include "platform/glide/Glide.h"
#include "platform/input/InputBuffer.h"
#include "platform/input/SdlInput.h"
#include "platform/sys/ChildProcess.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Module.h"
#include "platform/sys/NoCase.h"
#include "platform/sys/Path.h"
#include "platform/sys/QuitSignal.h"
#include "platform/sys/Random.h"
#include "platform/video/Window.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

// More drawing threads than this only wait on each other.
constexpr int kMaxRasterThreads = 64;

struct Options {
    std::string data;
    std::string driver;
    int width = 640, height = 480;
    bool headless = false;
    bool fullscreen = false;
    bool times = false;
    int frames = -1;
    int step = 0;
    int port = -1;
    int threads = -1;
    std::string shot;
    std::string input;
    std::string setup;
    std::vector<std::string> lines;
};

const char kUsage[] =
    "usage: game [OPTION]... [LINE]...\n"
    "Vorlane Wingbrawl: model aircraft fighting through the rooms of a house.\n"
    "Each LINE is a console line, run once the framework is open.\n"
    "  --data DIR       the data root (default: ../data beside the program)\n"
    "  --driver NAME    the render driver the setup chooses: gtglide or gthal\n"
    "  --size WxH       the screen mode (default 640x480)\n"
    "  --fullscreen     the whole display instead of a window\n"
    "  --headless       no window on the display (also VO_HEADLESS=1)\n"
    "  --exec FILE      console lines from FILE, in order with the LINEs\n"
    "  --frames N       end after N frames\n"
    "  --step MS        each frame advances the clock by MS (default: the clock)\n"
    "  --shot FILE.tga  write the last frame to FILE\n"
    "  --input STEPS    scripted input, fed as the run's time passes its waits\n"
    "                   (\"press Space; wait 100; press d\"; see InputScript.h)\n"
    "  --setup STEPS    scripted answers of the setup dialog\n"
    "  --port N         the UDP port (and IPX socket) network games are hosted on,\n"
    "                   joined at and asked for servers (0: any free port, and\n"
    "                   \"hosting on UDP port N\" is printed)\n"
    "  --threads N      the drawing threads of the drivers' rasterizer (0: one\n"
    "                   per core of the machine; 1 draws on the program's own)\n"
    "  --times          say how long the start took: from the command to the main\n"
    "                   menu, and from each mission's start to its first frame\n"
    "  -h, --help       this text\n";

// A console line that hosts ("server") or joins ("join <address>").
bool StartsNetworkGame(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        const size_t begin = line.find_first_not_of(" \t");
        if (begin == std::string::npos)
            continue;
        const std::string word = line.substr(begin, line.find_first_of(" \t;", begin) - begin);
        if (pl::EqualNoCase(word.c_str(), "server") || pl::EqualNoCase(word.c_str(), "join"))
            return true;
    }
    return false;
}

// The lines play with others: they join, or host with "set network true"
// (a "server" without it is a game of this player alone, as the campaign
// starts one).
bool PlaysWithOthers(const std::vector<std::string>& lines)
{
    bool joins = false, hosts = false, network = false;
    for (const std::string& line : lines) {
        std::vector<std::string> words;
        for (size_t at = line.find_first_not_of(" \t"); at != std::string::npos;
             at = line.find_first_not_of(" \t", at)) {
            const size_t end = line.find_first_of(" \t;", at);
            words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos || line[end] == ';')
                break;
            at = end;
        }
        if (words.empty())
            continue;
        joins = joins || pl::EqualNoCase(words[0].c_str(), "join");
        hosts = hosts || pl::EqualNoCase(words[0].c_str(), "server");
        if (words.size() == 3 && (pl::EqualNoCase(words[0].c_str(), "set") || pl::EqualNoCase(words[0].c_str(), "sets")) &&
            pl::EqualNoCase(words[1].c_str(), "network"))
            network = pl::EqualNoCase(words[2].c_str(), "true") || words[2] == "1";
    }
    return joins || (hosts && network);
}

bool Parse(cli::CommandLine& cl, Options& o)
{
    while (cl.Next()) {
        std::string value;
        int number = 0;
        if (cl.Is("--data"))
            cl.Text(&o.data);
        else if (cl.Is("--driver"))
            cl.Text(&o.driver);
        else if (cl.Is("--shot"))
            cl.Text(&o.shot);
        else if (cl.Is("--input"))
            cl.Text(&o.input);
        else if (cl.Is("--setup"))
            cl.Text(&o.setup);
        else if (cl.Is("--exec")) {
            if (cl.Text(&value))
                o.lines.push_back("exec \"" + pl::AbsolutePath(value.c_str()) + "\"");
        } else if (cl.Is("--size"))
            cl.Size(&o.width, &o.height, 16, 4096);
        else if (cl.Is("--frames")) {
            if (cl.Int(&number, 0, 2000000000))
                o.frames = number;
        } else if (cl.Is("--step")) {
            if (cl.Int(&number, 1, 5000))
                o.step = number;
        } else if (cl.Is("--port")) {
            if (cl.Int(&number, 0, 65535))
                o.port = number;
        } else if (cl.Is("--threads")) {
            if (cl.Int(&number, 0, kMaxRasterThreads))
                o.threads = number;
        } else if (cl.Is("--headless"))
            o.headless = true;
        else if (cl.Is("--fullscreen"))
            o.fullscreen = true;
        else if (cl.Is("--times"))
            o.times = true;
        else if (cl.IsOption())
            cl.Unknown();
        else
            o.lines.push_back(cl.Arg());
    }
    return !cl.Stopped();
}

// The shown frame as a TGA, written whole or not at all.
bool WriteShot(pl::Window& window, GtScreen* screen, const std::string& path, std::string* error)
{
    GtTga shot;
    int w = 0, h = 0;
    if (const uint32_t* frame = window.GetFrame(&w, &h)) {
        if (!shot.Create(w, h, GT_FMT_ARGB8888))
            return *error = "no memory for the picture", false;
        std::memcpy(shot.GetImagePtr(0), frame, size_t(w) * size_t(h) * 4);
    } else if (!screen || !screen->Capture(&shot)) {
        return *error = "the screen gives no picture", false;
    }
    cli::StagedFile file;
    if (!file.Begin(path, error))
        return false;
    if (!shot.Convert(GT_FMT_RGB888, true) || !shot.Save(file.Path().c_str()))
        return *error = "cannot write the picture", false;
    return file.Commit(error);
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    cli::CommandLine cl(argc, argv, "game", kUsage);
    if (!Parse(cl, o))
        return cl.Status();
    if (o.data.empty())
        o.data = pl::ProgramDir() + "/../data";
    if (!o.shot.empty())
        o.shot = pl::AbsolutePath(o.shot.c_str());

    pl::SRand(pl::TimeMs());
    // Read by the Glide runtime the Glide driver stands in for.
    setenv("FX_GLIDE_NO_SPLASH", "1", 1);

    std::string setup = o.setup;
    if (!o.driver.empty()) {
        const std::string name = GtDriverName(o.driver);
        if (name.empty()) {
            std::fprintf(stderr, "game: no render driver %s in %s\n", o.driver.c_str(), GtGetDriverDirectory());
            return 1;
        }
        setup = "choose 1000 " + name + (setup.empty() ? "; ok" : "; " + setup);
    }
    const std::string root = pl::AbsolutePath(o.data.c_str());
    if (!pl::IsDirectory(root.c_str())) {
        std::fprintf(stderr, "game: the data root %s is no folder\n", o.data.c_str());
        return 1;
    }
    pl::SetDataRoot(root);

    pl::InputBuffer input;
    ScriptedInput script(&input);
    if (!o.input.empty()) {
        std::string error;
        if (!script.Load(o.input.c_str(), &error)) {
            std::fprintf(stderr, "game: --input: %s\n", error.c_str());
            return 2;
        }
    }

    // Ctrl-C and a kill end the program with its whole shutdown;
    // caught before the window opens, so the display's library leaves them.
    if (!pl::CatchQuitSignals())
        std::fprintf(stderr, "game: Ctrl-C and kill will end the program without its shutdown\n");
    if (o.headless)
        pl::Window::SetHeadless(true);
    if (o.threads >= 0) {
        pl::glide::SetRasterThreads(o.threads);
        pl::d3d::SetRasterThreads(o.threads);
    }
    pl::Window window;
    if (!window.Create("Vorlane Wingbrawl", o.width, o.height, o.fullscreen)) {
        std::fprintf(stderr, "game: cannot create the window: %s\n", window.Error().c_str());
        return 1;
    }
    // Unattended on a fixed step, nobody sees a frame and no frame's time
    // comes from the clock: waiting for the refresh would only slow the run.
    if (window.IsHeadless() && o.step > 0)
        window.SetRefreshWait(false);
    if (!setup.empty())
        pl::SetDialogScript(setup.c_str());

    pl::SdlInput sdl(&input);
    window.SetEventHandler(&pl::SdlInput::EventHandler, &sdl);
    sdl.OpenJoystick();

    std::unique_ptr<PerformanceCounter> counter;
    if (o.step > 0)
        counter.reset(new SteppedCounter(o.step));
    else
        counter.reset(new PlatformCounter);

    int status = 0;
    {
        GameApplication::Setup s;
        s.window = &window;
        s.input = &input;
        s.pollJoystick = [&sdl, &input] { return sdl.HasJoystick() ? sdl.PollJoystick() : input.HasJoystick(); };
        s.haptic = [&sdl] { return sdl.GetHaptic(); };
        s.counter = counter.get();
        FrontScreenFactory screens;
        s.screens = &screens;
        GameApplication app(s);
        NfConsole* console = app.GetMain()->GetConsole();
        if (!o.fullscreen)
            console->Execute("set gtglide.Fullscreen false");
        if (!app.Init()) {
            std::fprintf(stderr, "game: the framework did not open (no render driver chosen)\n");
            status = 1;
        } else {
            pl::SetDialogScript(nullptr);
            NfServer* server = app.GetMain()->GetServer();
            if (server && o.port >= 0)
                server->SetPort(o.port);
            console->Execute("screen %d %d 0", o.width, o.height);
            StartupTimes times([] { return double(pl::PerfCounter()) / double(pl::PerfFrequency()); },
                               [] { return double(std::clock()) / double(CLOCKS_PER_SEC); }, pl::ProcessAgeSeconds(),
                               [&o](const char* line) {
                                   if (o.times) {
                                       std::fputs(line, stdout);
                                       std::fflush(stdout);
                                   }
                               });
            // A mission the command line starts counts from here.
            times.FrameBegins();
            const bool networkGame = StartsNetworkGame(o.lines);
            const bool withOthers = PlaysWithOthers(o.lines);
            // Nobody logs in before a game with others: it is flown by a
            // pilot of the rosters, or one of the default name.
            if (withOthers)
                CommandLinePilot::Choose(*app.GetMain());
            for (const std::string& line : o.lines)
                console->Execute("%s", line.c_str());
            // A command line that hosts or joins and got no game ends here:
            // a match nobody can join, or none at all, is no use.
            NfServer* started = app.GetMain()->GetServer();
            if (networkGame && started && !started->IsConnected()) {
                const std::string& failure = started->GetFailure();
                std::fprintf(stderr, "game: no network game: %s\n",
                             failure.empty() ? "see the lines above" : failure.c_str());
                status = 1;
                // In a window the player reads why in the message box and
                // closes it; a headless run ends at once.
                if (!o.headless) {
                    app.LeaveIntroForFailure();
                    const int64_t from = counter->Now();
                    int shown = 0;
                    while (app.IsMessageShown() && app.PumpMessages()) {
                        script.Feed((counter->Now() - from) * 1000 / counter->Frequency());
                        app.Update();
                        app.Render();
                        if (o.frames >= 0 && ++shown >= o.frames)
                            break;
                    }
                }
            } else if (withOthers && started) {
                // The player came for the match: the intro and the menu
                // wait until it is left.
                app.SkipIntro();
            }
            const int64_t start = counter->Now();
            int frames = 0;
            cli::PortAnnouncer announcer;
            while (status == 0 && app.PumpMessages()) {
                const int64_t passBegan = pl::PerfCounter();
                script.Feed((counter->Now() - start) * 1000 / counter->Frequency());
                app.Update();
                NfServer* hosting = app.GetMain()->GetServer();
                announcer.Hosting(hosting && hosting->IsLocal() ? hosting->GetServerPort(NfServer::kUdpServer) : 0);
                app.Render();
                GameScreen* menu = app.GetScreen(GAMESCREEN::MainMenu);
                times.FrameDrawn(menu && menu->IsShown(),
                                 app.GetMain()->GetCurrentMission() != nullptr);
                times.FrameBegins();
                if (o.frames >= 0 && ++frames >= o.frames)
                    break;
                // A run on a fixed step has no time to give.
                if (o.step == 0 && app.GetMain()->IsNullDevice())
                    pl::SleepRestOfPass(passBegan, NfMain::kNullDevicePassMs);
            }
            if (!o.shot.empty()) {
                std::string error;
                if (WriteShot(window, app.GetMain()->GetScreen(), o.shot, &error)) {
                    std::printf("%s\n", o.shot.c_str());
                } else {
                    std::fprintf(stderr, "game: cannot write %s: %s\n", o.shot.c_str(), error.c_str());
                    status = 1;
                }
            }
        }
    }
    window.SetEventHandler(nullptr, nullptr);
    window.Destroy();
    return status;
}
