// The screen's life: opening the flip chain, Z buffer and device, closing,
// clears, flips, gamma and capture.
#include "drivers/gthal/GtD3DScreen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "drivers/gthal/GtD3DCard.h"
#include "drivers/gthal/GtD3DDevice.h"
#include "drivers/gthal/GtD3DTexture.h"
#include "ek/render/image/GtImage.h"

using namespace pl::d3d;

namespace {

// Changing the display mode and flipping both need the exclusive full-screen level.
constexpr uint32_t kCooperativeLevel = kCoopFullscreen | kCoopExclusive | kCoopAllowReboot | kCoopFpuSetup;
// Complex and flip together let one CreateSurface call build the front surface with its back
// buffer; the 3D flag lets the device render into the chain.
constexpr uint32_t kPrimaryCaps = kCaps3DDevice | kCapsPrimarySurface | kCapsFlip | kCapsComplex;
constexpr uint32_t kSkippedTextureFormats = kPfPalette1 | kPfPalette2 | kPfPalette4 | kPfPalette8;

// Takes the pointer by reference and nulls it, so releasing twice does nothing the second time and
// Close may run on a half-opened screen.
template <class T> void ReleaseObject(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

// Enumeration callback that keeps the usable texture formats sorted by bit count. It returns true
// even for a format it skips, because false would end the enumeration.
bool TextureFormatFound(const PixelFormat* format, void* user)
{
    if (!format || format->bitCount < 8 || (format->flags & kSkippedTextureFormats))
        return true;
    const int id = GtD3DDevice::GetFormatId(*format);
    if (id == 0)
        return true;
    auto* list = static_cast<std::vector<GtD3DScreen::TextureFormat>*>(user);
    auto at = list->begin();
    // Passing over equal bit counts keeps formats of one depth in the order they were reported:
    // 16, 32, 16 is stored as 16, 16, 32 with the later 16 second.
    while (at != list->end() && at->format.bitCount <= format->bitCount)
        ++at;
    list->insert(at, GtD3DScreen::TextureFormat{*format, id});
    return true;
}

} // namespace

GtD3DScreen::GtD3DScreen(GtD3DDevice* owner) : device(owner) { device->screen = this; }

GtD3DScreen::~GtD3DScreen()
{
    Close();
    // Another screen may have linked itself in since, and its link must stay.
    if (device->screen == this)
        device->screen = nullptr;
}

// Closes whatever was open, even when the arguments are then refused. After a failure further on,
// the objects already created stay in the fields until the next Close, which both Open and the
// destructor call.
bool GtD3DScreen::Open(const GtResolution* m, pl::Window* w, bool bilinear)
{
    Close();
    if (!m || !w || !device->card)
        return false;
    if (!OpenDevice(m, w, bilinear))
        return false;
    open = true;
    // Close released the surfaces of all linked textures, so they are made again for the new
    // device. One failure fails the whole opening.
    for (GtD3DTexture* t = device->textures; t; t = t->next)
        if (!t->surface && !t->CreateSurface()) {
            open = false;
            return false;
        }
    if (Failed(d3dDevice->BeginScene())) {
        open = false;
        return false;
    }
    // Remembered so that EndScene is called only for a scene that really began.
    sceneBegun = true;
    return true;
}

// Builds everything in dependency order: DirectDraw, display mode, flip chain, Z buffer, then the
// device on the back buffer. It returns at the first failure without cleaning up.
bool GtD3DScreen::OpenDevice(const GtResolution* m, pl::Window* w, bool bilinear)
{
    mode = *m;
    window = w;
    if (Failed(CreateDirectDraw(device->card->guid, &dd)) || !dd || Failed(dd->QueryDirect3D(&d3d)) || !d3d)
        return false;

    HardwareCaps hardware;
    if (Failed(dd->GetCaps(&hardware, nullptr)))
        return false;
    mipmaps = (hardware.surfaceCaps.caps & kCapsMipMap) != 0;
    gammaRamp = (hardware.caps2 & kHwCaps2PrimaryGamma) != 0;

    // The exclusive level has to be held before the mode can be changed.
    if (Failed(dd->SetCooperativeLevel(window, kCooperativeLevel)) ||
        Failed(dd->SetDisplayMode(uint32_t(mode.width), uint32_t(mode.height), uint32_t(mode.bitsPerPixel), 0, 0)))
        return false;

    SurfaceDesc desc;
    desc.flags = kDescCaps | kDescBackBufferCount;
    desc.caps.caps = kPrimaryCaps;
    desc.backBufferCount = 1;
    if (Failed(dd->CreateSurface(&desc, &primary)) || !primary)
        return false;
    SurfaceCaps backCaps;
    backCaps.caps = kCapsBackBuffer;
    if (Failed(primary->GetAttachedSurface(&backCaps, &back)) || !back)
        return false;

    // The shallowest Z buffer the card makes; without one the screen goes on.
    for (const PixelFormat& z : device->card->zFormats) {
        SurfaceDesc zdesc;
        zdesc.flags = kDescCaps | kDescWidth | kDescHeight | kDescPixelFormat;
        zdesc.caps.caps = kCapsZBuffer | kCapsVideoMemory;
        zdesc.width = uint32_t(mode.width);
        zdesc.height = uint32_t(mode.height);
        zdesc.pixelFormat = z;
        Surface* surface = nullptr;
        if (Failed(dd->CreateSurface(&zdesc, &surface)) || !surface)
            continue;
        // The Z buffer must hang on the back buffer before the device is created, since the device
        // takes its depth surface from the render target. If attaching fails, the surface is
        // released and the next format is tried.
        if (Failed(back->AddAttachedSurface(surface))) {
            surface->Release();
            continue;
        }
        zbuffer = surface;
        break;
    }

    if (gammaRamp && (Failed(primary->GetGammaControl(&gammaControl)) || !gammaControl))
        return false;

    if (Failed(d3d->CreateDevice(kHalDevice, back, &d3dDevice)) || !d3dDevice ||
        Failed(d3dDevice->GetCaps(&caps)))
        return false;
    depthBias = (caps.triangleRasterCaps & kRasterZBias) != 0;

    textureFormats.clear();
    d3dDevice->EnumTextureFormats(&TextureFormatFound, &textureFormats);

    // These settings stay fixed while the device lives, so most of them have no cache entry.
    // Lighting is off because the vertices arrive transformed and coloured.
    d3dDevice->SetRenderState(RsZEnable, kZbTrue);
    d3dDevice->SetRenderState(RsCullMode, kCullNone);
    d3dDevice->SetRenderState(RsLighting, 0);
    d3dDevice->SetRenderState(RsExtents, 0);
    // Dithering is for modes below 24 bits, such as 16, where colour steps would show.
    d3dDevice->SetRenderState(RsDitherEnable, mode.bitsPerPixel < 24 ? 1u : 0u);
    d3dDevice->SetTextureStageState(0, TssColorArg1, kTaTexture);
    d3dDevice->SetTextureStageState(0, TssColorArg2, kTaCurrent);
    d3dDevice->SetTextureStageState(0, TssAlphaOp, kTopModulate);
    d3dDevice->SetTextureStageState(0, TssAlphaArg1, kTaTexture);
    d3dDevice->SetTextureStageState(0, TssAlphaArg2, kTaCurrent);
    d3dDevice->SetTextureStageState(0, TssMipFilter, kTfpPoint);
    d3dDevice->SetTextureStageState(0, TssTexCoordIndex, 0);
    d3dDevice->SetTexture(0, nullptr);
    primitiveType = PtTriangleList;
    gouraud = true;
    blendMode = GT_ALPHA_NONE;
    // The cache has to start from the device's real values: SetState skips a value equal to the
    // cached one, so a wrong entry would suppress a needed change.
    ReadStates();

    Viewport viewport;
    viewport.width = uint32_t(mode.width);
    viewport.height = uint32_t(mode.height);
    viewport.minZ = 0.0f;
    viewport.maxZ = 1.0f;
    if (Failed(d3dDevice->SetViewport(&viewport)))
        return false;

    buffer.reset(new Vertex[kBufferVertices]());
    count = 0;
    width = mode.width;
    height = mode.height;
    fwidth = float(mode.width);
    fheight = float(mode.height);
    // Comes after ReadStates because it compares with the cached filters. The buffer is empty
    // here, so its flush draws nothing.
    ApplyFilter(bilinear);
    return true;
}

void GtD3DScreen::ReadStates()
{
    cache = StateCache();
    d3dDevice->GetRenderState(RsShadeMode, &cache.shadeMode);
    d3dDevice->GetRenderState(RsZFunc, &cache.zFunc);
    d3dDevice->GetRenderState(RsZWriteEnable, &cache.zWrite);
    d3dDevice->GetRenderState(RsAlphaBlendEnable, &cache.blendEnable);
    d3dDevice->GetRenderState(RsSrcBlend, &cache.srcBlend);
    d3dDevice->GetRenderState(RsDestBlend, &cache.destBlend);
    d3dDevice->GetRenderState(RsZBias, &cache.depthBias);
    d3dDevice->GetTextureStageState(0, TssMinFilter, &cache.minFilter);
    d3dDevice->GetTextureStageState(0, TssMagFilter, &cache.magFilter);
    d3dDevice->GetTextureStageState(0, TssTexCoordIndex, &cache.texCoordIndex);
    for (uint32_t s = 0; s < kMaxStages; ++s)
        d3dDevice->GetTextureStageState(s, TssColorOp, &cache.colorOp[s]);
    cache.texture = nullptr;
}

// Undoes Open in reverse and copes with any part of it missing, so it can be called repeatedly.
void GtD3DScreen::Close()
{
    // Cleared first: FlushPrimitives returns at once on a closed screen, so vertices still
    // buffered are dropped rather than drawn.
    open = false;
    for (GtD3DTexture* t = device->textures; t; t = t->next)
        t->ReleaseSurface();
    for (GtD3DTexture*& p : pending)
        p = nullptr;
    overlay = false;
    engineMaterial = MaterialState();
    cache.texture = nullptr;
    textureFormats.clear();
    buffer.reset();
    count = 0;
    if (d3dDevice && sceneBegun)
        d3dDevice->EndScene();
    sceneBegun = false;
    // The device goes before the surfaces it renders to, and the Z buffer is detached from the
    // back buffer before either is released.
    ReleaseObject(d3dDevice);
    if (zbuffer && back)
        back->DeleteAttachedSurface(0, zbuffer);
    ReleaseObject(zbuffer);
    ReleaseObject(gammaControl);
    ReleaseObject(back);
    ReleaseObject(primary);
    // Needs both the DirectDraw object and the window, which is why these are given up last.
    if (dd) {
        dd->RestoreDisplayMode();
        dd->SetCooperativeLevel(window, kCoopNormal);
    }
    ReleaseObject(d3d);
    ReleaseObject(dd);
    mipmaps = gammaRamp = depthBias = false;
    mode = GtResolution{};
    window = nullptr;
}

// A changed filter first draws the buffered vertices, which were meant for the old one. Does
// nothing without a device.
void GtD3DScreen::ApplyFilter(bool bilinear)
{
    if (!d3dDevice)
        return;
    SetStage(TssMinFilter, cache.minFilter, bilinear ? kTfnLinear : kTfnPoint, Flush::Plain);
    SetStage(TssMagFilter, cache.magFilter, bilinear ? kTfgLinear : kTfgPoint, Flush::Plain);
}

void GtD3DScreen::ScreenClear()
{
    if (!open)
        return;
    // Whatever is buffered would be erased by the clear, so it is discarded undrawn.
    count = 0;
    const uint32_t flags = kClearTarget | (zbuffer ? kClearZBuffer : 0u);
    // Depth is cleared to 0, the far end: Convert stores larger values for nearer vertices and the
    // depth test is greater-or-equal.
    if (d3dDevice->Clear(0, nullptr, flags, 0, 0.0f, 0) == kErrSurfaceLost)
        dd->RestoreAllSurfaces();
}

void GtD3DScreen::ScreenFlip()
{
    if (!open)
        return;
    // The buffer must be drawn while the scene is still open; the flip itself happens between two
    // scenes.
    FlushPrimitives(false);
    d3dDevice->EndScene();
    sceneBegun = false;
    if (device->synchronise)
        dd->WaitForVerticalBlank(kWaitVbBlockBegin);
    // A lost surface gets its memory back here, but not its contents.
    if (primary->Flip(nullptr, kFlipWait) == kErrSurfaceLost)
        dd->RestoreAllSurfaces();
    // When BeginScene fails the flag stays false and Close will not end a scene that never began.
    sceneBegun = !Failed(d3dDevice->BeginScene());
}

float GtD3DScreen::ScreenPeekZ(int, int) { return 1.0f; }
void GtD3DScreen::SetZRange(float, float) {}
// This driver draws no fog.
void GtD3DScreen::SetFog(float) {}
void GtD3DScreen::SetFog(const EkColorFlt*) {}
void GtD3DScreen::SetFog(bool) {}

void GtD3DScreen::SetGamma(float g)
{
    // gammaLoaded lets the first call through even when it asks for the value the field starts
    // with.
    if (!open || !gammaRamp || !gammaControl || (device->gammaLoaded && g == device->gamma))
        return;
    device->gamma = g;
    device->gammaLoaded = true;
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
        // A linear ramp in 16-bit levels: with g = 1 entry 255 gives 65280, with g = 0.5 entry 128
        // gives 16384. With g = 2 entry 128 gives 65536 and is held at 65535; negative results
        // become 0.
        const float v = 256.0f * float(i) * g;
        const uint16_t level = v >= 65535.0f ? 65535 : (v > 0.0f ? uint16_t(v) : 0);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = level;
    }
    gammaControl->SetGammaRamp(0, &ramp);
}

