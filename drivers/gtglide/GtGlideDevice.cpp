/*
 * Registers the driver's options, picks a board, makes the one screen and ties a driver object to
 * each engine texture it uploads. Option objects hold the requested settings; ApplyOptions copies
 * them into plain fields, which the screen and texture code then read while drawing. A change may
 * reload textures, reopen the screen or only resend texture state, depending on which field
 * differs from its old value. Driver texture objects are reached both from the engine texture's
 * driverData and through the device's own list, so teardown has to keep the two in step.
 */
#include "drivers/gtglide/GtGlideDevice.h"

#include "drivers/gtglide/GtGlideModes.h"
#include "drivers/gtglide/GtGlideScreen.h"
#include "drivers/gtglide/GtGlideTexture.h"
#include "ek/render/device/GtFormat.h"
#include "ek/render/device/GtTexture.h"
#include "platform/glide/Glide.h"

#include <strings.h>

#include <vector>

using namespace pl::glide;

namespace {

GtOption* AddBool(GtDevice* d, const char* name, bool value)
{
    auto* o = new GtOption(d, name, GT_TYPE_BOOL);
    o->value.b = value;
    return o;
}

} // namespace

GtGlideDevice::GtGlideDevice(void* moduleHandle)
{
    module = moduleHandle;
    AddBool(this, "Fullscreen", true);
    AddBool(this, "Mipmapping", true);
    AddBool(this, "High color textures", false);
    AddBool(this, "Bilinear interpolation", true);
    auto* dither = new GtOption(this, "Dithering", GT_TYPE_LIST);
    dither->SetEntry(0, "None");
    dither->SetEntry(1, "2x2");
    dither->SetEntry(2, "4x4");
    dither->value.list.index = 1;
    auto* g = new GtOption(this, "Gamma Correction", GT_TYPE_FLOAT_RANGE);
    g->value.floatRange.value = 1.0f;
    g->value.floatRange.min = 0.0f;
    g->value.floatRange.max = 20.0f;
    AddBool(this, "Wait for vertical blank", true);
    AddBool(this, "Wireframe", false);
    // Neither a screen nor a texture exists yet, so this call only copies the defaults into the
    // fields.
    ApplyOptions();
    DetectHardware();
}

GtGlideDevice::~GtGlideDevice()
{
    // The head is read afresh after each delete, so the loop relies on a texture object unlinking
    // itself from the list as it is destroyed.
    while (textures)
        delete textures;
}

GtOption* GtGlideDevice::FindOption(const char* name) const
{
    for (GtOption* o = options; o; o = o->GetNext())
        if (o->name && strcasecmp(o->name, name) == 0)
            return o;
    return nullptr;
}

// Boards are counted before Glide is initialised, so a machine without one never starts it. Once
// grGlideInit has run, both ways out shut Glide down again; the screen initialises it anew when it
// opens. The field capability is not reset here, so a second call competes with the earlier
// choice.
bool GtGlideDevice::DetectHardware()
{
    HwConfig hw;
    if (!grSstQueryBoards(&hw) || hw.boardCount < 1)
        return false;
    grGlideInit();
    if (!grSstQueryHardware(&hw)) {
        grGlideShutdown();
        return false;
    }
    const int count = hw.boardCount < kMaxBoards ? hw.boardCount : kMaxBoards;
    for (int i = 0; i < count; ++i) {
        const BoardConfig& b = hw.board[i];
        if (b.type == BoardVoodoo) {
            const int r = b.fbiRevision;
            int level = 0;
            bool take = false;
            // A revision of 1 or less is taken only over nothing or a BoardSst96, and taking it
            // ends the scan. After a revision 2 board, which has level 3, it is passed over.
            if (r <= 1) {
                if (capability < 2) {
                    board = i;
                    capability = 2;
                    tmuCount = b.tmuCount;
                    weakBoard = true;
                    break;
                }
                continue;
            }
            if (r == 2) {
                level = 3;
                take = capability < level;
            } else if (r & 0x100) {
                level = 4;
                take = capability < level;
            } else if (r & 0x1000) {
                // The comparison is with 5, not with the level, so this kind of board also
                // replaces one already at level 4. Two of them in a row leave the later one
                // chosen, while the 0x100 kind keeps the earlier.
                level = 4;
                take = capability < 5;
            } else {
                level = 6;
                take = capability < level;
            }
            if (take) {
                board = i;
                capability = level;
                tmuCount = b.tmuCount;
            }
        } else if (b.type == BoardSst96) {
            // Taken only while nothing else has been found; a BoardVoodoo later in the list still
            // replaces it, since its lowest level is 2.
            if (capability == 0) {
                board = i;
                capability = 1;
                tmuCount = b.tmuCount;
            }
        }
    }
    grGlideShutdown();
    return capability > 0;
}

bool GtGlideDevice::EnumCards(GtCardCallback callback, void* user)
{
    if (callback)
        callback("3Dfx", user);
    return true;
}

bool GtGlideDevice::Open(const char*) { return true; }

