// render_bench: flies the camera round the demo house on the viewer's tour
// (through every room and the portals between them) and reports frames per
// second and milliseconds per frame for each render driver at 640 x 480,
// 1024 x 768 and 1920 x 1080, with the stand-ins' rasterizer on one thread
// and on all the machine's threads. Headless.
//
// The Glide driver offers no mode above 1024 x 768: its 1920 x 1080 figure
// is the driver's 1024 x 768 mode on a board whose window opens at
// 1920 x 1080; the Direct3D adapter is given a 1920 x 1080 mode.
#include "platform/cli/CommandLine.h"
#include "platform/cli/MachineLoad.h"
#include "ViewKit.h"

#include "ek/render/camera/EkCameraData.h"
#include "ek/render/device/GtScreen.h"
#include "platform/d3d/D3d.h"
#include "platform/glide/Glide.h"
#include "platform/raster/Raster.h"
#include "platform/sys/Clock.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kMaxThreads = 256;

const char kUsage[] =
    "usage: render_bench [--data DIR] [--scene FILE] [--frames N] [--driver NAME] [--size WxH] [--threads N]\n"
    "\n"
    "Times the renderer: the camera flies one round of the viewer's tour of the\n"
    "scene's rooms in N frames, headless, through each render driver at each size.\n"
    "  --data DIR      the data folder (default: ../data beside the program)\n"
    "  --scene FILE    the scene (default Game\\Worlds\\Dogfights\\df_1.ekf)\n"
    "  --frames N      frames per run, 1 to 1000000 (default 600)\n"
    "  --driver NAME   only this driver (gtglide or gthal; default both)\n"
    "  --size WxH      only this size (default 640x480, 1024x768 and 1920x1080)\n"
    "  --threads N     only this many drawing threads, 1 to 256, or 0 for all the\n"
    "                  machine's (default: 1, then all)\n"
    "  -h, --help      this text\n"
    "Exit status: 0 done, 1 a run failed, 2 bad command line.\n";

struct Result {
    double fps, ms;
    unsigned triangles;
};

bool Run(const std::string& data, const std::string& scene, const char* driver, int w, int h, int frames, Result& out)
{
    viewkit::Viewer v;
    std::vector<std::string> warnings;
    if (!v.Open(driver, w, h, true) || !v.UseData(data.c_str()) || !v.Load(scene.c_str()) ||
        !v.StartTour(false, &warnings)) {
        std::fprintf(stderr, "render_bench: %s\n", v.Error().c_str());
        return false;
    }
    // Drawing is timed, not the display's refresh: the Glide driver's swap
    // waits for the vertical blank unless told otherwise.
    v.Screen()->SetSynch(false);
    // One round of the tour, whatever its length.
    const float seconds = v.TourSeconds();
    EkCamera& cam = v.Camera();
    const uint32_t trianglesBefore = cam.triangleCount;
    const int64_t start = pl::PerfCounter();
    for (int f = 0; f < frames; ++f) {
        v.Follow(seconds * float(f) / float(frames));
        v.Frame();
    }
    const double elapsed = double(pl::PerfCounter() - start) / double(pl::PerfFrequency());
    out.fps = double(frames) / elapsed;
    out.ms = elapsed * 1000.0 / double(frames);
    out.triangles = (cam.triangleCount - trianglesBefore) / unsigned(frames);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string data = viewkit::DefaultDataDir(), scene = "Game\\Worlds\\Dogfights\\df_1.ekf", onlyDriver;
    int frames = 600, onlyW = 0, onlyH = 0, onlyThreads = -1;
    cli::CommandLine cl(argc, argv, "render_bench", kUsage);
    while (cl.Next()) {
        if (cl.Is("--data"))
            cl.Text(&data);
        else if (cl.Is("--scene"))
            cl.Text(&scene);
        else if (cl.Is("--frames"))
            cl.Int(&frames, 1, 1000000);
        else if (cl.Is("--driver"))
            cl.Text(&onlyDriver);
        else if (cl.Is("--size"))
            cl.Size(&onlyW, &onlyH, 16, 4096);
        else if (cl.Is("--threads"))
            cl.Int(&onlyThreads, 0, kMaxThreads);
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    // Stated first: what else runs colours every figure below.
    const cli::MachineLoad load = cli::MachineLoad::Now();
    std::printf("%s\n", load.Describe().c_str());
    std::fflush(stdout);
    struct Size {
        int w, h;
    };
    std::vector<Size> sizes = {{640, 480}, {1024, 768}, {1920, 1080}};
    if (onlyW > 0)
        sizes = {{onlyW, onlyH}};
    std::vector<const char*> drivers = {"gtglide", "gthal"};
    if (!onlyDriver.empty())
        drivers = {onlyDriver.c_str()};
    const int allThreads = pl::raster::MachineThreads();
    std::vector<int> threadCounts = {1, allThreads};
    if (allThreads == 1)
        threadCounts = {1};
    if (onlyThreads >= 0)
        threadCounts = {onlyThreads == 0 ? allThreads : onlyThreads};
    int status = 0;
    std::printf("%-8s %-9s %7s %10s %10s %12s\n", "driver", "size", "threads", "fps", "ms/frame", "tris/frame");
    for (const char* d : drivers)
        for (const Size& s : sizes)
            for (int threads : threadCounts) {
                pl::glide::SetRasterThreads(threads);
                pl::d3d::SetRasterThreads(threads);
                // Screens beyond the drivers' own modes (see the top).
                const bool glide = std::string(d) == "gtglide";
                int openW = s.w, openH = s.h;
                if (glide && (s.w > 1024 || s.h > 768)) {
                    pl::glide::SetScreenSize(s.w, s.h);
                    openW = 1024;
                    openH = 768;
                }
                if (!glide) {
                    pl::d3d::AdapterConfig adapter = pl::d3d::DefaultAdapter();
                    const bool listed =
                        std::any_of(adapter.modes.begin(), adapter.modes.end(), [&](const pl::d3d::ModeConfig& m) {
                            return m.width == uint32_t(s.w) && m.height == uint32_t(s.h);
                        });
                    if (!listed) {
                        adapter.modes.push_back({uint32_t(s.w), uint32_t(s.h), 16});
                        adapter.modes.push_back({uint32_t(s.w), uint32_t(s.h), 32});
                    }
                    pl::d3d::SetAdapters({adapter});
                }
                Result r{};
                const bool ok = Run(data, scene, d, openW, openH, frames, r);
                pl::glide::SetScreenSize(0, 0);
                pl::d3d::ResetAdapters();
                if (!ok) {
                    status = 1;
                    continue;
                }
                // The size drawn, which for the Glide driver may be less
                // than its window's.
                std::printf("%-8s %4dx%-4d %7d %10.1f %10.3f %12u%s\n", d, openW, openH, threads, r.fps, r.ms, r.triangles,
                            openW != s.w || openH != s.h ? ("   (its largest mode, in a " + std::to_string(s.w) + "x" +
                                                            std::to_string(s.h) + " window)").c_str()
                                                         : "");
            }
    return status;
}
