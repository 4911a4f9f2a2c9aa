#include "ViewKit.h"

#include "ek/render/GtDevice.h"
#include "ek/render/GtFormat.h"
#include "ek/render/GtImage.h"
#include "ek/render/GtOption.h"
#include "ek/render/GtScreen.h"
#include "ek/render/GtTextureBank.h"
#include "ek/render/GtTextureGroup.h"
#include "ek/render/GtTga.h"
#include "ek/scene/EkLoadedScene.h"
#include "ek/scene/EkNull.h"
#include "ek/scene/EkObject.h"
#include "ek/scene/EkPackageList.h"
#include "ek/scene/EkRoom.h"
#include "ek/scene/EkRoot.h"
#include "ek/scene/EkWorld.h"
#include "kivpack/KpPackage.h"
#include "platform/sys/FindFile.h"
#include "platform/sys/Module.h"
#include "platform/sys/Path.h"
#include "platform/video/Window.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace viewkit {

namespace {
// The card each stand-in driver offers.
const char* UsualCard(const char* driver)
{
    return std::strcmp(driver, "gthal") == 0 ? "Vorlane Software Rasterizer" : "3Dfx";
}
} // namespace

std::string DefaultDataDir()
{
    return pl::ProgramDir() + "/../data";
}

Viewer::Viewer() = default;

Viewer::~Viewer()
{
    delete scene;
    delete world;
    delete root;
    delete textures;
    if (bank)
        bank->Detach();
    delete bank;
    delete screen;
    if (device)
        GtDevice::Release(device, nullptr);
    delete window;
    EkSetPackageList(nullptr);
    while (packages)
        packages = packages->Destroy();
    if (rootTaken)
        pl::SetDataRoot(previousRoot);
}

bool Viewer::Open(const char* driver, int width, int height, bool headless, const char* card)
{
    if (headless)
        pl::Window::SetHeadless(true);
    window = new pl::Window;
    if (!window->Create("ekview", width, height, false)) {
        error = "cannot create the window";
        return false;
    }
    const std::string file = std::string(driver) + pl::ModuleSuffix();
    device = GtOpenDevice(file.c_str(), window, card ? card : UsualCard(driver));
    if (!device) {
        error = "cannot open the driver " + file;
        return false;
    }
    for (GtOption* o = device->GetOptions(); o; o = o->GetNext())
        if (o->name && std::strcmp(o->name, "Fullscreen") == 0 && o->type == GT_TYPE_BOOL)
            o->value.b = false;
    device->ApplyOptions();
    screen = device->CreateScreen(device->FindResolution(width, height, 0), window);
    if (!screen) {
        error = "the driver has no screen of that size";
        return false;
    }
    bank = new GtTextureBank;
    bank->AttachTo(device);
    textures = new GtTextureGroup(bank);
    SetUpCamera();
    return true;
}

bool Viewer::UseData(const char* dataDir)
{
    const std::string dir = pl::AbsolutePath(dataDir);
    if (!pl::IsDirectory(dir.c_str())) {
        error = std::string("cannot use the data folder ") + dataDir + ": " +
                (pl::FileExists(dir.c_str()) ? "not a folder" : "no such folder");
        return false;
    }
    if (!rootTaken) {
        previousRoot = pl::DataRoot();
        rootTaken = true;
    }
    pl::SetDataRoot(dir);
    pl::FindFile find;
    for (bool more = find.FindFirst("*.kp"); more; more = find.FindNext())
        if (!find.IsDirectory())
            packages = new KpPackage(find.Name(), packages);
    EkSetPackageList(packages);
    return true;
}

bool Viewer::Load(const char* path)
{
    delete scene;
    scene = nullptr;
    delete world;
    if (!root)
        root = new EkRoot;
    world = new EkWorld(root);
    // Textures are looked up beside the scene and in its Textures folder,
    // where the game keeps them.
    std::string dir = path;
    const size_t slash = dir.find_last_of("/\\");
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
    textures->AddSearchPath("%s", dir.c_str());
    textures->AddSearchPath("%s\\Textures", dir.c_str());
    scene = world->LoadScene(path, textures, 0, nullptr);
    if (!scene) {
        error = std::string("cannot load the scene ") + path;
        return false;
    }
    camera.SetWorld(world);
    return true;
}

void Viewer::SetUpCamera()
{
    camera.SetScreen(screen);
    camera.SetClippingDist(0.25f, 200.0f);
    camera.SetFov(90.0f);
    camera.SetWindow(0.0f, 0.0f, screen->fwidth, screen->fheight);
    camera.SetCentre(screen->fwidth * 0.5f, screen->fheight * 0.5f);
}

