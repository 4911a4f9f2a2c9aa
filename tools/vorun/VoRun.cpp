// vorun: the first framework program. It opens the framework on the data
// root through a render driver, in a window or headless, runs console lines
// given on its command line or in files, can play an intro movie first,
// shows the console (and a splash, or a scene played as a mission's level
// through the game camera) and the mouse cursor, and can quit after a
// number of frames or seconds with a screenshot of the last one and a
// recording of the sound. Network games are hosted and joined at a port of
// the command line's choice; a hosted game's port is printed.
#include "FrameShot.h"
#include "FxCommands.h"
#include "GameStart.h"
#include "IntroMovie.h"
#include "PictureView.h"
#include "ForgeCommands.h"
#include "PlayCommands.h"
#include "Runner.h"
#include "GuiDemo.h"
#include "GuiScreens.h"
#include "SceneMission.h"
#include "ShotCommand.h"

#include "platform/cli/CommandLine.h"
#include "platform/cli/PortAnnouncer.h"
#include "platform/cli/StagedFile.h"

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/device/GtResolution.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/image/GtTga.h"
#include "platform/audio/AudioMixer.h"
#include "platform/dialog/Dialog.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Module.h"
#include "platform/sys/NoCase.h"
#include "platform/sys/Path.h"
#include "platform/sys/QuitSignal.h"
#include "platform/video/Window.h"
#include "voengine/assembly/VoAssembly.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string data;
    std::string driver;
    int width = 640, height = 480;
    bool sizeGiven = false; // else the setup's display mode
    bool headless = false;
    bool fullscreen = false;
    int frames = -1;
    int step = 0;
    int seconds = 0;
    // -1: the framework's own port.
    int port = -1;
    std::string shot;
    std::string splash = "features1";
    std::string scene;
    std::string null = "start0";
    float spin = 0.0f;
    bool console = true;
    std::string setup;
    std::string input;
    std::string movie;
    std::string soundOut;
    // Console lines and files of them, in command-line order.
    enum class LineKind { ConsoleLine, File };
    struct Line {
        LineKind kind;
        std::string text; // the line, or the file's name
    };
    std::vector<Line> lines;
};

const char kUsage[] =
    "usage: vorun [OPTION]... [LINE]...\n"
    "Opens the framework on the game's data and runs it: each LINE is a console line,\n"
    "run in order once the framework is open (after \"screen W H 0\").\n"
    "  --data DIR       the data root (default: ../data beside vorun)\n"
    "  --driver NAME    the render driver the setup chooses: gtglide, gthal, or\n"
    "                   gtnull, which draws nothing and opens no window: the\n"
    "                   console is printed on standard output and each frame\n"
    "                   sleeps what it does not use of 10 ms (a dedicated host)\n"
    "  --size WxH       the screen mode (default: the setup's display mode, or\n"
    "                   640x480)\n"
    "  --fullscreen     the whole display instead of a window\n"
    "  --headless       no window on the display (also VO_HEADLESS=1)\n"
    "  --exec FILE      console lines from FILE, in order with the LINEs\n"
    "  --frames N       quit after N frames (the loading screen's are not counted)\n"
    "  --seconds S      quit after S seconds of the wall clock, counted from the\n"
    "                   first frame (with --frames: whichever comes first)\n"
    "  --step MS        each frame advances time by MS (default: the clock)\n"
    "  --shot FILE.tga  write the last frame to FILE\n"
    "  --splash NAME    the splash picture behind the console (default features1;\n"
    "                   none for a black frame)\n"
    "  --scene FILE     a scene of the data root played as the level instead: the\n"
    "                   game camera follows the player's viewpoint, and the world\n"
    "                   container's commands (camera N, togglecamera, fov, fog_*,\n"
    "                   glowbox, ...) work on it; \"shoot TYPE [SPEED]\" fires a shot\n"
    "                   of an ammunition type along the camera's view\n"
    "  --null NAME      the scene's null the viewpoint stands at (default start0)\n"
    "  --spin DEG       the viewpoint turns DEG degrees a second of game time\n"
    "  --movie FILE     a movie of the data root (e.g. video\\vorlane.avi) played full\n"
    "                   screen, with its sound, before the first frame\n"
    "  --sound-out FILE.wav  record the sound instead of playing it, as much for\n"
    "                   each frame as the frame's step lasts\n"
    "  --port N         the UDP port (and IPX socket) network games are hosted on,\n"
    "                   joined and listed at (default 19400); 0 hosts on any free\n"
    "                   port. Once a network game is hosted (\"set network true\"),\n"
    "                   \"hosting on UDP port N\" is printed\n"
    "  --no-console     keep the console closed (the key left of 1 opens it)\n"
    "  --input STEPS    scripted input taken by the first frame (\"press Enter\",\n"
    "                   \"text quit\", \"move 10 0\", \"click 0\", ...; see InputScript.h)\n"
    "                   Console lines play later: \"when TEXT LINE\" once TEXT is printed,\n"
    "                   \"after MS LINE\"; and \"input STEP\", \"primattack 0|1\", \"secattack\n"
    "                   0|1\", \"windows\", \"shot FILE.tga\", \"actors\", \"level\",\n"
    "                   \"health\", \"players\", \"throttle 0..255\", \"srand SEED\" (see\n"
    "                   PlayCommands.h); \"forge ...\" sends the host a dishonest\n"
    "                   client's claims (see ForgeCommands.h)\n"
    "  --setup STEPS    scripted answers of the setup dialog (\"ok\", \"cancel\",\n"
    "                   \"choose 1000 <driver>\", \"select <list> <n>\", \"click <id>\")\n"
    "  -h, --help       this text\n";

