/*
 * Ties a window, a render device, its textures and one loaded scene together, and places a camera
 * in that scene to draw, list or capture it. Open comes first, since it makes the texture group
 * that Load adds folders to; UseData sets the root and packages through which Load finds its
 * files. The placing methods then set the camera's position, rotation and room, and Frame draws
 * from there. Methods that can fail return false, and many leave the reason in error. The
 * destructor takes everything down in dependency order.
 */
#include "ViewKit.h"

#include "Tour.h"

#include "ek/render/device/GtDevice.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/image/GtImage.h"
#include "ek/render/device/GtOption.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureBank.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/render/image/GtTga.h"
#include "ek/render/device/GtTexture.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkPortalType.h"
#include "ek/scene/file/EkPackageList.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkRoot.h"
#include "ek/scene/nodes/EkWorld.h"
#include "kivpack/KpFile.h"
#include "kivpack/KpPackage.h"
#include "platform/sys/FindFile.h"
#include "platform/sys/Module.h"
#include "platform/sys/Path.h"
#include "platform/video/Window.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <set>
#include <strings.h>
#include <vector>

namespace viewkit {

namespace {
// The card each stand-in driver offers.
const char* UsualCard(const char* driver)
{
    // The comparison is exact, and any name other than "gthal" gets the second card.
    return std::strcmp(driver, "gthal") == 0 ? "Vorlane Software Rasterizer" : "3Dfx";
}

// The texture bank's file-request hook takes no user pointer: the list it
// fills is set only while a watched load runs.
std::set<std::string>* g_requested = nullptr;

// Collects each path the texture bank asks for while WatchTextures has a list set. The set drops
// repeated requests.
int NoteRequest(const char* path)
{
    if (g_requested && path)
        g_requested->insert(path);
    return 0; // nothing is fetched: the search goes on as before
}

// "dir\name.gti" -> "name".
std::string TextureName(const std::string& path)
{
    // The folder is cut off before the dot is looked for, so a dot in a folder name does no harm.
    // Only the last dot counts: "dir\wall.old.gti" gives "wall.old".
    const size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
} // namespace

std::string DefaultDataDir()
{
    // Relative to the program, not to the current folder. UseData resolves the "..".
    return pl::ProgramDir() + "/../data";
}

Viewer::Viewer() = default;

Viewer::~Viewer()
{
    // Users go before what they use: the scene's parts before the world, the world before its
    // root, textures before their bank, and the bank is detached before the device is released.
    // The window goes after the device opened on it. Open may have stopped halfway; deleting null
    // does nothing, but the calls through bank and device need their tests.
    delete tour;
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
    // Cleared first, so that the engine's list does not point at packages destroyed below.
    EkSetPackageList(nullptr);
    // Destroy hands back the next package of the chain.
    while (packages)
        packages = packages->Destroy();
    if (rootTaken)
        pl::SetDataRoot(previousRoot);
}

bool Viewer::Open(const char* driver, int width, int height, bool headless, const char* card, const char* title)
{
    // Only ever switches headless on; false leaves the current setting alone. It has to happen
    // before the window is created.
    if (headless)
        pl::Window::SetHeadless(true);
    window = new pl::Window;
    if (!window->Create(title, width, height, false)) {
        error = window->Error();
        return false;
    }
    const std::string file = std::string(driver) + pl::ModuleSuffix();
    device = GtOpenDevice(file.c_str(), window, card ? card : UsualCard(driver));
    if (!device) {
        error = "cannot open the driver " + file;
        return false;
    }
    // Turns the option off in drivers that have it as a boolean; others are left as they are. The
    // values take effect with ApplyOptions, before the screen is created.
    for (GtOption* o = device->GetOptions(); o; o = o->GetNext())
        if (o->name && std::strcmp(o->name, "Fullscreen") == 0 && o->type == GT_TYPE_BOOL)
            o->value.b = false;
    device->ApplyOptions();
    screen = device->CreateScreen(device->FindResolution(width, height, 0), window);
    if (!screen) {
        error = "the driver has no screen of that size";
        return false;
    }
    // The bank is attached to the device before the group is built on it. SetUpCamera comes last,
    // as it reads the screen's size.
    bank = new GtTextureBank;
    bank->AttachTo(device);
    textures = new GtTextureGroup(bank);
    SetUpCamera();
    return true;
}

bool Viewer::UseData(const char* dataDir)
{
    // Absolute, and without ".." where it exists, so that messages name it
    // plainly.
    const std::string given = pl::AbsolutePath(dataDir), canonical = pl::CanonicalPath(given.c_str());
    // An empty canonical path means it could not be resolved; the absolute one then goes to the
    // folder check, which reports it.
    const std::string dir = canonical.empty() ? given : canonical;
    if (!pl::IsDirectory(dir.c_str())) {
        error = std::string("cannot use the data folder ") + dataDir + ": " +
                (pl::FileExists(dir.c_str()) ? "not a folder" : "no such folder");
        return false;
    }
    // Saved on the first call only. A second call would otherwise store this viewer's own root as
    // the one to restore.
    if (!rootTaken) {
        previousRoot = pl::DataRoot();
        rootTaken = true;
    }
    // Set before the search, because the pattern "*.kp" names no folder.
    pl::SetDataRoot(dir);
    pl::FindFile find;
    // Each package is given the chain so far and becomes its new head, so the last one found
    // stands first.
    for (bool more = find.FindFirst("*.kp"); more; more = find.FindNext())
        if (!find.IsDirectory())
            packages = new KpPackage(find.Name(), packages);
    EkSetPackageList(packages);
    return true;
}

// Runs load with the request hook set, then adds to missingTextures the names that no search
// folder holds. The result is that of load: missing textures do not make it fail.
bool Viewer::WatchTextures(const std::function<bool()>& load)
{
    std::set<std::string> requested;
    g_requested = &requested;
    bank->SetFileReqCallback(&NoteRequest);
    const bool ok = load();
    // Unhooked before returning, because g_requested points at a local set.
    bank->SetFileReqCallback(nullptr);
    g_requested = nullptr;
    // A name asked for in one search folder may well be found in the next:
    // missing is what no search folder holds.
    std::set<std::string> names;
    // Requests for one name in several folders shrink to a single entry: "a\x.gti" and "b\x.gti"
    // both give "x".
    for (const std::string& path : requested)
        names.insert(TextureName(path));
    for (const std::string& name : names) {
        bool found = false;
        for (GtTexturePath* p = textures->GetFirstSearchPath(); p && !found; p = p->GetNext())
            found = GtImage::IsValid((std::string(p->GetDirectory()) + "\\" + name + ".gti").c_str());
        // The set tells upper from lower case, but the list must not: after "Wall" is listed,
        // "wall" is skipped, be it from this load or an earlier one.
        bool listed = false;
        for (const std::string& m : missingTextures)
            listed = listed || strcasecmp(m.c_str(), name.c_str()) == 0;
        if (!found && !listed)
            missingTextures.push_back(name);
    }
    return ok;
}

bool Viewer::Load(const char* path)
{
    // The tour holds pointers to rooms of the old world, so it goes before that world. The root is
    // kept and reused for the next one.
    delete tour;
    tour = nullptr;
    delete scene;
    scene = nullptr;
    delete world;
    if (!root)
        root = new EkRoot;
    world = new EkWorld(root);
    // Names inside packages are spelled with backslashes; on disk either
    // separator does.
    std::string file = path;
    for (char& c : file)
        if (c == '/')
            c = '\\';
    // Textures are looked up beside the scene and in its Textures folder,
    // where the game keeps them.
    const size_t slash = file.find_last_of('\\');
    // "Graphics\Models\A\A.ekf" gives "Graphics\Models\A", and a name without a folder gives ".".
    const std::string dir = slash == std::string::npos ? std::string(".") : file.substr(0, slash);
    // The first argument is a format, so the folder is passed through "%s"; a percent sign in its
    // name would otherwise be read as a directive.
    textures->AddSearchPath("%s", dir.c_str());
    textures->AddSearchPath("%s\\Textures", dir.c_str());
    WatchTextures([&] {
        scene = world->LoadScene(file.c_str(), textures, 0, nullptr);
        return scene != nullptr;
    });
    // A file that exists on disk or in a package was found but not understood; anything else is
    // reported as absent.
    if (!scene) {
        error = std::string("cannot load the scene ") + path +
                (pl::FileExists(file.c_str()) || KpFile(file.c_str(), packages).IsValid()
                     ? " (not a scene file the engine can read)"
                     : " (no such file in the data folder " + pl::DataRoot() + " or its packages)");
        return false;
    }
    camera.SetWorld(world);
    return true;
}

void Viewer::List(FILE* out)
{
    if (!world)
        return;
    std::fprintf(out, "rooms:\n");
    int rooms = 0;
    for (EkRoom* r = world->GetFirstRoom(); r; r = r->GetNextRoom(), ++rooms) {
        EkCoord3d mn, mx;
        const char* name = r->name.GetName() ? r->name.GetName() : "(unnamed)";
        if (RoomBounds(r, &mn, &mx))
            std::fprintf(out, "  %-20s from (%g, %g, %g) to (%g, %g, %g)\n", name, double(mn.x), double(mn.y),
                         double(mn.z), double(mx.x), double(mx.y), double(mx.z));
        else
            std::fprintf(out, "  %-20s no geometry\n", name);
        for (EkObject* p = r->portals; p; p = p->nextInRoom) {
            EkRoom* to = p->GetPortalRoom();
            // Called before world.pos is read, here and for the nulls below, as that position
            // depends on the object's parents.
            p->GetWorldRelation();
            // Whatever is not a normal portal is printed as a mirror.
            std::fprintf(out, "    %s to %s at (%g, %g, %g)\n", p->GetPortalType() == EK_PORTAL_NORMAL ? "portal" : "mirror",
                         to && to->name.GetName() ? to->name.GetName() : "(no room)", double(p->world.pos.x),
                         double(p->world.pos.y), double(p->world.pos.z));
        }
    }
    if (!rooms)
        std::fprintf(out, "  none\n");
    std::fprintf(out, "nulls:\n");
    int nulls = 0;
    for (EkNull* n = world->GetNextGlobalNull(nullptr); n; n = world->GetNextGlobalNull(n), ++nulls) {
        n->GetWorldRelation();
        EkRoom* r = n->GetRoom();
        // The world is itself a room, so it is tested for first, before a name is looked up.
        std::fprintf(out, "  %-20s in %-12s at (%g, %g, %g)\n", n->name.GetName() ? n->name.GetName() : "(unnamed)",
                     r == world ? "the world" : r && r->name.GetName() ? r->name.GetName() : "(no room)",
                     double(n->world.pos.x), double(n->world.pos.y), double(n->world.pos.z));
    }
    if (!nulls)
        std::fprintf(out, "  none\n");
    int lights = 0;
    // Starts with the world's own lights, then steps to the first room and on through the rest;
    // starting at GetFirstRoom would leave out lights that belong to no room.
    for (EkRoom* r = world; r; r = r == world ? world->GetFirstRoom() : r->GetNextRoom())
        for (EkLight* l = r->lights; l; l = l->next)
            ++lights;
    std::fprintf(out, "lights: %d\n", lights);
    std::fprintf(out, "blueprints:");
    int blueprints = 0;
    // Lists only named blueprints whose node has no parent, so parts of a larger model are left
    // out.
    for (EkBlueprint* b = world->GetNextBlueprint(nullptr); b; b = world->GetNextBlueprint(b))
        if (b->GetNode() && !b->GetNode()->parent && b->GetName() && b->GetName()->GetName()) {
            std::fprintf(out, " %s", b->GetName()->GetName());
            ++blueprints;
        }
    // Ends the line begun with "blueprints:", also when no name followed.
    std::fprintf(out, "%s\n", blueprints ? "" : " none");
}

void Viewer::SetUpCamera()
{
    camera.SetScreen(screen);
    camera.SetClippingDist(0.25f, 200.0f);
    camera.SetFov(90.0f);
    camera.SetWindow(0.0f, 0.0f, screen->fwidth, screen->fheight);
    // The middle of the screen: (320, 240) at 640x480.
    camera.SetCentre(screen->fwidth * 0.5f, screen->fheight * 0.5f);
}

EkRoom* Viewer::RoomOf(const EkCoord3d& p) { return RoomAround(world, p); }

// Rooms without geometry do not count, so a scene made up of such rooms is treated like a lone
// model.
bool Viewer::HasRooms()
{
    for (EkRoom* r = world ? world->GetFirstRoom() : nullptr; r; r = r->GetNextRoom()) {
        EkCoord3d mn, mx;
        if (RoomBounds(r, &mn, &mx))
            return true;
    }
    return false;
}

bool Viewer::PlaceAtNull(const char* name)
{
    EkNull* n = world ? world->GetNullByName(name, nullptr) : nullptr;
    if (!n) {
        error = std::string("no null named ") + name;
        return false;
    }
    n->GetWorldRelation();
    // Matrix mode, because the null's orientation is copied as a matrix rather than as angles.
    camera.SetMatrixRotation();
    camera.localRot = n->world;
    // Takes out any scale the null has, which would otherwise distort the view.
    camera.localRot.ScaleTo(1.0f);
    camera.localPos = n->world.pos;
    camera.NotifyChange();
    EkRoom* r = n->GetRoom();
    // A null that hangs in the world rather than in a room gets the room around its position; with
    // none there, the camera stands in the world itself.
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
    // Radians: pitch about x, yaw about y, no roll.
    camera.axisRot.Set(pitch, yaw, 0.0f);
    camera.localPos = pos;
    camera.NotifyChange();
    EkRoom* r = nullptr;
    // A named room is used even if pos lies outside its box; an unknown name is an error. Without
    // a name, the tightest box around pos decides, then the world.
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
    // Yaw 0 is along +z: from the origin, a target at (0, 0, 5) gives yaw 0 and one at (5, 0, 0)
    // gives pi/2. Pitch is the height over the level distance. A target equal to pos gives 0 for
    // both, as atan2(0, 0) is 0.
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
    // The size comes back with the frame and may differ from the one asked for, so the copy is
    // created from it. At four bytes a pixel, it is taken over in one block.
    if (const uint32_t* shown = window->GetFrame(&fw, &fh)) {
        if (!full.Create(fw, fh, GT_FMT_ARGB8888))
            return false;
        std::memcpy(full.GetImagePtr(0), shown, size_t(fw) * size_t(fh) * 4);
    } else if (!screen->Capture(&full) || !full.Convert(GT_FMT_ARGB8888, true)) {
        return false;
    }
    if (shrink < 1)
        shrink = 1;
    // Whole blocks only: 641 pixels shrunk by 2 give 320, and the last column is dropped. A factor
    // larger than the picture gives 0 and fails.
    const int w = full.GetWidth(0) / shrink, h = full.GetHeight(0) / shrink;
    if (w < 1 || h < 1 || !out.Create(w, h, GT_FMT_ARGB8888))
        return false;
    const uint32_t* src = reinterpret_cast<const uint32_t*>(full.GetImagePtr(0));
    uint32_t* dst = reinterpret_cast<uint32_t*>(out.GetImagePtr(0));
    const int pitch = full.GetWidth(0), n = shrink * shrink;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each output pixel averages a block of shrink by shrink input pixels, channel by
            // channel.
            unsigned sum[3] = {0, 0, 0};
            for (int j = 0; j < shrink; ++j)
                for (int i = 0; i < shrink; ++i) {
                    const uint32_t p = src[size_t(y * shrink + j) * size_t(pitch) + size_t(x * shrink + i)];
                    sum[0] += (p >> 16) & 0xff;
                    sum[1] += (p >> 8) & 0xff;
                    sum[2] += p & 0xff;
                }
            // The division rounds down: 10, 20, 30 and 41 add up to 101 and give 25. Alpha is not
            // averaged but set to opaque.
            dst[size_t(y) * size_t(w) + size_t(x)] =
                0xff000000u | (sum[0] / unsigned(n)) << 16 | (sum[1] / unsigned(n)) << 8 | sum[2] / unsigned(n);
        }
    return true;
}

bool Viewer::SaveTga(const char* path, int shrink)
{
    GtTga shot;
    // Converted to 24 bits before saving, which drops the alpha that Capture set. Each step runs
    // only if the one before succeeded.
    return Capture(shot, shrink) && shot.Convert(GT_FMT_RGB888, true) && shot.Save(path);
}

bool Viewer::SaveGti(const char* path)
{
    GtImage shot;
    // Full size, and kept in the 32-bit format Capture delivers.
    return Capture(shot, 1) && shot.Save(path);
}

} // namespace viewkit
