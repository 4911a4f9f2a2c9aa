#pragma once
#include "platform/d3d/D3d.h"

class GtD3DDevice;
class GtTexture;

// The driver's copy of one engine texture: a managed texture surface with
// its mip levels. The object lives from LoadTexture to UnloadTexture (or the
// device's end); the surface only while a screen is open.
class GtD3DTexture {
public:
    static constexpr int kMaxLevels = 8;

    // Links the texture to this object and the object into the device.
    GtD3DTexture(GtD3DDevice* device, GtTexture* texture);
    // Releases the surface, clears the texture's link and unlinks.
    virtual ~GtD3DTexture();
    GtD3DTexture(const GtD3DTexture&) = delete;
    GtD3DTexture& operator=(const GtD3DTexture&) = delete;

    // Creates and fills the surface with at most kMaxLevels levels; true at
    // once when it exists or no screen is open (it is made at the next open).
    bool CreateSurface();
    void ReleaseSurface();

    bool created = false;
    GtD3DTexture* next = nullptr;
    GtD3DTexture* prev = nullptr;
    GtD3DDevice* device;
    GtTexture* texture;
    pl::d3d::Surface* surface = nullptr;
    // Texture coordinates count over the fitted image; the surface holds
    // the loaded one: these scale one to the other, taken with the surface.
    float uScale = 1.0f;
    float vScale = 1.0f;
};
