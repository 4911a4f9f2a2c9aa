#pragma once
#include "ek/render/device/GtTexture.h"

class GtTextureBank;

// A texture whose pixels a movie replaces frame by frame: made on a texture
// bank in the last plain (non-alpha) format its device offers, with sides
// of 32, 64, 128 or 256, the smallest that hold the movie part.
class VideoTexture : public GtTexture {
public:
    VideoTexture(GtTextureBank* bank, int width, int height);
    ~VideoTexture() override;

    // Uploads the new pixels: unloads the texture from the device and
    // loads it again.
    void NotifyUpdate() override;

    int GetPartWidth() const { return m_width; }
    int GetPartHeight() const { return m_height; }

    static int Side(int size);

private:
    int m_width;
    int m_height;
};