EkRoom* Viewer::RoomOf(const EkCoord3d& p)
{
    if (!world)
        return nullptr;
    EkRoom* best = nullptr;
    float bestVolume = FLT_MAX;
    for (EkRoom* r = world->GetFirstRoom(); r; r = r->GetNextRoom()) {
        EkCoord3d mn(FLT_MAX, FLT_MAX, FLT_MAX), mx(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        bool any = false;
        for (EkObject* o = r->objects; o; o = o->nextInRoom) {
            EkCoord3d hi, lo;
            o->CalcBox(hi, lo, false, true);
            mn = EkCoord3d(std::fmin(mn.x, lo.x), std::fmin(mn.y, lo.y), std::fmin(mn.z, lo.z));
            mx = EkCoord3d(std::fmax(mx.x, hi.x), std::fmax(mx.y, hi.y), std::fmax(mx.z, hi.z));
            any = true;
        }
        if (!any || p.x < mn.x || p.y < mn.y || p.z < mn.z || p.x > mx.x || p.y > mx.y || p.z > mx.z)
            continue;
        const float volume = (mx.x - mn.x) * (mx.y - mn.y) * (mx.z - mn.z);
        if (volume < bestVolume) {
            bestVolume = volume;
            best = r;
        }
    }
    return best;
}

bool Viewer::PlaceAtNull(const char* name)
{
    EkNull* n = world ? world->GetNullByName(name, nullptr) : nullptr;
    if (!n) {
        error = std::string("no null named ") + name;
        return false;
    }
    n->GetWorldRelation();
    camera.SetMatrixRotation();
    camera.localRot = n->world;
    camera.localRot.ScaleTo(1.0f);
    camera.localPos = n->world.pos;
    camera.NotifyChange();
    EkRoom* r = n->GetRoom();
    if (!r || r == world)
        r = RoomOf(n->world.pos);
    camera.SetRoom(r ? r : world);
    return true;
}

bool Viewer::PlaceAt(const EkCoord3d& pos, float yaw, float pitch, const char* room)
{
    if (!world)
        return false;
    camera.SetAxisRotation();
    camera.axisRot.Set(pitch, yaw, 0.0f);
    camera.localPos = pos;
    camera.NotifyChange();
    EkRoom* r = nullptr;
    if (room) {
        EkName n;
        n.SetName(room);
        r = world->GetRoomByName(n);
        if (!r) {
            error = std::string("no room named ") + room;
            return false;
        }
    } else {
        r = RoomOf(pos);
    }
    camera.SetRoom(r ? r : world);
    return true;
}

bool Viewer::PlaceAt(const EkCoord3d& pos, const EkCoord3d& target, const char* room)
{
    const EkCoord3d d = target - pos;
    const float yaw = std::atan2(d.x, d.z);
    const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    return PlaceAt(pos, yaw, pitch, room);
}

void Viewer::Frame()
{
    screen->ScreenClear();
    camera.Render(true);
    screen->ScreenFlip();
}

bool Viewer::Capture(GtImage& out, int shrink)
{
    // A headless window keeps the frame it was shown; otherwise the screen
    // reads it back.
    GtImage full;
    int fw = 0, fh = 0;
    if (const uint32_t* shown = window->GetFrame(&fw, &fh)) {
        if (!full.Create(fw, fh, GT_FMT_ARGB8888))
            return false;
        std::memcpy(full.GetImagePtr(0), shown, size_t(fw) * size_t(fh) * 4);
    } else if (!screen->Capture(&full) || !full.Convert(GT_FMT_ARGB8888, true)) {
        return false;
    }
    if (shrink < 1)
        shrink = 1;
    const int w = full.GetWidth(0) / shrink, h = full.GetHeight(0) / shrink;
    if (w < 1 || h < 1 || !out.Create(w, h, GT_FMT_ARGB8888))
        return false;
    const uint32_t* src = reinterpret_cast<const uint32_t*>(full.GetImagePtr(0));
    uint32_t* dst = reinterpret_cast<uint32_t*>(out.GetImagePtr(0));
    const int pitch = full.GetWidth(0), n = shrink * shrink;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned sum[3] = {0, 0, 0};
            for (int j = 0; j < shrink; ++j)
                for (int i = 0; i < shrink; ++i) {
                    const uint32_t p = src[size_t(y * shrink + j) * size_t(pitch) + size_t(x * shrink + i)];
                    sum[0] += (p >> 16) & 0xff;
                    sum[1] += (p >> 8) & 0xff;
                    sum[2] += p & 0xff;
                }
            dst[size_t(y) * size_t(w) + size_t(x)] =
                0xff000000u | (sum[0] / unsigned(n)) << 16 | (sum[1] / unsigned(n)) << 8 | sum[2] / unsigned(n);
        }
    return true;
}

bool Viewer::SaveTga(const char* path, int shrink)
{
    GtTga shot;
    return Capture(shot, shrink) && shot.Convert(GT_FMT_RGB888, true) && shot.Save(path);
}

} // namespace viewkit
