// The device: adapter list, adapter choice, screen modes, the screen and
// the texture objects.
#include "drivers/gthal/GtD3DDevice.h"

#include <cstring>

#include "drivers/gthal/GtD3DCard.h"
#include "drivers/gthal/GtD3DScreen.h"
#include "drivers/gthal/GtD3DTexture.h"
#include "ek/render/device/GtTexture.h"

using namespace pl::d3d;

// Hands back a device only if at least one adapter passed its probe; otherwise the new object is
// deleted and the result is null.
GtD3DDevice* GtD3DDevice::Create(void* module, pl::Window* window)
{
    auto* device = new GtD3DDevice(module, window);
    if (!device->Enumerate()) {
        delete device;
        return nullptr;
    }
    return device;
}

GtD3DDevice::GtD3DDevice(void* handle, pl::Window* w)
{
    module = handle;
    // There is no notion of an active window here: without one it stays null.
    window = w;
    bilinear = new GtOption(this, "Bilinear interpolation", GT_TYPE_BOOL);
    bilinear->value.b = true;
}

GtD3DDevice::~GtD3DDevice()
{
    delete screen;   // clears the link itself
    enumerated = false;
    // The chosen card is only a borrowed pointer into the list, so it is cleared before the cards
    // are deleted.
    card = nullptr;
    while (textures)
        delete textures;   // unlinks itself
    while (cards) {
        GtD3DCard* c = cards;
        cards = c->next;
        delete c;
    }
    cardCount = 0;
}

bool GtD3DDevice::Enumerate()
{
    struct Context {
        static bool Found(const Guid* guid, const char*, const char*, void* user)
        {
            auto* device = static_cast<GtD3DDevice*>(user);
            auto* c = new GtD3DCard(device);
            // The card joins the list only after its probe, so the name check inside Probe
            // compares it with the adapters accepted earlier. Returning true after a failure lets
            // the remaining adapters be tried.
            if (!c->Probe(guid)) {
                delete c;
                return true;
            }
            // Cards are put at the head, so adapters reported as A then B are listed as B, A.
            c->next = device->cards;
            if (device->cards)
                device->cards->prev = c;
            device->cards = c;
            ++device->cardCount;
            return true;
        }
    };
    const Result r = EnumerateDevices(&Context::Found, this, kEnumAttachedSecondary | kEnumDetachedSecondary |
                                                                 kEnumNonDisplay);
    if (Failed(r) || !cards)
        return false;
    enumerated = true;
    return true;
}

// A callback that returns false ends the listing early, and the result is still true. False means
// that there was nothing to list from or nobody to call.
bool GtD3DDevice::EnumCards(GtCardCallback callback, void* user)
{
    if (!enumerated || !callback)
        return false;
    for (GtD3DCard* c = cards; c; c = c->next)
        if (!callback(c->name.GetString() ? c->name.GetString() : "", user))
            break;
    return true;
}

// The name must match exactly, as EnumCards reported it. When none matches, the adapter chosen
// before stays in place.
bool GtD3DDevice::Open(const char* name)
{
    if (!enumerated || !name)
        return false;
    for (GtD3DCard* c = cards; c; c = c->next)
        if (c->name.GetString() && std::strcmp(c->name.GetString(), name) == 0) {
            card = c;
            return true;
        }
    return false;
}

bool GtD3DDevice::GetBilinear() const { return bilinear && bilinear->value.b; }

bool GtD3DDevice::ApplyOptions()
{
    // Without a screen there is nothing to update: CreateScreen passes the current setting when it
    // opens one.
    if (enumerated && card && screen)
        screen->ApplyFilter(GetBilinear());
    return true;
}

bool GtD3DDevice::EnumResolutions(GtResolutionCallback callback, void* user, int)
{
    if (!enumerated || !card || !callback)
        return false;
    for (GtResolution& r : card->modes)
        if (!callback(&r, user))
            break;
    return true;
}

// With bits 0 the shallowest mode of that size is chosen: of 640x480 at 32 and 16 bits, the 16-bit
// one. Any other depth must match exactly, so asking for 24 there gives -1.
int GtD3DDevice::FindResolution(int width, int height, int bits)
{
    if (!enumerated || !card || width == 0 || height == 0)
        return -1;
    const GtResolution* best = nullptr;
    for (const GtResolution& r : card->modes) {
        if (r.width != width || r.height != height)
            continue;
        if (bits != 0) {
            if (r.bitsPerPixel == bits)
                return r.id;
        } else if (!best || r.bitsPerPixel < best->bitsPerPixel) {
            best = &r;
        }
    }
    return best ? best->id : -1;
}

GtScreen* GtD3DDevice::CreateScreen(int modeId, pl::Window* w)
{
    if (!enumerated || !card || modeId == 0 || !w)
        return nullptr;
    // The old screen is closed before the mode is looked up. An unknown id therefore returns null
    // with the old screen already gone, while the checks above leave it open.
    delete screen;
    const GtResolution* mode = card->FindMode(modeId);
    if (!mode)
        return nullptr;
    auto* s = new GtD3DScreen(this);
    if (!s->Open(mode, w, GetBilinear())) {
        delete s;
        return nullptr;
    }
    return s;
}

bool GtD3DDevice::CanAutoDisable() { return true; }

// The formats belong to the open screen, so the count is 0 before one exists. At most max ids are
// written, and the result is the number written.
int GtD3DDevice::GetTextureFormats(int* formats, int max)
{
    if (!enumerated || !screen || !formats || max <= 0)
        return 0;
    int n = 0;
    for (const GtD3DScreen::TextureFormat& f : screen->GetTextureFormatList()) {
        if (n >= max)
            break;
        formats[n++] = f.id;
    }
    return n;
}

bool GtD3DDevice::LoadTexture(GtTexture* texture)
{
    if (!enumerated || !card || !texture)
        return false;
    // A texture that already has a driver object is left as it is, so loading twice makes no
    // second surface.
    if (texture->driverData)
        return true;
    auto* t = new GtD3DTexture(this, texture);
    if (!t->CreateSurface()) {
        delete t;
        return false;
    }
    return true;
}

void GtD3DDevice::UnloadTexture(GtTexture* texture)
{
    if (!enumerated || !card || !texture || !texture->driverData)
        return;
    // The link is an untyped pointer, so the cast holds only for objects of the type LoadTexture
    // creates.
    delete static_cast<GtD3DTexture*>(texture->driverData);
}
