// vorun: the first framework program. It opens the framework on the data
// root through a render driver, in a window or headless, runs console lines
// given on its command line or in files, shows the console (and a splash
// or a scene) and the mouse cursor, and can quit after a number of frames
// with a screenshot of the last one.
#include "PictureView.h"
#include "Runner.h"
#include "SceneView.h"

#include "ek/render/GtDevice.h"
#include "ek/render/GtFormat.h"
#include "ek/render/GtScreen.h"
#include "ek/render/GtTga.h"
#include "platform/dialog/Dialog.h"
#include "platform/sys/Module.h"
#include "platform/sys/Path.h"
#include "platform/video/Window.h"
#include "voengine/core/NfConsole.h"
#include "voengine/core/NfMain.h"
#include "voengine/core/NfProgress.h"
#include "voengine/core/NfRenderHeap.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
    std::string data;
    std::string driver;
    int width = 640, height = 480;
    bool headless = false;
    bool fullscreen = false;
    long frames = -1;
    long step = 0;
    std::string shot;
    std::string splash = "features1";
    std::string scene;
    std::string null = "start0";
    float spin = 0.0f;
    bool console = true;
    std::string setup;
    std::string input;
    // Console lines and "exec" lines, in command-line order.
    std::vector<std::string> lines;
};

void Usage(FILE* to)
{
    std::fprintf(to,
                 "usage: vorun [OPTION]... [LINE]...\n"
                 "Opens the framework on the game's data and runs it: each LINE is a console line,\n"
                 "run in order once the framework is open (after \"screen W H 0\").\n"
                 "  --data DIR       the data root (default: ../data beside vorun)\n"
                 "  --driver NAME    the render driver the setup chooses: gtglide or gthal\n"
                 "  --size WxH       the screen mode (default 640x480)\n"
                 "  --fullscreen     the whole display instead of a window\n"
                 "  --headless       no window on the display (also VO_HEADLESS=1)\n"
                 "  --exec FILE      console lines from FILE, in order with the LINEs\n"
                 "  --frames N       quit after N frames\n"
                 "  --step MS        each frame advances time by MS (default: the clock)\n"
                 "  --shot FILE.tga  write the last frame to FILE\n"
                 "  --splash NAME    the splash picture behind the console (default features1;\n"
                 "                   none for a black frame)\n"
                 "  --scene FILE     a scene of the data root behind the console instead\n"
                 "  --null NAME      the scene's null the camera stands at (default start0)\n"
                 "  --spin DEG       the camera turns DEG degrees a second\n"
                 "  --no-console     keep the console closed (the key left of 1 opens it)\n"
                 "  --input STEPS    scripted input taken by the first frame (\"press Enter\",\n"
                 "                   \"text quit\", \"move 10 0\", \"click 0\", ...; see InputScript.h)\n"
                 "  --setup STEPS    scripted answers of the setup dialog (\"ok\", \"cancel\",\n"
                 "                   \"choose 1000 <driver>\", \"select <list> <n>\", \"click <id>\")\n"
                 "  -h, --help       this text\n");
}

bool Whole(const char* text, long low, long high, long* out)
{
    if (!text || !*text)
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    *out = v;
    return true;
}

bool Real(const char* text, float* out)
{
    if (!text || !*text)
        return false;
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    if (errno != 0 || *end != '\0')
        return false;
    *out = v;
    return true;
}

