// gtdemo: opens the window through a render driver (GtOpenDevice) and shows
// a rotating textured cube until the window is closed. Headless, or with
// --out, it draws a few frames (and writes each as a TGA file into the
// folder --out names).
#include "platform/cli/CommandLine.h"
#include "platform/cli/LogCollector.h"
#include "platform/cli/StagedFile.h"
#include "platform/cli/StagedFolder.h"

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/image/GtImage.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtStatistics.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/image/GtTga.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Module.h"
#include "platform/video/Window.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: gtdemo [--driver NAME] [--card NAME] [--frames N] [--out FOLDER] [--headless]\n"
    "\n"
    "Shows a turning textured cube through a render driver, in a window until it is\n"
    "closed (Esc or the close button).\n"
    "  --driver NAME   the driver module: gtglide (default) or gthal\n"
    "  --card NAME     the driver's card (default: the first it lists)\n"
    "  --frames N      stop after N frames (1 to 100000; headless default 4)\n"
    "  --out FOLDER    write every frame as FOLDER/gtdemoNNN.tga; the folder is\n"
    "                  created when missing, and the frames appear only when all\n"
    "                  are written\n"
    "  --headless      draw without a window (needs no display)\n"
    "  -h, --help      this text\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

// A procedural texture: a tiled brick pattern with mip levels, in the first
// of the device's formats that takes an opaque picture.
class DemoTexture : public GtTexture {
public:
    explicit DemoTexture(GtTextureBank* bank) : GtTexture(bank) {}
    ~DemoTexture() override = default;

    // Paints the picture as ARGB8888, makes its mip levels, then converts it to a format the
    // device lists. False when the picture cannot be created or no listed opaque format takes it;
    // main then draws without a texture.
    bool Make(GtDevice* device)
    {
        const int side = 64;
        if (!Create(side, side, GT_FMT_ARGB8888))
            return false;
        auto* p = reinterpret_cast<uint32_t*>(GetImagePtr(0));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Bricks are 32 x 16 pixels and odd rows are shifted by half a brick. The first
                // two pixels of each brick in both directions are mortar: at (16, 16) row is 1 and
                // bx is (16 + 16) % 32 = 0, so that pixel is mortar.
                const int row = y / 16, bx = (x + (row & 1) * 16) % 32;
                const bool mortar = (y % 16) < 2 || bx < 2;
                // One of five steps from 0 to 80, so red stays within 150 to 230 and green within
                // 60 to 100, and neither spills into the next byte of the pixel.
                const uint32_t shade = uint32_t(20 * ((x * 7 + y * 13) % 5));
                p[y * side + x] = mortar ? 0xffc8c0b0u : (0xff000000u | (150 + shade) << 16 | (60 + shade / 2) << 8 | 40);
            }
        CreateMipmapLevels(4);
        int formats[16];
        const int n = device->GetTextureFormats(formats, 16);
        bool converted = false;
        // Formats with alpha are skipped without a conversion; a failed conversion moves on to the
        // next format in the device's order.
        for (int i = 0; i < n && !converted; ++i)
            converted = !GtImage::IsAlpha(GT_FMT(formats[i])) && Convert(GT_FMT(formats[i]), true);
        fittedWidth = fileWidth = side;
        fittedHeight = fileHeight = side;
        return converted;
    }
};

struct Options {
    std::string driver = "gtglide";
    std::string card;   // empty: the driver's first
    int frames = -1;   // until closed
    std::string out;
    bool headless = false;
};


// Callback for EnumCards; user must point to the std::string that receives the name, as FirstCard
// passes it.
bool PickCard(const char* name, void* user)
{
    *static_cast<std::string*>(user) = name;
    return false;   // the first card
}

// The first card the driver module lists, asked the way a setup dialog asks:
// the device made without a window and released unopened. Empty when the
// module cannot be loaded or lists none.
std::string FirstCard(const std::string& file)
{
    // Only plain names of the driver folder, as GtOpenDevice takes them.
    if (file.find_first_of("/\\") != std::string::npos || file.find("..") != std::string::npos)
        return std::string();
    std::string path = GtGetDriverDirectory();
    if (!path.empty() && path.back() != '/')
        path += '/';
    void* module = pl::ModuleOpen((path + file).c_str());
    if (!module)
        return std::string();
    // The version is compared before dllCreate is called, so a module built for another interface,
    // or one that lacks either symbol, is never asked for a device.
    auto* version = static_cast<const int32_t*>(pl::ModuleSymbol(module, "dllVer"));
    auto create = reinterpret_cast<GtDllCreate>(pl::ModuleSymbol(module, "dllCreate"));
    GtDevice* device = version && *version == GT_DLL_VERSION && create ? create(module, nullptr) : nullptr;
    if (!device) {
        // Without a device nothing else will close the module, so it is closed here; on success
        // GtDevice::Release does it.
        pl::ModuleClose(module);
        return std::string();
    }
    std::string card;
    device->EnumCards(&PickCard, &card);
    GtDevice::Release(device, nullptr);   // closes the module
    return card;
}