// False when the program is to stop (help shown or a bad command line).
bool Parse(cli::CommandLine& cl, Options& o)
{
    while (cl.Next()) {
        std::string value;
        int frames = 0, step = 0, seconds = 0, port = 0;
        if (cl.Is("--data"))
            cl.Text(&o.data);
        else if (cl.Is("--driver"))
            cl.Text(&o.driver);
        else if (cl.Is("--shot"))
            cl.Text(&o.shot);
        else if (cl.Is("--splash"))
            cl.Text(&o.splash);
        else if (cl.Is("--scene"))
            cl.Text(&o.scene);
        else if (cl.Is("--null"))
            cl.Text(&o.null);
        else if (cl.Is("--setup"))
            cl.Text(&o.setup);
        else if (cl.Is("--input"))
            cl.Text(&o.input);
        else if (cl.Is("--movie"))
            cl.Text(&o.movie);
        else if (cl.Is("--sound-out"))
            cl.Text(&o.soundOut);
        else if (cl.Is("--exec")) {
            if (cl.Text(&value))
                o.lines.push_back({Options::LineKind::File, value});
        } else if (cl.Is("--size")) {
            o.sizeGiven = cl.Size(&o.width, &o.height, 16, 4096);
        }
        else if (cl.Is("--frames")) {
            if (cl.Int(&frames, 0, 2000000000))
                o.frames = frames;
        } else if (cl.Is("--step")) {
            if (cl.Int(&step, 1, 5000))
                o.step = step;
        } else if (cl.Is("--seconds")) {
            if (cl.Int(&seconds, 1, 86400))
                o.seconds = seconds;
        } else if (cl.Is("--port")) {
            if (cl.Int(&port, 0, 65535))
                o.port = port;
        } else if (cl.Is("--spin"))
            cl.Float(&o.spin, -100000.0f, 100000.0f);
        else if (cl.Is("--headless"))
            o.headless = true;
        else if (cl.Is("--fullscreen"))
            o.fullscreen = true;
        else if (cl.Is("--no-console"))
            o.console = false;
        else if (cl.IsOption())
            cl.Unknown();
        else
            o.lines.push_back({Options::LineKind::ConsoleLine, cl.Arg()});
    }
    return !cl.Stopped();
}

// The framework root of this program: a scene given on the command line is
// played as the mission, the way a mode module's mission would be.
class Framework : public NfMain {
public:
    Framework() : NfMain(VoAssembly::MakeLayers()) {}

    // Takes the mission; Close ends it.
    void SetMission(NfMission* mission)
    {
        delete m_mission;
        m_mission = mission;
    }
};

// A path given on the command line, meant from where the program was
// started, not from the data root.
std::string FromCommandLine(const std::string& path)
{
    return path.empty() ? path : pl::AbsolutePath(path.c_str());
}

// Runs a console line of the command line. A word the console does not
// know is said on standard error as well: whoever typed the command line
// may never see the console.
void RunCommandLineLine(NfConsole* console, const std::string& text)
{
    NfConsoleLine line;
    if (line.Parse(text.c_str()) == NfConsoleLine::kCommand && !console->HasCommand(line.GetWord()))
        std::fprintf(stderr, "vorun: no console command %s (in the line '%s')\n", line.GetWord(), text.c_str());
    console->Execute("%s", text.c_str());
}

