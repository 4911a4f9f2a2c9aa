// The DirectDraw object: capabilities, display modes, the cooperative level
// and display mode (the window's size and full-screen state), surface
// creation, and the Direct3D object.
#include "platform/d3d/D3dInternal.h"

#include "platform/sys/Clock.h"
#include "platform/video/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pl::d3d {
namespace {

// Must agree with the maximum width and height that DeviceImpl::GetCaps reports.
constexpr uint32_t kMaxTextureSide = 2048;

// Taking v & (v - 1) removes the lowest set bit, so 64 leaves 0 while 96 leaves 64. Zero has no
// set bit and is refused separately.
bool PowerOfTwo(uint32_t v) { return v && !(v & (v - 1)); }

// Counts the levels down to 1x1, with the shorter side staying at 1 once it gets there: 8x2, 4x1,
// 2x1 and 1x1 make four.
uint32_t MaxLevels(uint32_t w, uint32_t h)
{
    uint32_t n = 1;
    while (w > 1 || h > 1) {
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        ++n;
    }
    return n;
}

} // namespace

DirectDrawImpl::DirectDrawImpl(const AdapterConfig& c) : config(c) { System::Get().ddraws.push_back(this); }

// Leaving exclusive mode first gives the window back its size and gamma before this object drops
// out of the system's list.
DirectDrawImpl::~DirectDrawImpl()
{
    LeaveExclusive();
    auto& list = System::Get().ddraws;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Either pointer may be null, but not both. The emulation side reports default capabilities only.
Result DirectDrawImpl::GetCaps(HardwareCaps* hardware, HardwareCaps* emulation)
{
    if (!hardware && !emulation)
        return kErrInvalidParams;
    if (hardware) {
        *hardware = HardwareCaps();
        hardware->caps = config.hardware3D ? kHwCaps3D : 0;
        hardware->caps2 = config.gamma ? kHwCaps2PrimaryGamma : 0;
        hardware->surfaceCaps.caps = kCapsBackBuffer | kCapsComplex | kCapsFlip | kCapsPrimarySurface |
                                     kCapsTexture | kCaps3DDevice | kCapsVideoMemory | kCapsZBuffer |
                                     (config.mipmaps ? kCapsMipMap : 0u);
        // A fixed 16 MB (16777216 bytes); surfaces that already exist do not lower it.
        hardware->videoMemoryTotal = 16u << 20;
    }
    if (emulation)
        *emulation = HardwareCaps();
    return kOk;
}

// Reports the configured modes that match the filter. The filter's width and height count only
// when their flags are set, and a null filter lets all modes through.
Result DirectDrawImpl::EnumDisplayModes(uint32_t, const SurfaceDesc* filter, void* user, ModeCallback callback)
{
    if (!callback)
        return kErrInvalidParams;
    // A configured failure is returned before the callback has been called at all.
    if (Failed(config.modeEnumResult))
        return config.modeEnumResult;
    const std::vector<ModeConfig> modes = config.modes;
    for (const ModeConfig& m : modes) {
        if (filter && (filter->flags & kDescWidth) && filter->width != m.width)
            continue;
        if (filter && (filter->flags & kDescHeight) && filter->height != m.height)
            continue;
        SurfaceDesc d;
        d.flags = kDescWidth | kDescHeight | kDescPitch | kDescPixelFormat | kDescRefreshRate;
        d.width = m.width;
        d.height = m.height;
        d.pitch = AlignedPitch(m.width, m.bits);
        // The same rate is reported for each mode; the configuration's own entries play no part in
        // it.
        d.refreshRate = 60;
        d.pixelFormat = DisplayFormat(m.bits);
        if (!callback(&d, user))
            break;
    }
    return kOk;
}

Result DirectDrawImpl::GetDeviceIdentifier(DeviceIdentifier* out, uint32_t)
{
    if (!out)
        return kErrInvalidParams;
    std::memset(out, 0, sizeof *out);
    // Text longer than the field is cut short but still terminated, and the memset above leaves
    // the rest of the field zero.
    std::snprintf(out->driver, sizeof out->driver, "%s", config.driver.c_str());
    std::snprintf(out->description, sizeof out->description, "%s", config.description.c_str());
    out->identifier = config.guid;
    return kOk;
}

// Exclusive mode needs both a window and the full-screen flag. The window is kept as a plain
// pointer, so it has to outlive its use here.
Result DirectDrawImpl::SetCooperativeLevel(pl::Window* w, uint32_t flags)
{
    if (System::Get().TakeFault(Fault::CooperativeLevel))
        return kErrGeneric;
    if (flags & kCoopExclusive) {
        if (!w || !(flags & kCoopFullscreen))
            return kErrInvalidParams;
        // LeaveExclusive works on the stored window, so it must run before that is replaced.
        // Asking again for the same window keeps the display mode that is set.
        if (exclusive && window != w)
            LeaveExclusive();
        window = w;
        exclusive = true;
        return kOk;
    }
    if (!(flags & kCoopNormal))
        return kErrInvalidParams;
    // Runs even if exclusive mode was never entered; with no mode set and no gamma changed, it
    // just finishes the drawing. The new window may be null.
    LeaveExclusive();
    window = w;
    return kOk;
}

void DirectDrawImpl::LeaveExclusive()
{
    // The window may go to another owner or away: the frame it was handed
    // is shown while its pixels are sure to be there.
    FinishDrawing();
    RestoreDisplayMode();
    // Gamma is reset only if ApplyGamma changed it, so a window that was never touched keeps its
    // own.
    if (window && gammaChanged)
        window->SetGamma(1.0f);
    gammaChanged = false;
    exclusive = false;
}

// Needs exclusive mode with a window, and takes only a size and depth found in the configured
// list.
Result DirectDrawImpl::SetDisplayMode(uint32_t w, uint32_t h, uint32_t bits, uint32_t, uint32_t)
{
    if (!exclusive || !window)
        return kErrNoExclusiveMode;
    if (System::Get().TakeFault(Fault::DisplayMode))
        return kErrGeneric;
    const bool listed = std::any_of(config.modes.begin(), config.modes.end(), [&](const ModeConfig& m) {
        return m.width == w && m.height == h && m.bits == bits;
    });
    // The rasterizer draws 16- and 32-bit colour only.
    if (!listed || (bits != 16 && bits != 32))
        return kErrInvalidMode;
    // The window's own size is saved only on the first change. Going from 800x600 to 640x480 and
    // then 1024x768 still restores 800x600.
    if (!modeSet) {
        savedWidth = window->GetWidth();
        savedHeight = window->GetHeight();
        savedFullscreen = window->IsFullscreen();
    }
    // The mode is the window's client size. Whether it fills the display
    // is the window's own choice (the program's --fullscreen), not the
    // exclusive mode's: a windowed game stays in its window.
    window->SetSize(int(w), int(h));
    modeSet = true;
    // CreatePrimary takes the size and format of the primary surface from these for as long as
    // modeSet holds.
    modeWidth = w;
    modeHeight = h;
    modeBits = bits;
    // A mode change loses what is on the card.
    for (SurfaceImpl* s : surfaces)
        if (s->kind != SurfaceImpl::Kind::Texture)
            s->lost = true;
    return kOk;
}

// Does nothing unless a mode is set, so it can be called repeatedly. Clearing modeSet makes the
// next SetDisplayMode save the window's size afresh.
Result DirectDrawImpl::RestoreDisplayMode()
{
    if (!modeSet)
        return kOk;
    if (window) {
        window->SetFullscreen(savedFullscreen);
        window->SetSize(savedWidth, savedHeight);
    }
    modeSet = false;
    return kOk;
}

// Sends the request on by the kind of surface. The order decides when several bits are set:
// primary comes before depth buffer, and depth buffer before texture. The result is nulled first,
// so a failure in any of the three leaves null behind.
Result DirectDrawImpl::CreateSurface(const SurfaceDesc* desc, Surface** out)
{
    if (!desc || !out || !(desc->flags & kDescCaps))
        return kErrInvalidParams;
    *out = nullptr;
    if (desc->caps.caps & kCapsPrimarySurface)
        return CreatePrimary(*desc, out);
    if (desc->caps.caps & kCapsZBuffer)
        return CreateZBuffer(*desc, out);
    if (desc->caps.caps & kCapsTexture)
        return CreateTexture(*desc, out);
    return kErrUnsupported;
}

// Makes the one primary surface and, for a flipping chain, its single back buffer.
Result DirectDrawImpl::CreatePrimary(const SurfaceDesc& desc, Surface** out)
{
    if (primary)
        return kErrPrimaryExists;
    const bool flipping = (desc.caps.caps & kCapsFlip) != 0;
    if (flipping) {
        // A flipping primary needs exclusive mode, the complex bit and a stated number of back
        // buffers; lacking any of them gives the same error.
        if (!exclusive || !(desc.caps.caps & kCapsComplex) || !(desc.flags & kDescBackBufferCount))
            return kErrNoExclusiveMode;
        if (desc.backBufferCount != 1)
            return kErrUnsupported;
    }
    if (System::Get().TakeFault(Fault::CreatePrimary))
        return kErrOutOfMemory;
    uint32_t w = modeWidth, h = modeHeight, bits = modeBits;
    // With no display mode set, the surface takes the window's present size and 32-bit colour. A
    // window with no area is refused.
    if (!modeSet) {
        if (!window || window->GetWidth() <= 0 || window->GetHeight() <= 0)
            return kErrInvalidParams;
        w = uint32_t(window->GetWidth());
        h = uint32_t(window->GetHeight());
        bits = 32;
    }
    SurfaceCaps caps = desc.caps;
    caps.caps |= kCapsVideoMemory;
    auto* front = new SurfaceImpl(this, SurfaceImpl::Kind::Primary, w, h, DisplayFormat(bits), caps);
    if (flipping) {
        SurfaceCaps backCaps;
        // The back buffer inherits the other bits, so a chain asked for with kCaps3DDevice has a
        // back buffer that CreateDevice accepts as a target.
        backCaps.caps = (caps.caps & ~kCapsPrimarySurface) | kCapsBackBuffer;
        front->next = new SurfaceImpl(this, SurfaceImpl::Kind::BackBuffer, w, h, DisplayFormat(bits), backCaps);
    }
    primary = front;
    *out = front;
    return kOk;
}

Result DirectDrawImpl::CreateZBuffer(const SurfaceDesc& desc, Surface** out)
{
    if (!(desc.flags & kDescWidth) || !(desc.flags & kDescHeight) || !(desc.flags & kDescPixelFormat) ||
        desc.width == 0 || desc.height == 0 || desc.width > 4096 || desc.height > 4096)
        return kErrInvalidParams;
    const PixelFormat& f = desc.pixelFormat;
    // The depth must be one of the configured ones, which EnumZBufferFormats also reports.
    // Whatever bit count is chosen, the device draws with 16-bit depth values.
    if (!(f.flags & kPfZBuffer) ||
        std::find(config.zDepths.begin(), config.zDepths.end(), f.bitCount) == config.zDepths.end())
        return kErrInvalidPixelFormat;
    if (System::Get().TakeFault(Fault::CreateZBuffer))
        return kErrOutOfMemory;
    SurfaceCaps caps = desc.caps;
    caps.caps |= kCapsVideoMemory;
    *out = new SurfaceImpl(this, SurfaceImpl::Kind::ZBuffer, desc.width, desc.height, f, caps);
    return kOk;
}

Result DirectDrawImpl::CreateTexture(const SurfaceDesc& desc, Surface** out)
{
    if (!(desc.flags & kDescWidth) || !(desc.flags & kDescHeight) || !(desc.flags & kDescPixelFormat))
        return kErrInvalidParams;
    // The hardware takes power-of-two sides only.
    if (!PowerOfTwo(desc.width) || !PowerOfTwo(desc.height) || desc.width > kMaxTextureSide ||
        desc.height > kMaxTextureSide)
        return kErrInvalidParams;
    const PixelFormat& f = desc.pixelFormat;
    // Only formats that DeviceImpl::EnumTextureFormats offers are accepted.
    const bool listed = std::any_of(config.textureFormats.begin(), config.textureFormats.end(),
                                    [&](const PixelFormat& t) { return SameFormat(t, f); });
    if (!listed)
        return kErrInvalidPixelFormat;
    // Palette textures cannot be sampled without palette objects.
    if (f.flags & (kPfPalette1 | kPfPalette2 | kPfPalette4 | kPfPalette8 | kPfPaletteTo8 | kPfFourCC) ||
        !(f.flags & kPfRgb) || (f.bitCount != 8 && f.bitCount != 16 && f.bitCount != 24 && f.bitCount != 32))
        return kErrUnsupported;
    uint32_t levels = 1;
    if (desc.caps.caps & kCapsMipMap) {
        if (!config.mipmaps || !(desc.caps.caps & kCapsComplex))
            return kErrInvalidParams;
        // Without a stated count the chain runs down to 1x1, nine levels for 256x64. A stated
        // count may be lower, but not zero or higher.
        levels = (desc.flags & kDescMipMapCount) ? desc.mipMapCount : MaxLevels(desc.width, desc.height);
        if (levels == 0 || levels > MaxLevels(desc.width, desc.height))
            return kErrInvalidParams;
    }
    if (System::Get().TakeFault(Fault::CreateTexture))
        return kErrOutOfMemory;
    SurfaceCaps caps = desc.caps;
    // The levels form a list linked through next, largest first, and the caller receives the
    // first. From 8x2, the second level is 4x1 and the third 2x1.
    auto* first = new SurfaceImpl(this, SurfaceImpl::Kind::Texture, desc.width, desc.height, f, caps);
    SurfaceImpl* last = first;
    uint32_t w = desc.width, h = desc.height;
    for (uint32_t n = 1; n < levels; ++n) {
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        last->next = new SurfaceImpl(this, SurfaceImpl::Kind::Texture, w, h, f, caps);
        last = last->next;
    }
    *out = first;
    return kOk;
}

// Only clears the lost marks, which lets DrawPrimitive and Clear work again; no pixels are
// restored, so the caller has to draw them anew.
Result DirectDrawImpl::RestoreAllSurfaces()
{
    for (SurfaceImpl* s : surfaces)
        s->lost = false;
    return kOk;
}

Result DirectDrawImpl::WaitForVerticalBlank(uint32_t flags)
{
    // Waiting for the start of the blank is the one kind supported; other requests fail without
    // waiting.
    if (!(flags & kWaitVbBlockBegin))
        return kErrInvalidParams;
    System::Get().Trace(TraceCall::VerticalBlank, flags);
    if (window)
        window->WaitForRefresh();
    else
        SleepToVerticalBlank();
    return kOk;
}

// Each call makes a new object, which keeps this one alive through its own reference.
Result DirectDrawImpl::QueryDirect3D(Direct3D** out)
{
    if (!out)
        return kErrInvalidParams;
    *out = new Direct3DImpl(this);
    return kOk;
}

// Shown once its drawing is done: the next frame is recorded meanwhile. A
// window shows the frame when the next one comes, after that one's flip
// has handed it over; by then this frame is drawn (the flip waited for
// it), and waiting again would wait for the next frame too, so that the
// game could not record a frame while one is drawn.
void DirectDrawImpl::Present(const SurfaceImpl& front)
{
    // The window gets a pointer to the pixels, not a finished frame, so the surface must keep its
    // buffer until the frame is shown. Without exclusive mode nothing is handed over.
    if (window && exclusive)
        window->PresentWhenDrawn(front.argb.data(), int(front.width), int(front.height), int(front.width),
                                 [this, handed = submits] {
                                     // The count was copied at the hand-over. If it was 5 then and
                                     // is 5 now, nothing has been submitted since and the wait is
                                     // needed; at 6 it is skipped.
                                     if (submits == handed)
                                         WaitDrawn();
                                 });
}

// The devices finish first, so the pending frame is complete when the window shows it.
void DirectDrawImpl::FinishDrawing()
{
    for (DeviceImpl* d : devices)
        d->Finish();
    if (window)
        window->ShowPending();
}

// The count goes up even when there are no devices, because Present uses it to tell whether a
// later submission has happened.
void DirectDrawImpl::SubmitDrawing()
{
    for (DeviceImpl* d : devices)
        d->Submit();
    ++submits;
}

void DirectDrawImpl::WaitDrawn()
{
    for (DeviceImpl* d : devices)
        d->WaitDrawn();
}

void DirectDrawImpl::DepthWritten(const SurfaceImpl* zbuffer)
{
    for (DeviceImpl* d : devices)
        d->DepthWritten(zbuffer);
}

// Ignored outside exclusive mode. The mark it sets is what makes LeaveExclusive put the gamma
// back.
void DirectDrawImpl::ApplyGamma(const GammaRamp& ramp)
{
    if (!window || !exclusive)
        return;
    window->SetGammaRamp(ramp.red, ramp.green, ramp.blue);
    gammaChanged = true;
}

Direct3DImpl::Direct3DImpl(DirectDrawImpl* d) : dd(d) { dd->AddRef(); }

Direct3DImpl::~Direct3DImpl() { dd->Release(); }

Result Direct3DImpl::EnumZBufferFormats(const Guid& deviceType, ZFormatCallback callback, void* user)
{
    if (!callback)
        return kErrInvalidParams;
    // Only the hardware device type is known; any other is refused before the callback runs.
    if (std::memcmp(deviceType.bytes, kHalDevice.bytes, 16) != 0)
        return kErrNotFound;
    const std::vector<uint32_t> depths = dd->config.zDepths;
    for (uint32_t bits : depths) {
        PixelFormat f;
        f.flags = kPfZBuffer;
        f.bitCount = bits;
        // DirectDraw keeps the depth mask in the same place as the green mask. A shift by 32 would
        // be undefined, hence the separate case; 16 bits give 0xffff.
        f.greenMask = bits >= 32 ? 0xffffffffu : (1u << bits) - 1;
        if (!callback(&f, user))
            break;
    }
    // The configured result is returned after the formats have been listed, so a failure here can
    // follow successful callbacks.
    return dd->config.zEnumResult;
}

// Creates a device that draws into a back buffer or primary surface of this same DirectDraw
// object, made with kCaps3DDevice. The device takes its own references on both, so they outlive
// the caller's.
Result Direct3DImpl::CreateDevice(const Guid& deviceType, Surface* target, Device** out)
{
    if (!out || !target)
        return kErrInvalidParams;
    *out = nullptr;
    // A configuration without 3D hardware answers as if the device type did not exist.
    if (std::memcmp(deviceType.bytes, kHalDevice.bytes, 16) != 0 || !dd->config.hardware3D)
        return kErrNotFound;
    auto* t = static_cast<SurfaceImpl*>(target);
    if (t->dd != dd || !(t->caps.caps & kCaps3DDevice) ||
        (t->kind != SurfaceImpl::Kind::BackBuffer && t->kind != SurfaceImpl::Kind::Primary))
        return kErrInvalidParams;
    if (System::Get().TakeFault(Fault::CreateDevice))
        return kErrGeneric;
    *out = new DeviceImpl(dd, t);
    return kOk;
}

} // namespace pl::d3d
