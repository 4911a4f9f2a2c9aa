// Texture surfaces: created on an open screen, every mip level copied in.
#include "drivers/gthal/GtD3DTexture.h"

#include <algorithm>
#include <cstring>

#include "drivers/gthal/GtD3DDevice.h"
#include "drivers/gthal/GtD3DScreen.h"
#include "ek/render/device/GtTexture.h"

using namespace pl::d3d;

// The object goes in at the head of the device's doubly linked list, where a null prev marks the
// head. No surface is made here; that waits for CreateSurface.
GtD3DTexture::GtD3DTexture(GtD3DDevice* owner, GtTexture* t) : device(owner), texture(t)
{
    texture->driverData = this;
    next = device->textures;
    if (next)
        next->prev = this;
    device->textures = this;
    ++device->textureCount;
}

GtD3DTexture::~GtD3DTexture()
{
    // This comes before ReleaseSurface, so the screen is told while the surface still exists.
    if (device->screen)
        device->screen->ForgetTexture(this);
    ReleaseSurface();
    // The link is cleared only while it points here, so one already moved to another object stays
    // intact.
    if (texture && texture->driverData == this)
        texture->driverData = nullptr;
    if (prev)
        prev->next = next;
    else if (device->textures == this)
        device->textures = next;
    if (next)
        next->prev = prev;
    --device->textureCount;
}

bool GtD3DTexture::CreateSurface()
{
    GtD3DScreen* screen = device->screen;
    // True therefore does not prove that surface is set.
    if (created || !screen || !screen->IsOpen())
        return true;
    ReleaseSurface();   // what a failed attempt left
    DirectDraw* dd = screen->GetDirectDraw();
    // A texture reporting 0 levels gets 1, one reporting 10 gets 8.
    const int levels = std::max(1, std::min(kMaxLevels, texture->GetMipmapLevels()));
    SurfaceDesc desc;
    desc.flags = kDescCaps | kDescWidth | kDescHeight | kDescPixelFormat;
    desc.width = uint32_t(std::max(0, texture->GetWidth(0)));
    desc.height = uint32_t(std::max(0, texture->GetHeight(0)));
    desc.caps.caps = kCapsTexture;
    desc.caps.caps2 = kCaps2TextureManage;
    if (screen->HasMipmaps() && levels > 1) {
        desc.flags |= kDescMipMapCount;
        desc.caps.caps |= kCapsMipMap | kCapsComplex;
        desc.mipMapCount = uint32_t(levels);
    }
    if (!GtD3DDevice::GetPixelFormat(texture->GetFormat(), &desc.pixelFormat))
        return false;
    if (!dd || Failed(dd->CreateSurface(&desc, &surface)) || !surface) {
        surface = nullptr;
        return false;
    }
    const int iw = texture->GetWidth(0), ih = texture->GetHeight(0);
    // A fitted width of 192 in an image loaded at 256 gives 0.75. An empty image keeps 1, which
    // avoids dividing by zero.
    uScale = iw > 0 ? float(texture->fittedWidth) / float(iw) : 1.0f;
    vScale = ih > 0 ? float(texture->fittedHeight) / float(ih) : 1.0f;
    const int bits = texture->GetPixelSize();
    if (bits > 0) {
        Surface* level = surface;
        // The walk holds its own reference on the current level, so each pass can release its
        // level alike while surface keeps the reference from creation.
        level->AddRef();
        for (int n = 0; n < levels && level; ++n) {
            SurfaceDesc locked;
            if (Failed(level->Lock(nullptr, &locked, kLockWriteOnly | kLockNoSysLock)) || !locked.surface) {
                level->Release();
                return false;
            }
            // Only what both the image level and the surface level hold.
            const size_t rowBytes = size_t(std::max(0, texture->GetWidth(n))) * size_t(bits) / 8;
            // Pitch and row length may differ: 64 pixels at 16 bits are 128 bytes, while the
            // surface may step by 256. The source therefore advances by rowBytes and the target by
            // pitch.
            const size_t copy = std::min(rowBytes, size_t(std::max(0, locked.pitch)));
            const uint32_t rows = std::min(uint32_t(std::max(0, texture->GetHeight(n))), locked.height);
            const uint8_t* src = texture->GetImagePtr(n);
            auto* dst = static_cast<uint8_t*>(locked.surface);
            for (uint32_t y = 0; src && y < rows; ++y)
                std::memcpy(dst + size_t(y) * size_t(locked.pitch), src + size_t(y) * rowBytes, copy);
            level->Unlock(nullptr);
            level->MarkOpaque();
            Surface* below = nullptr;
            if (n + 1 < levels) {
                SurfaceCaps caps;
                caps.caps = kCapsTexture | kCapsMipMap;
                // The attached level comes back with a reference added, which the next pass
                // releases. On failure the null pointer ends the loop early without failing the
                // call.
                if (Failed(level->GetAttachedSurface(&caps, &below)))
                    below = nullptr;
            }
            level->Release();
            level = below;
        }
        if (level)
            level->Release();
    }
    SurfaceDesc check;
    if (Failed(surface->GetSurfaceDesc(&check)))
        return false;
    // Set only once every step has passed; until then the next call releases the partial surface
    // and starts over.
    created = true;
    return true;
}

void GtD3DTexture::ReleaseSurface()
{
    created = false;
    if (!surface)
        return;
    surface->SetPalette(nullptr);
    surface->Release();
    surface = nullptr;
}