// 0: go on; 1: stop with success (help); 2: a bad command line.
int Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto need = [&](const char* what) {
            if (!value)
                std::fprintf(stderr, "vorun: %s needs %s\n", a.c_str(), what);
            return value != nullptr;
        };
        auto bad = [&](const char* what) {
            std::fprintf(stderr, "vorun: %s: \"%s\" is not %s\n", a.c_str(), value, what);
            return 2;
        };
        long n = 0;
        if (a == "-h" || a == "--help") {
            Usage(stdout);
            return 1;
        } else if (a == "--data" || a == "--driver" || a == "--exec" || a == "--shot" || a == "--splash" ||
                   a == "--scene" || a == "--null" || a == "--setup" || a == "--input") {
            if (!need("a value"))
                return 2;
            std::string* into = a == "--data"     ? &o.data
                                 : a == "--driver" ? &o.driver
                                 : a == "--shot"   ? &o.shot
                                 : a == "--splash" ? &o.splash
                                 : a == "--scene"  ? &o.scene
                                 : a == "--null"   ? &o.null
                                 : a == "--setup"  ? &o.setup
                                 : a == "--input"  ? &o.input
                                                   : nullptr;
            if (into)
                *into = value;
            else
                o.lines.push_back(std::string("exec ") + value);
            ++i;
        } else if (a == "--size") {
            if (!need("WxH"))
                return 2;
            const std::string v = value;
            const size_t x = v.find('x');
            long w = 0, h = 0;
            if (x == std::string::npos || !Whole(v.substr(0, x).c_str(), 16, 4096, &w) ||
                !Whole(v.substr(x + 1).c_str(), 16, 4096, &h))
                return bad("a size like 640x480");
            o.width = int(w);
            o.height = int(h);
            ++i;
        } else if (a == "--frames") {
            if (!need("a number") )
                return 2;
            if (!Whole(value, 0, LONG_MAX, &n))
                return bad("a number of frames");
            o.frames = n;
            ++i;
        } else if (a == "--step") {
            if (!need("milliseconds"))
                return 2;
            if (!Whole(value, 1, 5000, &n))
                return bad("milliseconds from 1 to 5000");
            o.step = n;
            ++i;
        } else if (a == "--spin") {
            if (!need("degrees"))
                return 2;
            if (!Real(value, &o.spin))
                return bad("degrees");
            ++i;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-console") {
            o.console = false;
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "vorun: unknown option %s\n", a.c_str());
            return 2;
        } else {
            o.lines.push_back(a);
        }
    }
    return 0;
}