void GtD3DScreen::SetSynch(bool on)
{
    if (open)
        device->synchronise = on;
}

float GtD3DScreen::GetGamma() { return device->gamma; }
bool GtD3DScreen::GetSynch() { return device->synchronise; }

// Clips the rectangle to the screen, then clears it. The negated comparisons also turn away NaN.
void GtD3DScreen::ClearZ(float x, float y, float w, float h)
{
    if (!open || !(x < fwidth) || !(y < fheight))
        return;
    if (x < 0) {
        // The part left of the screen is cut off the width: x = -10 with w = 50 becomes x = 0 with
        // w = 40. The top edge is treated alike.
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (!(w > 0) || !(h > 0))
        return;
    if (x + w > fwidth)
        w = fwidth - x;
    if (y + h > fheight)
        h = fheight - y;
    // Primitives submitted earlier have to reach the surface before the clear, or they would
    // appear on top of the cleared area.
    FlushPrimitives(false);
    // Within the screen now, so the conversions cannot overflow.
    const int32_t left = int32_t(x), top = int32_t(y);
    // Position and size are truncated separately: x = 10.6 with w = 5.6 covers columns 10 up to,
    // but not including, 15.
    const Rect r = {left, top, left + int32_t(w), top + int32_t(h)};
    // Despite the method's name the colour is cleared as well, to opaque black.
    d3dDevice->Clear(1, &r, kClearTarget | (zbuffer ? kClearZBuffer : 0u), 0xFF000000u, 0.0f, 0);
}

// Copies the back buffer into the caller's image, which takes on the buffer's size and format.
// Returns that same image, or null on any failure.
GtImage* GtD3DScreen::Capture(GtImage* image)
{
    if (!open || !image || !back)
        return nullptr;
    SurfaceDesc desc;
    if (Failed(back->GetSurfaceDesc(&desc)))
        return nullptr;
    int id = GtD3DDevice::GetFormatId(desc.pixelFormat);
    // A 32-bit buffer without alpha has no engine format: its colour bytes
    // are kept as RGB888.
    const PixelFormat& f = desc.pixelFormat;
    const bool unusedTop = id == 0 && (f.flags & kPfRgb) && !(f.flags & kPfAlphaPixels) && f.bitCount == 32 &&
                           f.redMask == 0xFF0000 && f.greenMask == 0xFF00 && f.blueMask == 0xFF;
    if (unusedTop)
        id = GT_FMT_RGB888;
    if (id == 0)
        return nullptr;
    SurfaceDesc locked;
    if (Failed(back->Lock(nullptr, &locked, kLockReadOnly | kLockWait | kLockNoSysLock)) || !locked.surface)
        return nullptr;
    const bool made = image->Create(int(locked.width), int(locked.height), GT_FMT(id));
    if (made) {
        const auto* src = static_cast<const uint8_t*>(locked.surface);
        const size_t pitch = size_t(std::max(0, locked.pitch));
        // Bytes of real pixels in a row, for example 1600 for 800 pixels of 16 bits. The pitch may
        // be larger because of padding, so source rows step by the pitch while image rows are
        // packed.
        const size_t surfaceRow = size_t(locked.width) * f.bitCount / 8;
        for (uint32_t y = 0; y < locked.height; ++y) {
            const uint8_t* row = src + y * pitch;
            uint8_t* out = image->GetImagePtr(0) + size_t(y) * size_t(locked.width) * size_t(image->GetPixelSize() / 8);
            if (!unusedTop) {
                // The smaller length keeps the copy inside one source row; a negative pitch was
                // turned into 0 and copies nothing.
                std::memcpy(out, row, std::min(surfaceRow, pitch));
                continue;
            }
            for (uint32_t x = 0; x < locked.width; ++x) {
                uint32_t v;
                std::memcpy(&v, row + 4 * x, 4);
                // Drops the unused top byte, so four source bytes become three in the image.
                GtWritePixelValue(out + 3 * x, 3, v & 0xFFFFFF);
            }
        }
    }
    // Unlocking has to happen even when the image could not be created.
    if (Failed(back->Unlock(nullptr)) || !made)
        return nullptr;
    return image;
}
