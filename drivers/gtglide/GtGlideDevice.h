#pragma once
#include "ek/render/device/GtDevice.h"

class GtGlideScreen;
class GtGlideTexture;

// The render device for 3dfx boards through Glide 2: one card, four 16-bit
// screen modes, eight options, at most four texture formats and one driver
// object per uploaded texture.
class GtGlideDevice : public GtDevice {
public:
    // Applied copies of the options and the board's properties.
    bool fullScreen = true;
    bool mipmapping = true;
    bool highColor = false;
    int textureQuality = 1;
    bool bilinear = true;
    int dithering = 1;          // 0 none, 1 2x2, 2 4x4
    bool waitVBlank = true;
    float gamma = 1.0f;
    bool wireframe = false;
    bool weakBoard = false;     // forces high-colour textures
    int board = -1;
    int capability = 0;         // 0 = none
    int tmuCount = 0;
    GtGlideTexture* textures = nullptr;   // newest first
    GtGlideScreen* screen = nullptr;

    // The device with its options, applied once; check board >= 0 after.
    explicit GtGlideDevice(void* module);
    ~GtGlideDevice() override;

    bool EnumCards(GtCardCallback callback, void* user) override;
    bool Open(const char* card) override;
    bool ApplyOptions() override;
    bool EnumResolutions(GtResolutionCallback callback, void* user, int reserved) override;
    int FindResolution(int width, int height, int bitsPerPixel) override;
    GtScreen* CreateScreen(int modeId, pl::Window* window) override;
    int GetTextureFormats(int* formats, int max) override;
    bool LoadTexture(GtTexture* texture) override;
    void UnloadTexture(GtTexture* texture) override;

    // Chooses the board; true if one was chosen.
    bool DetectHardware();
    // The option of that name (no case), null when there is none.
    GtOption* FindOption(const char* name) const;
    // The size of one of the four screen modes; false for other ids.
    static bool GetModeSize(int modeId, int* width, int* height);

    int GetMaxTextureMipmapLevels() override;
};