// A path given on the command line, as it stands before the program moves
// into the data root.
std::string FromCommandLine(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

// The driver's display name, as the setup dialog lists it.
std::string DriverName(const std::string& file)
{
    struct Find {
        std::string wanted, name;
        static bool Visit(const char* found, const char* name, void* user)
        {
            auto* f = static_cast<Find*>(user);
            if (f->wanted + pl::ModuleSuffix() != found)
                return true;
            f->name = name;
            return false;
        }
    } find{file, ""};
    GtEnumDevices(&Find::Visit, &find);
    return find.name;
}

// The shown frame as a TGA, written whole or not at all.
bool WriteShot(pl::Window& window, GtScreen* screen, const std::string& path)
{
    GtTga shot;
    int w = 0, h = 0;
    if (const uint32_t* frame = window.GetFrame(&w, &h)) {
        if (!shot.Create(w, h, GT_FMT_ARGB8888))
            return false;
        std::memcpy(shot.GetImagePtr(0), frame, size_t(w) * size_t(h) * 4);
    } else if (!screen || !screen->Capture(&shot)) {
        return false;
    }
    const std::string part = path + ".part";
    if (!shot.Convert(GT_FMT_RGB888, true) || !shot.Save(part.c_str())) {
        pl::RemoveFile(part.c_str());
        return false;
    }
    return pl::RenameFile(part.c_str(), path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    const int parsed = Parse(argc, argv, o);
    if (parsed == 1)
        return 0;
    if (parsed == 2) {
        Usage(stderr);
        return 2;
    }
    if (o.data.empty())
        o.data = pl::ProgramDir() + "/../data";
    o.shot = FromCommandLine(o.shot);
    for (std::string& line : o.lines)
        if (line.compare(0, 5, "exec ") == 0)
            line = "exec \"" + FromCommandLine(line.substr(5)) + "\"";
    std::string setup = o.setup;
    if (!o.driver.empty()) {
        const std::string name = DriverName(o.driver);
        if (name.empty()) {
            std::fprintf(stderr, "vorun: no render driver %s in %s\n", o.driver.c_str(), GtGetDriverDirectory());
            return 1;
        }
        setup = "choose 1000 " + name + (setup.empty() ? "; ok" : "; " + setup);
    }
    // The framework reads its data relative to the data root.
    if (chdir(o.data.c_str()) != 0) {
        std::fprintf(stderr, "vorun: cannot enter the data root %s\n", o.data.c_str());
        return 1;
    }

    if (o.headless)
        pl::Window::SetHeadless(true);
    pl::Window window;
    if (!window.Create("Vorlane Wingbrawl", o.width, o.height, o.fullscreen)) {
        std::fprintf(stderr, "vorun: cannot create the window\n");
        return 1;
    }
    if (!setup.empty())
        pl::SetDialogScript(setup.c_str());

    int status = 0;
    {
        NfMain main;
        NfConsole* console = main.GetConsole();
        // A windowed Glide screen.
        if (!o.fullscreen)
            console->Execute("set gtglide.Fullscreen false");
        // The game program's commands exist before the framework opens.
        vorun::Runner runner(&main, &window, int(o.step));
        if (!main.Open(&window)) {
            std::fprintf(stderr, "vorun: the framework did not open (no driver chosen)\n");
            return 1;
        }
        pl::SetDialogScript(nullptr);
        SuppressProgress(false);
        main.LoadUser();
        console->Execute("screen %d %d 0", o.width, o.height);
        if (!main.GetScreen()) {
            std::fprintf(stderr, "vorun: the driver has no %dx%d screen\n", o.width, o.height);
            main.Close();
            return 1;
        }

        std::unique_ptr<vorun::SceneView> scene;
        std::unique_ptr<vorun::PictureView> picture;
        if (!o.scene.empty()) {
            scene.reset(new vorun::SceneView);
            std::string error;
            if (!scene->Load(main.GetTextureBank(), o.scene.c_str(), o.null.c_str(), &error)) {
                std::fprintf(stderr, "vorun: %s\n", error.c_str());
                main.Close();
                return 1;
            }
            scene->SetSpin(o.spin);
            main.GetRenderHeap()->Link(scene.get(), RENDER_LAYER_1);
        } else if (o.splash != "none") {
            picture.reset(new vorun::PictureView);
            if (!picture->Load(main.GetTextureBank(), "graphics\\frontend\\featuresscreen", o.splash.c_str()))
                std::fprintf(stderr, "vorun: no picture %s, the frame stays black\n", o.splash.c_str());
            main.GetRenderHeap()->Link(picture.get(), RENDER_LAYER_1);
        }
        main.ShowMouseCursor();
        main.SetMousePos(float(o.width) * 0.5f, float(o.height) * 0.5f);
        for (const std::string& line : o.lines)
            console->Execute("%s", line.c_str());
        // After the lines: a new screen mode takes the console up.
        if (o.console)
            console->Activate(0.5f);
        std::string error;
        if (!o.input.empty() && !runner.Script(o.input.c_str(), &error)) {
            std::fprintf(stderr, "vorun: --input: %s\n", error.c_str());
            main.Close();
            return 2;
        }

        while (!runner.IsQuitting() && (o.frames < 0 || long(runner.GetFrames()) < o.frames)) {
            if (scene)
                scene->SetTime(float(runner.GetRealTime()) * 0.001f);
            runner.Pass();
        }
        if (!o.shot.empty()) {
            if (WriteShot(window, main.GetScreen(), o.shot))
                std::printf("%s\n", o.shot.c_str());
            else {
                std::fprintf(stderr, "vorun: cannot write %s\n", o.shot.c_str());
                status = 1;
            }
        }
        picture.reset();
        scene.reset();
        main.Close();
    }
    window.Destroy();
    return status;
}
