// ekview: renders a scene file from a named null or a given position
// through a render driver, into a window (turning slowly with --spin) or,
// with --out, headless into a TGA file. --extras adds what scene files do
// not carry: a decal ahead of the camera, a sprite and lens flares.
//
// Usage: ekview SCENE [--data DIR] [--driver gtglide|gthal] [--size WxH]
//               [--null NAME | --pos X Y Z [--look X Y Z | --yaw DEG --pitch DEG]]
//               [--room NAME] [--fov DEG] [--extras] [--out FILE.tga] [--frames N]
//               [--spin DEG]
// The scene path is relative to the data root (default: ../data beside
// the program), e.g. Game\Worlds\Dogfights\df_1.ekf.
#include "ViewKit.h"

#include "ek/render/GtScreen.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Path.h"
#include "platform/video/Window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
    std::string scene;
    std::string data = viewkit::DefaultDataDir();
    std::string driver = "gtglide";
    int width = 640, height = 480;
    std::string null;
    bool hasPos = false, hasLook = false;
    EkCoord3d pos, look;
    float yaw = 0.0f, pitch = 0.0f;
    std::string room;
    float fov = 90.0f;
    std::string out;
    int frames = -1;
    float spin = 0.0f;
    bool extras = false;
};

int Usage()
{
    std::fprintf(stderr,
                 "usage: ekview SCENE [--data DIR] [--driver gtglide|gthal] [--size WxH]\n"
                 "              [--null NAME | --pos X Y Z [--look X Y Z | --yaw DEG --pitch DEG]]\n"
                 "              [--room NAME] [--fov DEG] [--extras] [--out FILE.tga] [--frames N]\n"
                 "              [--spin DEG]\n");
    return 2;
}

bool Parse(int argc, char** argv, Options& o)
{
    constexpr float kDeg = 3.14159265f / 180.0f;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto more = [&](int n) { return i + n < argc; };
        if (a == "--data" && more(1))
            o.data = argv[++i];
        else if (a == "--driver" && more(1))
            o.driver = argv[++i];
        else if (a == "--size" && more(1)) {
            if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width < 16 || o.height < 16 ||
                o.width > 4096 || o.height > 4096)
                return false;
        } else if (a == "--null" && more(1))
            o.null = argv[++i];
        else if (a == "--pos" && more(3)) {
            o.pos = EkCoord3d(std::strtof(argv[i + 1], nullptr), std::strtof(argv[i + 2], nullptr),
                              std::strtof(argv[i + 3], nullptr));
            o.hasPos = true;
            i += 3;
        } else if (a == "--look" && more(3)) {
            o.look = EkCoord3d(std::strtof(argv[i + 1], nullptr), std::strtof(argv[i + 2], nullptr),
                               std::strtof(argv[i + 3], nullptr));
            o.hasLook = true;
            i += 3;
        } else if (a == "--yaw" && more(1))
            o.yaw = std::strtof(argv[++i], nullptr) * kDeg;
        else if (a == "--pitch" && more(1))
            o.pitch = std::strtof(argv[++i], nullptr) * kDeg;
        else if (a == "--room" && more(1))
            o.room = argv[++i];
        else if (a == "--fov" && more(1))
            o.fov = std::strtof(argv[++i], nullptr);
        else if (a == "--out" && more(1))
            o.out = argv[++i];
        else if (a == "--frames" && more(1))
            o.frames = std::atoi(argv[++i]);
        else if (a == "--extras")
            o.extras = true;
        else if (a == "--spin" && more(1))
            o.spin = std::strtof(argv[++i], nullptr) * kDeg;
        else if (!a.empty() && a[0] != '-' && o.scene.empty())
            o.scene = a;
        else
            return false;
    }
    return !o.scene.empty() && (o.null.empty() || !o.hasPos);
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, o))
        return Usage();
    // Named on the command line, so taken before the data root is set.
    if (!o.out.empty())
        o.out = pl::AbsolutePath(o.out.c_str());
    viewkit::Viewer viewer;
    const bool headless = !o.out.empty() || pl::Window::HeadlessRequested();
    if (!viewer.Open(o.driver.c_str(), o.width, o.height, headless) || !viewer.UseData(o.data.c_str()) ||
        !viewer.Load(o.scene.c_str())) {
        std::fprintf(stderr, "ekview: %s\n", viewer.Error().c_str());
        return 1;
    }
    viewer.Camera().SetFov(o.fov);
    const char* room = o.room.empty() ? nullptr : o.room.c_str();
    bool placed;
    if (!o.null.empty())
        placed = viewer.PlaceAtNull(o.null.c_str());
    else if (o.hasLook)
        placed = viewer.PlaceAt(o.pos, o.look, room);
    else
        placed = viewer.PlaceAt(o.pos, o.yaw, o.pitch, room);
    if (!placed) {
        std::fprintf(stderr, "ekview: %s\n", viewer.Error().c_str());
        return 1;
    }
    if (o.extras)
        viewer.AddExtras();

    if (!o.out.empty()) {
        viewer.Frame();
        if (!viewer.SaveTga(o.out.c_str())) {
            std::fprintf(stderr, "ekview: cannot write %s\n", o.out.c_str());
            return 1;
        }
        std::printf("%s\n", o.out.c_str());
        return 0;
    }
    EkCamera& cam = viewer.Camera();
    if (o.spin != 0.0f && cam.rotationMode != EkSrtNode::ROT_AXIS) {
        EkAxisRot a;
        a.FromMatrixRot(cam.localRot);
        cam.SetAxisRotation();
        cam.axisRot = a;
        cam.NotifyChange();
    }
    const int64_t start = pl::PerfCounter();
    const float baseYaw = cam.axisRot.y;
    for (int frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        if (!viewer.Window()->PumpEvents())
            break;
        if (o.spin != 0.0f) {
            const float t = float(pl::PerfCounter() - start) / float(pl::PerfFrequency());
            cam.axisRot.y = baseYaw + o.spin * t;
            cam.NotifyChange();
        }
        viewer.Frame();
    }
    return 0;
}