// The device's screen modes as "640x480, 800x600" (each size once).
std::string ModeList(GtDevice* device)
{
    std::vector<std::string> sizes;
    auto add = [](GtResolution* mode, void* user) {
        auto* list = static_cast<std::vector<std::string>*>(user);
        const std::string size = std::to_string(mode->width) + "x" + std::to_string(mode->height);
        if (std::find(list->begin(), list->end(), size) == list->end())
            list->push_back(size);
        return true;
    };
    if (device)
        device->EnumResolutions(add, &sizes, 0);
    std::string text;
    for (const std::string& size : sizes)
        text += (text.empty() ? "" : ", ") + size;
    return text.empty() ? std::string("none") : text;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    cli::CommandLine cl(argc, argv, "vorun", kUsage);
    if (!Parse(cl, o))
        return cl.Status();
    if (o.data.empty())
        o.data = pl::ProgramDir() + "/../data";
    o.shot = FromCommandLine(o.shot);
    o.soundOut = FromCommandLine(o.soundOut);
    for (Options::Line& line : o.lines) {
        if (line.kind == Options::LineKind::File) {
            line.text = FromCommandLine(line.text);
            // Found missing now rather than after the window opened.
            if (!pl::IsFile(line.text.c_str())) {
                std::fprintf(stderr, "vorun: --exec %s: no such file\n", line.text.c_str());
                return 2;
            }
        } else if (line.text.compare(0, 5, "exec ") == 0) {
            line.text = "exec \"" + FromCommandLine(line.text.substr(5)) + "\"";
        }
    }
    std::string setup = o.setup;
    if (!o.driver.empty()) {
        const std::string name = GtDriverName(o.driver);
        if (name.empty()) {
            std::fprintf(stderr, "vorun: no render driver %s in %s\n", o.driver.c_str(), GtGetDriverDirectory());
            return 1;
        }
        setup = "choose 1000 " + name + (setup.empty() ? "; ok" : "; " + setup);
    }
    // The framework reads and writes its files relative to the data root.
    const std::string root = pl::AbsolutePath(o.data.c_str());
    if (!pl::IsDirectory(root.c_str())) {
        std::fprintf(stderr, "vorun: the data root %s is no folder\n", o.data.c_str());
        return 1;
    }
    pl::SetDataRoot(root);
    // An empty or wrong folder would show a black frame and end well.
    if (!pl::FileExists("Packlist.ini") && !pl::IsDirectory("Graphics")) {
        std::fprintf(stderr, "vorun: %s holds no game data (no Packlist.ini, no Graphics folder); --data names the data root\n",
                     root.c_str());
        return 1;
    }

    // Ctrl-C and a kill end the run as closing the window does. Caught
    // before the window opens: the display's library then leaves them to
    // us instead of taking them itself.
    if (!pl::CatchQuitSignals())
        std::fprintf(stderr, "vorun: Ctrl-C and kill will end the program without its shutdown\n");
    // The null driver shows nothing, so no window is put on the display.
    if (o.headless || pl::EqualNoCase(o.driver.c_str(), GT_NULL_DRIVER))
        pl::Window::SetHeadless(true);
    pl::Window window;
    if (!window.Create("Vorlane Wingbrawl", o.width, o.height, o.fullscreen)) {
        std::fprintf(stderr, "vorun: cannot create the window: %s (--headless runs without a display)\n",
                     window.Error().c_str());
        return 1;
    }
    if (!setup.empty())
        pl::SetDialogScript(setup.c_str());

    // The recording appears whole once the mixer has closed it.
    cli::StagedFile recording;
    if (!o.soundOut.empty()) {
        std::string error;
        if (!recording.Begin(o.soundOut, &error)) {
            std::fprintf(stderr, "vorun: cannot write %s: %s\n", o.soundOut.c_str(), error.c_str());
            return 1;
        }
    }
    int status = 0;
    {
        Framework main;
        NfConsole* console = main.GetConsole();
        // A windowed Glide screen.
        if (!o.fullscreen)
            console->Execute("set gtglide.Fullscreen false");
        // The game program's commands exist before the framework opens.
        vorun::Runner runner(&main, &window, int(o.step));
        if (!o.soundOut.empty()) {
            pl::AudioOutput out;
            out.kind = pl::AudioOutput::WavFile;
            out.path = recording.Path();
            out.threaded = false;
            main.SetSoundOutput(out);
            runner.SetOfflineSound(out.rate);
        }
        vorun::GuiDemoCommand guiDemo(&main);
        vorun::GuiScreensCommand guiScreens(&main);
        vorun::ShotCommand shotCommand(&main);
        vorun::FxCommands fx(&main);
        vorun::PlayCommands play(&main, &runner);
        vorun::ForgeCommands forge(&main);
        if (!main.Open(&window)) {
            std::fprintf(stderr, "vorun: the framework did not open (no driver chosen)\n");
            return 1;
        }
        if (o.port >= 0)
            main.GetServer()->SetPort(o.port);
        pl::SetDialogScript(nullptr);
        SuppressProgress(false);
        main.LoadUser();
        if (!o.movie.empty()) {
            std::string error;
            const int shown = vorun::PlayIntroMovie(&main, &window, &runner, o.movie.c_str(), &error);
            if (shown < 0)
                std::fprintf(stderr, "vorun: %s\n", error.c_str());
            else
                std::printf("%s: %d frames shown\n", o.movie.c_str(), shown);
        }
        // The mode chosen in the setup dialog, unless the command line
        // names one.
        if (!o.sizeGiven) {
            const int w = console->GetValueVariable("ingame_screen_width");
            const int h = console->GetValueVariable("ingame_screen_height");
            if (w > 0 && h > 0) {
                o.width = w;
                o.height = h;
            }
        }
        console->Execute("screen %d %d 0", o.width, o.height);
        if (!main.GetScreen()) {
            std::fprintf(stderr, "vorun: the driver has no %dx%d screen; it has %s\n", o.width, o.height,
                         ModeList(main.GetDevice()).c_str());
            main.Close();
            return 1;
        }

        std::unique_ptr<vorun::PictureView> picture;
        if (!o.scene.empty()) {
            auto* scene = new vorun::SceneMission(&main, o.scene.c_str(), o.null.c_str());
            main.SetMission(scene);
            if (!scene->Load()) {
                std::fprintf(stderr, "vorun: %s\n", scene->GetError().c_str());
                main.Close();
                return 1;
            }
            scene->SetSpin(o.spin);
        } else if (o.splash != "none") {
            picture.reset(new vorun::PictureView);
            if (!picture->Load(main.GetTextureBank(), "graphics\\frontend\\featuresscreen", o.splash.c_str()))
                std::fprintf(stderr, "vorun: no picture %s, the frame stays black\n", o.splash.c_str());
            main.GetRenderHeap()->Link(picture.get(), RENDER_LAYER_1);
            // The features picture tells the player these keys leave.
            runner.LeaveOnEscapeOrSpace();
        }
        main.ShowMouseCursor();
        main.SetMousePos(float(o.width) * 0.5f, float(o.height) * 0.5f);
        for (const Options::Line& line : o.lines) {
            std::string why;
            if (line.kind == Options::LineKind::ConsoleLine) {
                RunCommandLineLine(console, line.text);
                if (vorun::GameStarted(line.text, main, &why))
                    continue;
                std::fprintf(stderr, "vorun: %s\n", why.c_str());
            } else if (!console->Read(line.text.c_str())) {
                std::fprintf(stderr, "vorun: --exec %s: cannot be read\n", line.text.c_str());
            } else {
                continue;
            }
            main.Close();
            return 1;
        }
        // After the lines: a new screen mode takes the console up.
        if (o.console)
            console->Activate(0.5f);
        std::string error;
        if (!o.input.empty() && !runner.Script(o.input.c_str(), &error)) {
            std::fprintf(stderr, "vorun: --input: %s\n", error.c_str());
            main.Close();
            return 2;
        }

        cli::PortAnnouncer announcer;
        const auto hostedPort = [&main] {
            NfServer* hosting = main.GetServer();
            return hosting && hosting->IsLocal() ? hosting->GetServerPort(NfServer::kUdpServer) : 0;
        };
        announcer.Hosting(hostedPort());
        const int64_t end = pl::PerfCounter() + int64_t(o.seconds) * pl::PerfFrequency();
        while (!runner.IsQuitting() && (o.frames < 0 || runner.GetFrames() < uint64_t(o.frames)) &&
               (o.seconds == 0 || pl::PerfCounter() < end)) {
            runner.Pass();
            announcer.Hosting(hostedPort());
            play.Poll();
        }
        if (!o.shot.empty()) {
            std::string error;
            if (vorun::WriteFrameShot(window, main.GetScreen(), o.shot, &error)) {
                std::printf("%s\n", o.shot.c_str());
            } else {
                std::fprintf(stderr, "vorun: cannot write %s: %s\n", o.shot.c_str(), error.c_str());
                status = 1;
            }
        }
        picture.reset();
        main.Close();
    }
    window.Destroy();
    if (status == 0 && !o.soundOut.empty()) {
        std::string error;
        if (!recording.Commit(&error)) {
            std::fprintf(stderr, "vorun: cannot write %s: %s\n", o.soundOut.c_str(), error.c_str());
            status = 1;
        }
    }
    return status;
}
