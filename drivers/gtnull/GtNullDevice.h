#pragma once
#include "ek/render/device/GtDevice.h"

// A render device with one card whose screens draw nothing and whose
// textures hold no pixels: the framework runs as usual, nothing is shown
// and no time goes into drawing. The console then mirrors itself to the
// program's terminal.
class GtNullDevice : public GtDevice {
public:
    static constexpr const char* kCard = "Null Device";

    explicit GtNullDevice(void* handle);

    bool EnumCards(GtCardCallback callback, void* user) override;
    bool Open(const char* card) override;
    bool EnumResolutions(GtResolutionCallback callback, void* user, int reserved) override;
    int FindResolution(int width, int height, int bitsPerPixel) override;
    GtScreen* CreateScreen(int modeId, pl::Window* window) override;
    int GetTextureFormats(int* formats, int max) override;
    bool LoadTexture(GtTexture* texture) override;
    void UnloadTexture(GtTexture* texture) override;

private:
    bool m_open = false;
};
