// render_bench: flies the camera through the demo house (room to room
// through the portals, on a path made from the rooms and their portals)
// and reports frames per second and milliseconds per frame for each render
// driver at 640 x 480, 1024 x 768 and 1920 x 1080, with the stand-ins'
// rasterizer on one thread and on all the machine's threads. Headless.
//
// The Glide driver offers no mode above 1024 x 768: its 1920 x 1080 figure
// is the driver's 1024 x 768 mode on a board whose window opens at
// 1920 x 1080; the Direct3D adapter is given a 1920 x 1080 mode.
//
// Usage: render_bench [--data DIR] [--scene FILE] [--frames N] [--driver NAME]
//                     [--size WxH]
// (the scene defaults to the demo house, Game\Worlds\Dogfights\df_1.ekf)
#include "ViewKit.h"

#include "ek/render/EkCameraData.h"
#include "ek/scene/EkMesh.h"
#include "ek/scene/EkObject.h"
#include "ek/scene/EkRoom.h"
#include "ek/scene/EkWorld.h"
#include "platform/d3d/D3d.h"
#include "platform/glide/Glide.h"
#include "platform/raster/Raster.h"
#include "platform/sys/Clock.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Box {
    EkCoord3d mn{FLT_MAX, FLT_MAX, FLT_MAX}, mx{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool Empty() const { return mn.x > mx.x; }
    EkCoord3d Centre() const { return (mn + mx) * 0.5f; }
};

Box RoomBox(EkRoom* r)
{
    Box b;
    for (EkObject* o = r->objects; o; o = o->nextInRoom) {
        EkCoord3d hi, lo;
        o->CalcBox(hi, lo, false, true);
        b.mn = EkCoord3d(std::fmin(b.mn.x, lo.x), std::fmin(b.mn.y, lo.y), std::fmin(b.mn.z, lo.z));
        b.mx = EkCoord3d(std::fmax(b.mx.x, hi.x), std::fmax(b.mx.y, hi.y), std::fmax(b.mx.z, hi.z));
    }
    return b;
}

// A tour of the rooms: from the first room's middle, depth first through
// every ordinary portal into rooms not yet seen and back. Points are at
// eye height (40% up the room).
void Tour(EkRoom* r, std::set<EkRoom*>& seen, std::vector<EkCoord3d>& path)
{
    seen.insert(r);
    const Box b = RoomBox(r);
    if (b.Empty())
        return;
    const float eye = b.mn.y + (b.mx.y - b.mn.y) * 0.4f;
    EkCoord3d mid = b.Centre();
    mid.y = eye;
    path.push_back(mid);
    for (EkObject* p = r->portals; p; p = p->nextInRoom) {
        EkRoom* next = p->GetPortalRoom();
        if (p->GetPortalType() != EK_PORTAL_NORMAL || !next || seen.count(next))
            continue;
        p->GetWorldRelation();
        EkCoord3d door = p->world.pos;
        path.push_back(door);
        Tour(next, seen, path);
        path.push_back(door);
        path.push_back(mid);
    }
}

// Distance along the path to each of its points.
std::vector<float> PathLengths(const std::vector<EkCoord3d>& path)
{
    std::vector<float> len(path.size(), 0.0f);
    for (size_t i = 1; i < path.size(); ++i)
        len[i] = len[i - 1] + std::sqrt((path[i] - path[i - 1]).LengthSq());
    return len;
}

// Position and facing along the path at parameter s (0..1); len from
// PathLengths, made once so that the timed frames do no extra work.
void Sample(const std::vector<EkCoord3d>& path, const std::vector<float>& len, float s, EkCoord3d& pos,
            EkCoord3d& ahead)
{
    const float at = s * len.back();
    size_t i = 1;
    while (i + 1 < path.size() && len[i] < at)
        ++i;
    const float seg = len[i] - len[i - 1];
    const float t = seg > 0.0f ? (at - len[i - 1]) / seg : 0.0f;
    pos = path[i - 1] + (path[i] - path[i - 1]) * t;
    ahead = path[i] - path[i - 1];
    if (ahead.LengthSq() == 0.0f)
        ahead = EkCoord3d(0, 0, 1);
}

struct Result {
    double fps, ms;
    unsigned triangles;
};

bool Run(const std::string& data, const std::string& scene, const char* driver, int w, int h, int frames, Result& out)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return false;
    viewkit::Viewer v;
    if (!v.Open(driver, w, h, true) || !v.UseData(data.c_str()) || !v.Load(scene.c_str())) {
        std::fprintf(stderr, "render_bench: %s\n", v.Error().c_str());
        return chdir(cwd) == 0 && false;
    }
    if (chdir(cwd) != 0)
        return false;
    EkRoom* first = v.World()->GetFirstRoom();
    std::vector<EkCoord3d> path;
    std::set<EkRoom*> seen;
    // The first room created is the last in the list.
    while (first && first->GetNextRoom())
        first = first->GetNextRoom();
    if (first)
        Tour(first, seen, path);
    if (path.size() < 2) {
        std::fprintf(stderr, "render_bench: the scene has no rooms to fly through\n");
        return false;
    }
    const std::vector<float> len = PathLengths(path);
    EkCamera& cam = v.Camera();
    EkCoord3d pos, ahead;
    Sample(path, len, 0.0f, pos, ahead);
    v.PlaceAt(pos, pos + ahead);
    const uint32_t trianglesBefore = cam.triangleCount;
    const int64_t start = pl::PerfCounter();
    for (int f = 0; f < frames; ++f) {
        Sample(path, len, float(f) / float(frames), pos, ahead);
        cam.SetPosAndTracePortals(pos, 0.1f);
        cam.axisRot.Set(std::atan2(ahead.y, std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z)),
                        std::atan2(ahead.x, ahead.z), 0.0f);
        cam.NotifyChange();
        v.Frame();
    }
    const double seconds = double(pl::PerfCounter() - start) / double(pl::PerfFrequency());
    out.fps = double(frames) / seconds;
    out.ms = seconds * 1000.0 / double(frames);
    out.triangles = (cam.triangleCount - trianglesBefore) / unsigned(frames);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string data = viewkit::DefaultDataDir(), scene = "Game\\Worlds\\Dogfights\\df_1.ekf", onlyDriver;
    int frames = 600, onlyW = 0, onlyH = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data" && i + 1 < argc)
            data = argv[++i];
        else if (a == "--scene" && i + 1 < argc)
            scene = argv[++i];
        else if (a == "--frames" && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--driver" && i + 1 < argc)
            onlyDriver = argv[++i];
        else if (a == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &onlyW, &onlyH) == 2)
            ++i;
        else {
            std::fprintf(stderr, "usage: render_bench [--data DIR] [--scene FILE] [--frames N] [--driver NAME] "
                                 "[--size WxH]\n");
            return 2;
        }
    }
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
    int status = 0;
    std::printf("%-8s %-9s %7s %10s %10s %12s\n", "driver", "size", "threads", "fps", "ms/frame", "tris/frame");
    for (const char* d : drivers)
        for (const Size& s : sizes)
            for (int threads : {1, allThreads}) {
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
                    const bool listed = std::any_of(adapter.modes.begin(), adapter.modes.end(), [&](const pl::d3d::ModeConfig& m) {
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
                std::printf("%-8s %4dx%-4d %7d %10.1f %10.3f %12u\n", d, s.w, s.h, threads, r.fps, r.ms, r.triangles);
                if (allThreads == 1)
                    break;
            }
    return status;
}
