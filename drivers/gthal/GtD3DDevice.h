#pragma once
#include "ek/render/device/GtDevice.h"
#include "platform/d3d/D3d.h"

class GtD3DCard;
class GtD3DScreen;
class GtD3DTexture;

// The render device for display adapters with Direct3D hardware: the
// adapters DirectDraw lists, each with its screen modes and Z-buffer
// formats, one screen at a time and one driver object per uploaded texture.
class GtD3DDevice : public GtDevice {
public:
    // The device with its adapter list; null (and nothing left allocated)
    // when DirectDraw lists no usable adapter.
    static GtD3DDevice* Create(void* module, pl::Window* window);
    ~GtD3DDevice() override;

    bool EnumCards(GtCardCallback callback, void* user) override;
    bool Open(const char* card) override;
    bool ApplyOptions() override;
    bool EnumResolutions(GtResolutionCallback callback, void* user, int reserved) override;
    int FindResolution(int width, int height, int bitsPerPixel) override;
    GtScreen* CreateScreen(int modeId, pl::Window* window) override;
    bool CanAutoDisable() override;
    int GetTextureFormats(int* formats, int max) override;
    bool LoadTexture(GtTexture* texture) override;
    void UnloadTexture(GtTexture* texture) override;

    // The DirectDraw pixel format of a GT_FMT id; false for ids without one.
    static bool GetPixelFormat(int id, pl::d3d::PixelFormat* format);
    // The GT_FMT id of a DirectDraw pixel format, 0 when none matches.
    static int GetFormatId(const pl::d3d::PixelFormat& format);

    bool IsEnumerated() const { return enumerated; }
    GtD3DCard* GetCards() const { return cards; }
    int GetCardCount() const { return cardCount; }
    GtD3DCard* GetCard() const { return card; }
    GtD3DScreen* GetScreen() const { return screen; }
    GtD3DTexture* GetTextures() const { return textures; }
    int GetTextureCount() const { return textureCount; }
    pl::Window* GetWindow() const { return window; }
    bool GetBilinear() const;

    // The last gamma the screen loaded (loaded false before the first) and
    // the wait for the vertical blank at each flip.
    float gamma = 1.0f;
    bool gammaLoaded = false;
    bool synchronise = false;

private:
    friend class GtD3DCard;
    friend class GtD3DScreen;
    friend class GtD3DTexture;

    GtD3DDevice(void* module, pl::Window* window);
    // Builds the adapter list; false when it stays empty.
    bool Enumerate();

    bool enumerated = false;
    GtD3DCard* cards = nullptr;       // newest first
    int cardCount = 0;
    GtD3DTexture* textures = nullptr; // newest first
    int textureCount = 0;
    GtD3DCard* card = nullptr;        // chosen by Open
    GtD3DScreen* screen = nullptr;    // set and cleared by the screen
    pl::Window* window = nullptr;     // stored only
    GtOption* bilinear = nullptr;
};