// Draws the cube, two units wide, turned by angle (radians) and centred four units in front of the
// eye. The vertices are transformed, lit and projected here, so the screen gets finished 2D
// triangles.
void DrawCube(GtScreen* screen, float angle)
{
    static const float kCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    // Corner numbers of each face, in the same order as kNormals. The corners go round the face,
    // which lets it be split into triangles 0-1-2 and 0-2-3.
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    static const float kNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const float ca = std::cos(angle), sa = std::sin(angle), cb = std::cos(angle * 0.7f), sb = std::sin(angle * 0.7f);
    // Turns first about the y axis by angle, then about the x axis by 0.7 of it; the differing
    // rates bring all sides into view over time.
    auto rotate = [&](const float* in, float* out) {
        const float x = in[0] * ca + in[2] * sa, z = -in[0] * sa + in[2] * ca;
        out[0] = x;
        out[1] = in[1] * cb - z * sb;
        out[2] = in[1] * sb + z * cb;
    };
    const float cx = float(screen->width) * 0.5f, cy = float(screen->height) * 0.5f;
    // A corner is at most about 1.73 from the centre, so z stays between about 2.27 and 5.73. That
    // is always beyond nearDist, so no clipping is needed; a smaller distance or a larger cube
    // would change that.
    const float focal = float(screen->height) * 0.9f, distance = 4.0f, nearDist = 1.0f;
    const float light[3] = {0.4f, 0.6f, -0.7f};
    static const float kUv[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    for (int f = 0; f < 6; ++f) {
        float n[3];
        rotate(kNormals[f], n);
        // With the eye four units away a face is really visible only when n[2] is below -0.25, so
        // this simpler test drops no visible face; the few extra ones are left to the z test.
        if (n[2] >= 0)
            continue;   // facing away
        // One brightness for the whole face: 0.35 when it is turned from the light, rising to
        // about 1 when it faces it. A normal of (0, -1, 0) gives 0.35 + 0.65 * 0.6 = 0.74.
        const float lit = 0.35f + 0.65f * std::fmax(0.0f, -(n[0] * light[0] + n[1] * light[1] + n[2] * light[2]));
        GtVertex v[4];
        for (int k = 0; k < 4; ++k) {
            float p[3];
            rotate(kCorners[kFaces[f][k]], p);
            const float z = p[2] + distance;
            const float w = nearDist / z;
            GtVertex& q = v[k];
            // On a 640 x 480 screen focal is 432, so the unturned corner (1, 1, -1) has z = 3 and
            // lands at x = 320 + 144 = 464, y = 240 - 144 = 96. The minus for y is there because
            // screen rows count downwards.
            q.x = cx + focal * p[0] / z;
            q.y = cy - focal * p[1] / z;
            q.z = z;
            q.w = w;
            q.r = q.g = q.b = lit;
            q.a = 1;
            // Colour and texture coordinates are also stored multiplied by w, which is
            // proportional to 1/z: those products change linearly across the screen, which
            // perspective-correct drawing needs.
            q.rw = q.gw = q.bw = lit * w;
            q.aw = w;
            q.tex1 = GtTexCoord{kUv[k][0], kUv[k][1], kUv[k][0] * w, kUv[k][1] * w};
            q.tex2 = q.tex3 = q.tex1;
            q.hasColor = q.hasAlpha = q.hasTex1 = q.depthDone = q.projected = 1;
        }
        screen->RenderTriangle(&v[0], &v[1], &v[2]);
        screen->RenderTriangle(&v[0], &v[2], &v[3]);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options opt;
    cli::CommandLine cl(argc, argv, "gtdemo", kUsage);
    while (cl.Next()) {
        if (cl.Is("--driver"))
            cl.Text(&opt.driver);
        else if (cl.Is("--card"))
            cl.Text(&opt.card);
        else if (cl.Is("--frames"))
            cl.Int(&opt.frames, 1, 100000);
        else if (cl.Is("--out"))
            cl.Text(&opt.out);
        else if (cl.Is("--headless"))
            opt.headless = true;
        else
            cl.Unknown();
    }
    // Covers a wrong argument as well as --help; the status tells them apart.
    if (cl.Stopped())
        return cl.Status();
    if (opt.driver.find_first_of("/\\") != std::string::npos)
        return cl.Fail("--driver takes a driver name such as gtglide, not a path"), cl.Status();

    // The frames are written into the staged folder and reach the folder the user named only
    // through Commit, after the loop. It begins before the window opens, so an unusable folder is
    // reported early.
    cli::StagedFolder out;
    std::string error;
    if (!opt.out.empty() && !out.Begin(opt.out, &error)) {
        std::fprintf(stderr, "gtdemo: %s\n", error.c_str());
        return 1;
    }
    // Must come before Create, which would otherwise try to open a real window.
    if (opt.headless)
        pl::Window::SetHeadless(true);
    pl::Window window;
    if (!window.Create("gtdemo - Esc or close the window to quit", 640, 480, false)) {
        std::fprintf(stderr, "gtdemo: %s; run with --headless to draw without one\n", window.Error().c_str());
        return 1;
    }
    window.SetEscapeQuits(true);
    // A headless run has nobody to close the window, so without a limit the frame loop would not
    // end.
    if (window.IsHeadless() && opt.frames < 0)
        opt.frames = 4;
    const std::string file = opt.driver + pl::ModuleSuffix();
    const std::string card = opt.card.empty() ? FirstCard(file) : opt.card;
    GtDevice* device = GtOpenDevice(file.c_str(), &window, card.c_str());
    if (!device) {
        std::fprintf(stderr, "gtdemo: cannot open the driver %s on the card \"%s\"\n", file.c_str(), card.c_str());
        return 1;
    }
    // Fullscreen is switched off before ApplyOptions and CreateScreen, so that the cube is drawn
    // in the window made above.
    for (GtOption* o = device->GetOptions(); o; o = o->GetNext())
        if (o->name && std::strcmp(o->name, "Fullscreen") == 0 && o->type == GT_TYPE_BOOL)
            o->value.b = false;
    device->ApplyOptions();
    device->statistics = new GtStatistics;
    GtScreen* screen = device->CreateScreen(device->FindResolution(640, 480, 0), &window);
    if (!screen) {
        std::fprintf(stderr, "gtdemo: the driver has no 640 x 480 screen\n");
        GtDevice::Release(device, nullptr);
        return 1;
    }
    int status = 0;
    {
        GtTextureBank bank;
        DemoTexture* texture = new DemoTexture(&bank);
        // A failure here is only reported: driverData stays null when the driver did not take the
        // texture, and the material then goes without one.
        if (!texture->Make(device) || !device->LoadTexture(texture))
            std::fprintf(stderr, "gtdemo: the texture could not be loaded; drawing without it\n");
        GtMaterial material;
        material.gouraud = 1;
        material.texture = texture->driverData ? texture : nullptr;
        const int64_t start = pl::PerfCounter();
        std::vector<std::string> written;
        for (int frame = 0; opt.frames < 0 || frame < opt.frames; ++frame) {
            // Closing the window is a normal end: status stays 0, so the frames written so far are
            // still committed and listed.
            if (!window.PumpEvents())
                break;
            // With a frame limit the angle depends on the frame number alone (frame 3 is at 1.05
            // radians), so saved pictures do not vary with the machine's speed. Otherwise the cube
            // turns by the clock, one radian a second.
            const float angle = opt.frames >= 0 ? float(frame) * 0.35f
                                                : float(pl::PerfCounter() - start) / float(pl::PerfFrequency());
            screen->ScreenClear();
            screen->SetRenderState(GT_RS_ZTEST_ZWRITE);
            screen->SetMaterial(&material);
            DrawCube(screen, angle);
            screen->ScreenFlip();
            if (!opt.out.empty()) {
                GtTga shot;
                char name[32];
                std::snprintf(name, sizeof name, "gtdemo%03d.tga", frame);
                cli::LogCollector log;
                // Cleared so that the reason printed after a failed Save is not left over from an
                // earlier call.
                errno = 0;
                if (!screen->Capture(&shot)) {
                    std::fprintf(stderr, "gtdemo: the driver cannot give the frame back to save it\n");
                    status = 1;
                    break;
                }
                if (!shot.Save((out.Path() + "/" + name).c_str())) {
                    std::fprintf(stderr, "gtdemo: %s/%s: cannot be written (%s)\n", opt.out.c_str(), name,
                                 cli::SystemReason(errno, "write error").c_str());
                    status = 1;
                    break;
                }
                // The final name, not the staged one; the list is printed only after Commit has
                // put the files there.
                written.push_back(opt.out + "/" + name);
            }
        }
        if (status == 0 && !opt.out.empty() && !out.Commit(&error)) {
            std::fprintf(stderr, "gtdemo: %s\n", error.c_str());
            status = 1;
        }
        for (size_t i = 0; status == 0 && i < written.size(); ++i)
            std::printf("%s\n", written[i].c_str());
        if (status == 0 && opt.out.empty() && window.IsHeadless())
            std::printf("gtdemo: drew %d frames headless; --out FOLDER keeps them as pictures\n", opt.frames);
        // The texture is unloaded and the screen deleted while the device they belong to still
        // exists; Release comes last.
        device->UnloadTexture(texture);
        delete screen;
        GtDevice::Release(device, nullptr);
    }
    return status;
}