// Reads the wanted values, works out what differs from the fields, stores them and only then acts,
// because the reload and the reopen read the new fields. Turning mipmapping off, for example, sets
// both rebuild and texState: textures are loaded again and the pools are remade with another block
// size. A change of vertical blank or wireframe needs no action, as the screen reads those fields
// at each flip or triangle.
bool GtGlideDevice::ApplyOptions()
{
    if (weakBoard) {
        if (GtOption* o = FindOption("High color textures"))
            o->value.b = true;
    }
    // A missing option yields the current value, so it never counts as a change.
    auto flag = [this](const char* name, bool current) {
        GtOption* o = FindOption(name);
        return o ? o->value.b : current;
    };
    const bool newFull = flag("Fullscreen", fullScreen);
    const bool newMip = flag("Mipmapping", mipmapping);
    const bool newHigh = flag("High color textures", highColor);
    const bool newBilinear = flag("Bilinear interpolation", bilinear);
    const bool newVBlank = flag("Wait for vertical blank", waitVBlank);
    const bool newWire = flag("Wireframe", wireframe);
    int newDither = dithering;
    if (GtOption* o = FindOption("Dithering"))
        newDither = o->value.list.index;
    float newGamma = gamma;
    if (GtOption* o = FindOption("Gamma Correction"))
        newGamma = o->value.floatRange.value;
    int newQuality = textureQuality;
    // The constructor creates no option of this name; unless one is added elsewhere,
    // textureQuality stays as it is.
    if (GtOption* o = FindOption("Texture Quality"))
        newQuality = o->value.list.index;

    // These comparisons must stay ahead of the assignments below, or nothing would ever differ.
    const bool rebuild = newMip != mipmapping || newQuality != textureQuality || newHigh != highColor;
    const bool reopen = newFull != fullScreen;
    const bool texState = newDither != dithering || newBilinear != bilinear || newMip != mipmapping || newGamma != gamma;
    fullScreen = newFull;
    mipmapping = newMip;
    highColor = newHigh;
    bilinear = newBilinear;
    waitVBlank = newVBlank;
    wireframe = newWire;
    dithering = newDither;
    gamma = newGamma;
    textureQuality = newQuality;

    if (rebuild) {
        // The engine textures are collected first because deleting the driver objects destroys the
        // list being walked. The reload also depends on driverData being cleared by that deletion,
        // since LoadTexture refuses a texture that still has one.
        std::vector<GtTexture*> loaded;
        for (GtGlideTexture* t = textures; t; t = t->next)
            loaded.push_back(t->texture);
        while (textures)
            delete textures;
        for (GtTexture* t : loaded) {
            // A texture made in memory (a video frame, the paint canvas, a
            // sticker) has no file to load again: its pixels go up again as
            // they are.
            if (t && (!t->GetFilename() || t->Load(this)))
                LoadTexture(t);
        }
    }
    if (screen) {
        if (reopen) {
            // Close resets the screen's mode to -1 and its window to null, so both are copied
            // before it. Open finishes with ApplyTextureState(true), which is why the reopen
            // branch needs no call of its own.
            const int mode = screen->GetMode();
            pl::Window* window = screen->GetWindow();
            screen->Close();
            screen->Open(mode, window);
        } else if (texState) {
            screen->ApplyTextureState(rebuild);
        }
    }
    return true;
}

// A callback that returns false ends the listing early; the result is true all the same.
bool GtGlideDevice::EnumResolutions(GtResolutionCallback callback, void* user, int)
{
    if (!callback)
        return true;
    for (const GtGlideMode& m : kGtGlideModes) {
        GtResolution r;
        r.id = m.id;
        r.width = m.width;
        r.height = m.height;
        r.fwidth = float(m.width);
        r.fheight = float(m.height);
        r.bitsPerPixel = 16;
        r.reserved = 0;
        if (!callback(&r, user))
            break;
    }
    return true;
}

// On an unknown id the outputs are left untouched. Both pointers must be valid, as they are
// written without a test.
bool GtGlideDevice::GetModeSize(int modeId, int* width, int* height)
{
    for (const GtGlideMode& m : kGtGlideModes)
        if (m.id == modeId) {
            *width = m.width;
            *height = m.height;
            return true;
        }
    return false;
}

// A depth of 0 means the caller does not mind. 640 by 480 at 0 or 16 bits finds Res640x480, while
// 640 by 480 at 32 bits gives -1.
int GtGlideDevice::FindResolution(int width, int height, int bitsPerPixel)
{
    if (bitsPerPixel != 0 && bitsPerPixel != 16)
        return -1;
    for (const GtGlideMode& m : kGtGlideModes)
        if (m.width == width && m.height == height)
            return m.id;
    return -1;
}

GtScreen* GtGlideDevice::CreateScreen(int modeId, pl::Window* window)
{
    // One screen at a time. The GtGlideScreen constructor registers itself in this field and its
    // destructor clears it, so a failed Open followed by delete leaves room for another attempt.
    if (screen)
        return nullptr;
    auto* s = new GtGlideScreen(this);
    if (!s->Open(modeId, window)) {
        delete s;
        return nullptr;
    }
    return s;
}

// The order is the preference, and max cuts it short: with max 2, high colour gives ARGB4444 and
// RGB565, otherwise AP88 and P8. A null array or a max of 0 or less gives 0.
int GtGlideDevice::GetTextureFormats(int* formats, int max)
{
    static const int kHigh[] = {GT_FMT_ARGB4444, GT_FMT_RGB565, GT_FMT_AP88, GT_FMT_P8};
    static const int kLow[] = {GT_FMT_AP88, GT_FMT_P8, GT_FMT_ARGB4444, GT_FMT_RGB565};
    const int* list = highColor ? kHigh : kLow;
    int n = 0;
    for (; formats && n < 4 && n < max; ++n)
        formats[n] = list[n];
    return n;
}

bool GtGlideDevice::LoadTexture(GtTexture* texture)
{
    if (!texture || texture->driverData)
        return false;
    auto* t = new GtGlideTexture(this, texture);
    if (!t->Setup(texture)) {
        delete t;
        return false;
    }
    // Set only once Setup has succeeded, so a texture whose upload failed can be tried again.
    texture->driverData = t;
    return true;
}

void GtGlideDevice::UnloadTexture(GtTexture* texture)
{
    if (texture && texture->driverData)
        delete static_cast<GtGlideTexture*>(texture->driverData);
}

int GtGlideDevice::GetMaxTextureMipmapLevels() { return mipmapping ? 6 : 1; }
