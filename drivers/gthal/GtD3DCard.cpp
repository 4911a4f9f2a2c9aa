// Probing one display adapter: capabilities, screen modes, Z formats, name.
#include "drivers/gthal/GtD3DCard.h"

#include <cstring>

#include "drivers/gthal/GtD3DDevice.h"

using namespace pl::d3d;

namespace {

constexpr size_t kMaxNameLength = 2047;

bool ModeFound(const SurfaceDesc* mode, void* user)
{
    if (mode)
        static_cast<GtD3DCard*>(user)->AddMode(mode->width, mode->height, mode->pixelFormat.bitCount);
    // Returning true keeps the enumeration going, also after an entry that was passed over.
    return true;
}

bool ZFormatFound(const PixelFormat* format, void* user)
{
    if (format)
        static_cast<GtD3DCard*>(user)->AddZFormat(*format);
    return true;
}

} // namespace

GtD3DCard::GtD3DCard(GtD3DDevice* owner) : device(owner) {}

GtD3DCard::~GtD3DCard() { delete guid; }

void GtD3DCard::AddMode(uint32_t width, uint32_t height, uint32_t bits)
{
    // The upper limits make sure that the conversions to int32_t below cannot overflow.
    if (bits < kMinModeBits || width < kMinModeWidth || height < kMinModeHeight || width > 0x7fffffffu || height > 0x7fffffffu ||
        bits > 0x7fffffffu)
        return;
    GtResolution r{};
    // Ids count accepted modes from 1, which leaves 0 free to mean no mode, as CreateScreen takes
    // it.
    r.id = int32_t(modes.size() + 1);
    r.width = int32_t(width);
    r.height = int32_t(height);
    r.fwidth = float(width);
    r.fheight = float(height);
    r.bitsPerPixel = int32_t(bits);
    auto at = modes.begin();
    // The mode goes before the first entry that is no larger in width, height and depth. With
    // 640x480x16 listed, 640x480x32 goes ahead of it, while 512x384x16 goes behind.
    while (at != modes.end() && !(at->width <= r.width && at->height <= r.height && at->bitsPerPixel <= r.bitsPerPixel))
        ++at;
    modes.insert(at, r);
}

void GtD3DCard::AddZFormat(const PixelFormat& format)
{
    auto at = zFormats.begin();
    // Formats of equal depth keep the order in which they were reported, because the search passes
    // them.
    while (at != zFormats.end() && at->bitCount <= format.bitCount)
        ++at;
    zFormats.insert(at, format);
}

// Searches by id, since insertion makes positions differ from ids. The result points into modes
// and is valid only until the list changes.
const GtResolution* GtD3DCard::FindMode(int id) const
{
    for (const GtResolution& r : modes)
        if (r.id == id)
            return &r;
    return nullptr;
}

bool GtD3DCard::Probe(const Guid* id)
{
    if (probed)
        return true;
    if (id && !guid)
        guid = new Guid(*id);
    DirectDraw* dd = nullptr;
    if (Failed(CreateDirectDraw(guid, &dd)) || !dd)
        return false;
    Direct3D* d3d = nullptr;
    bool ok = false;
    // The loop runs once; a break leads to the releases below with ok still false. Enumerate then
    // deletes the card along with any half-filled lists.
    do {
        HardwareCaps hardware;
        if (Failed(dd->GetCaps(&hardware, nullptr)) || !(hardware.caps & kHwCaps3D))
            break;
        if (Failed(dd->EnumDisplayModes(0, nullptr, this, &ModeFound)))
            break;
        if (Failed(dd->QueryDirect3D(&d3d)) || !d3d)
            break;
        const Result z = d3d->EnumZBufferFormats(kHalDevice, &ZFormatFound, this);
        // A device without a hardware Z-buffer is still accepted, and its format list stays empty.
        if (Failed(z) && z != kErrNoZBufferHw)
            break;
        DeviceIdentifier identifier;
        if (Failed(dd->GetDeviceIdentifier(&identifier, 0)))
            break;
        char text[kMaxNameLength + 1];
        // The length is bounded by the array, so a description without a terminator is not read
        // past its end.
        const size_t length = strnlen(identifier.description, sizeof identifier.description);
        const size_t kept = length < kMaxNameLength ? length : kMaxNameLength;
        std::memcpy(text, identifier.description, kept);
        text[kept] = '\0';
        bool taken = false;
        // Open picks an adapter by name alone, so a second one with the same description could not
        // be reached and is refused.
        for (GtD3DCard* c = device->cards; c && !taken; c = c->next)
            taken = c != this && c->name.GetString() && std::strcmp(c->name.GetString(), text) == 0;
        if (taken)
            break;
        name = text;
        probed = true;
        ok = true;
    } while (false);
    if (d3d)
        d3d->Release();
    dd->Release();
    return ok;
}
