// ekview: shows a scene file through a render driver, in a window or, with
// --out, headless into a picture file.
#include "platform/cli/CommandLine.h"
#include "platform/cli/LogCollector.h"
#include "platform/cli/StagedFile.h"
#include "Tour.h"
#include "ViewKit.h"

#include "ek/render/device/GtScreen.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Path.h"
#include "platform/video/Window.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <strings.h>

namespace {

// Runs one viewing session from the command line. Parse fills an Options and turns down
// contradictory choices. main then opens the viewer, points it at the data folder, loads the scene
// and places the camera, in that order, because each step uses what the one before set up. From
// there the run ends in a scene listing, in one picture through WritePicture, or in the window
// loop, which moves the camera by elapsed time and draws. Failures are reported on stderr and give
// exit status 1, while warnings let the run go on.
const char kUsage[] =
    "usage: ekview SCENE [options]\n"
    "\n"
    "Shows a scene file through a render driver, in a window (Esc or the close\n"
    "button quits), or renders one picture without a display (--out). SCENE is a\n"
    "path in the data folder, with \\ or /, for example\n"
    "Game\\Worlds\\Dogfights\\df_1.ekf or Graphics/Models/AcHurricane/AcHurricane.ekf.\n"
    "A scene without rooms (a model) is framed whole and lit; a scene without any\n"
    "light gets a default one.\n"
    "\n"
    "Where the camera is:\n"
    "  --tour            fly round every room and through the doorways and windows\n"
    "                    between them, with the data's aircraft circling in the\n"
    "                    rooms (what tools/play.sh shows)\n"
    "  --at SECONDS      with --tour: start that far into the flight (0 to 100000)\n"
    "  --null NAME       stand at a null of the scene, looking along it\n"
    "  --pos X Y Z       stand at a position, looking at --look X Y Z or along\n"
    "                    --yaw DEG and --pitch DEG\n"
    "  --room NAME       the room --pos stands in (found from the position\n"
    "                    otherwise)\n"
    "  --fov DEG         horizontal field of view, 10 to 170 (default 90)\n"
    "  --spin DEG        turn on the spot by DEG a second (window only)\n"
    "Without --tour, --null or --pos the camera stands at (0, 0, 0); ekview warns\n"
    "when that is outside every room.\n"
    "\n"
    "The scene:\n"
    "  --data DIR        the data folder (default: ../data beside the program)\n"
    "  --list            print the scene's rooms, nulls, lights and blueprints and\n"
    "                    exit\n"
    "  --extras          add a decal, a sprite and lens flares\n"
    "\n"
    "The picture:\n"
    "  --driver NAME     gtglide (default) or gthal\n"
    "  --size WxH        screen size, one the driver offers (default 640x480)\n"
    "  --out FILE        render one frame without a display into FILE, a .tga or\n"
    "                    .gti picture, and exit\n"
    "  --frames N        stop after N frames (1 to 100000000)\n"
    "  -h, --help        this text\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

constexpr float kDeg = 3.14159265f / 180.0f;

// Mostly the defaults themselves mean "not given": empty strings for null, room and out, zero for
// at and spin. Only pos and look need flags, since any coordinate is a valid value.
struct Options {
    std::string scene;
    std::string data = viewkit::DefaultDataDir();
    std::string driver = "gtglide";
    int width = 640, height = 480;
    std::string null;
    bool hasPos = false, hasLook = false;
    EkCoord3d pos, look;
    // Radians once Parse is done, unlike fov, which stays in degrees.
    float yaw = 0.0f, pitch = 0.0f;
    std::string room;
    float fov = 90.0f;
    std::string out;
    // Negative means no limit. The option accepts 1 and up, so -1 cannot come from the command
    // line.
    int frames = -1;
    float spin = 0.0f;
    bool extras = false;
    bool tour = false;
    float at = 0.0f;
    bool list = false;
};

// Reads three numbers, each within a million units of zero. *out is written only after all three
// are read, so a bad third number leaves the old position whole.
bool Coordinates(cli::CommandLine& cl, EkCoord3d* out)
{
    float v[3];
    for (float& f : v)
        if (!cl.Float(&f, -1e6f, 1e6f))
            return false;
    *out = EkCoord3d(v[0], v[1], v[2]);
    return true;
}

// Ignores case, so "shot.TGA" ends with ".tga". The length test comes first because the pointer
// arithmetic would otherwise start before the string.
bool EndsWith(const std::string& s, const char* tail)
{
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

// The first plain argument becomes the scene; a second one falls through to Unknown. Results of
// the value readers are mostly dropped here, as Stopped is asked once after the loop. On false,
// main exits with the status cl holds.
bool Parse(Options& o, cli::CommandLine& cl)
{
    while (cl.Next()) {
        if (cl.Is("--data"))
            cl.Text(&o.data);
        else if (cl.Is("--driver"))
            cl.Text(&o.driver);
        else if (cl.Is("--size"))
            cl.Size(&o.width, &o.height, 16, 4096);
        else if (cl.Is("--null"))
            cl.Text(&o.null);
        else if (cl.Is("--pos"))
            o.hasPos = Coordinates(cl, &o.pos);
        else if (cl.Is("--look"))
            o.hasLook = Coordinates(cl, &o.look);
        else if (cl.Is("--yaw")) {
            // The limits are in degrees, so the conversion comes after the check, and only for a
            // number that was really read: 90 becomes about 1.5708.
            if (cl.Float(&o.yaw, -3600.0f, 3600.0f))
                o.yaw *= kDeg;
        } else if (cl.Is("--pitch")) {
            if (cl.Float(&o.pitch, -90.0f, 90.0f))
                o.pitch *= kDeg;
        }
        else if (cl.Is("--room"))
            cl.Text(&o.room);
        else if (cl.Is("--fov"))
            cl.Float(&o.fov, 10.0f, 170.0f);
        else if (cl.Is("--out"))
            cl.Text(&o.out);
        else if (cl.Is("--frames"))
            cl.Int(&o.frames, 1, 100000000);
        else if (cl.Is("--extras"))
            o.extras = true;
        else if (cl.Is("--spin")) {
            if (cl.Float(&o.spin, -3600.0f, 3600.0f))
                o.spin *= kDeg;
        }
        else if (cl.Is("--tour"))
            o.tour = true;
        else if (cl.Is("--at"))
            cl.Float(&o.at, 0.0f, 100000.0f);
        else if (cl.Is("--list"))
            o.list = true;
        else if (!cl.IsOption() && o.scene.empty())
            o.scene = cl.Arg();
        else
            cl.Unknown();
    }
    if (cl.Stopped())
        return false;
    if (o.scene.empty())
        return cl.Fail("no scene given (ekview --help shows the usage)");
    // Counts the ways of placing the camera: --tour with --pos gives 2 and is refused. --room is
    // not counted, as it only names the room for a position.
    const int placements = int(o.tour) + int(!o.null.empty()) + int(o.hasPos);
    if (placements > 1)
        return cl.Fail("--tour, --null and --pos each place the camera: give one of them");
    if (o.hasLook && !o.hasPos)
        return cl.Fail("--look needs --pos");
    // "--at 0" without --tour passes, because it equals the default.
    if (o.at > 0.0f && !o.tour)
        return cl.Fail("--at needs --tour");
    // Checked before anything is opened. WritePicture relies on it: whatever is not .gti is saved
    // there as a TGA.
    if (!o.out.empty() && !EndsWith(o.out, ".tga") && !EndsWith(o.out, ".gti"))
        return cl.Fail("--out " + o.out + ": pictures are written as .tga or .gti; give one of those extensions");
    if (!o.out.empty() && (o.frames > 0 || o.spin != 0.0f))
        return cl.Fail("--out renders one frame; --frames and --spin are for the window");
    // Viewer::Open appends the module suffix to this name to get the driver's file name, so a
    // separator would turn it into a path.
    if (o.driver.find_first_of("/\\") != std::string::npos)
        return cl.Fail("--driver takes a driver name such as gtglide, not a path");
    return true;
}

void Warn(const std::string& text) { std::fprintf(stderr, "ekview: warning: %s\n", text.c_str()); }

// Renders the frame into the picture file, whole or not at all.
int WritePicture(viewkit::Viewer& viewer, const std::string& path)
{
    // The picture is saved under out.Path() and takes its final name only in Commit. The early
    // returns below leave without committing. Begin runs before the frame is drawn, so an unusable
    // target is reported first.
    cli::StagedFile out;
    std::string error;
    if (!out.Begin(path, &error)) {
        std::fprintf(stderr, "ekview: %s\n", error.c_str());
        return 1;
    }
    // Saving reads back a frame that was shown, so one has to be drawn first.
    viewer.Frame();
    cli::LogCollector log; // the library's own line about it would be a second one
    // Cleared so that the message cannot quote an error left by some earlier call. A failed
    // readback need not set errno, hence the fallback text below.
    errno = 0;
    const bool saved = EndsWith(path, ".gti") ? viewer.SaveGti(out.Path().c_str()) : viewer.SaveTga(out.Path().c_str());
    if (!saved) {
        std::fprintf(stderr, "ekview: %s: cannot be written (%s)\n", path.c_str(),
                     cli::SystemReason(errno, "the frame cannot be read back from the driver").c_str());
        return 1;
    }
    if (!out.Commit(&error)) {
        std::fprintf(stderr, "ekview: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    cli::CommandLine cl(argc, argv, "ekview", kUsage);
    if (!Parse(o, cl))
        return cl.Status();
    // Named on the command line, so taken before the data root is set.
    if (!o.out.empty())
        o.out = pl::AbsolutePath(o.out.c_str());

    // Its destructor frees whatever was opened so far, so the returns below need no cleanup of
    // their own.
    viewkit::Viewer viewer;
    // A listing draws nothing, but loading still needs the device and textures that Open makes, so
    // it runs without a display.
    const bool headless = !o.out.empty() || o.list || pl::Window::HeadlessRequested();
    if (!viewer.Open(o.driver.c_str(), o.width, o.height, headless, nullptr, "ekview - Esc or close the window to quit")) {
        std::fprintf(stderr, "ekview: %s; without a display, --out FILE.tga renders a picture instead\n",
                     viewer.Error().c_str());
        return 1;
    }
    // The order matters: the scene path is looked up under the data root and in the packages that
    // UseData sets up. The || skips Load when that fails.
    if (!viewer.UseData(o.data.c_str()) || !viewer.Load(o.scene.c_str())) {
        std::fprintf(stderr, "ekview: %s\n", viewer.Error().c_str());
        return 1;
    }
    if (o.list) {
        viewer.List(stdout);
        return 0;
    }

    viewer.Camera().SetFov(o.fov);
    // Null asks PlaceAt to find the room from the position.
    const char* room = o.room.empty() ? nullptr : o.room.c_str();
    bool placed = true;
    if (o.tour) {
        std::vector<std::string> warnings;
        placed = viewer.StartTour(true, &warnings);
        for (const std::string& w : warnings)
            Warn(w);
        if (placed && viewer.GetFleet().Size() == 0)
            Warn("no aircraft models (Graphics\\Models\\<type>\\<type>.ekf) in the data to fly in the rooms");
        // The window loop starts from o.at by itself, but a picture is a single frame drawn
        // without that loop, so the camera is moved here too.
        if (placed && o.at > 0.0f)
            viewer.Follow(o.at);
    } else if (!o.null.empty()) {
        placed = viewer.PlaceAtNull(o.null.c_str());
    } else if (o.hasPos || !o.room.empty() || viewer.HasRooms()) {
        // Also reached without --pos, when a room is named or the scene has rooms. A --look target
        // takes precedence over --yaw and --pitch.
        placed = o.hasLook ? viewer.PlaceAt(o.pos, o.look, room) : viewer.PlaceAt(o.pos, o.yaw, o.pitch, room);
        // A room named by the user is taken at their word. Otherwise this repeats the search
        // PlaceAt made, to learn whether it fell back on the world.
        if (placed && !room && !viewer.RoomOf(o.pos)) {
            // Ample: %g prints a float in at most 12 characters, such as -1.23457e-05, so three of
            // them with punctuation take 43.
            char where[96];
            std::snprintf(where, sizeof where, " (%g, %g, %g)", double(o.pos.x), double(o.pos.y), double(o.pos.z));
            Warn(std::string(o.hasPos ? "--pos" : "no --null or --pos given and the camera at") + where +
                 " stands outside every room, so little may be seen; --list shows the scene's rooms and nulls");
        }
    } else {
        placed = viewer.FrameModel();
    }
    if (!placed) {
        std::fprintf(stderr, "ekview: %s\n", viewer.Error().c_str());
        return 1;
    }
    for (const std::string& name : viewer.MissingTextures())
        Warn("texture " + name + " is missing; what uses it is drawn untextured (white)");
    if (viewer.AddDefaultLight())
        Warn("the scene has no lights; a default light shows it");
    if (o.extras)
        viewer.AddExtras();

    if (!o.out.empty())
        return WritePicture(viewer, o.out);

    // Borrowed; the viewer deletes it.
    pl::Window* window = viewer.Window();
    // With no window to close and no frame limit, the loop below would have nothing to end it.
    if (window->IsHeadless() && o.frames < 0) {
        std::fprintf(stderr, "ekview: VO_HEADLESS is set, so no window would show anything; give --out FILE.tga "
                             "for a picture or --frames N to stop\n");
        return 1;
    }
    window->SetEscapeQuits(true);
    std::printf("ekview: showing %s%s; Esc or the window's close button quits\n", o.scene.c_str(),
                o.tour ? " on a tour of its rooms" : "");
    // Output to a pipe is buffered in full, so without this the line would appear only when the
    // program ends.
    std::fflush(stdout);
    EkCamera& cam = viewer.Camera();
    // The spin changes axisRot.y, which needs the camera in axis mode. PlaceAtNull leaves it in
    // matrix mode, so the angles are taken out of the matrix first and the mode is switched after.
    // PlaceAt already leaves axis mode.
    if (o.spin != 0.0f && cam.rotationMode != EkSrtNode::ROT_AXIS) {
        EkAxisRot a;
        a.FromMatrixRot(cam.localRot);
        cam.SetAxisRotation();
        cam.axisRot = a;
        cam.NotifyChange();
    }
    const int64_t start = pl::PerfCounter();
    // Read after the conversion above, so that the spin starts from the direction the camera was
    // placed in.
    const float baseYaw = cam.axisRot.y;
    for (int frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        if (!window->PumpEvents())
            break;
        // Subtracted as integers before the conversion, since a large counter would lose its low
        // digits in a float. Measuring from the start, not frame by frame, keeps the speed
        // independent of the frame rate.
        const float t = float(pl::PerfCounter() - start) / float(pl::PerfFrequency());
        if (o.tour) {
            viewer.Follow(o.at + t);
        } else if (o.spin != 0.0f) {
            // Worked out afresh from the base, so rounding does not add up: at 90 degrees a
            // second, t = 2 gives baseYaw plus pi.
            cam.axisRot.y = baseYaw + o.spin * t;
            cam.NotifyChange();
        }
        viewer.Frame();
    }
    return 0;
}
