#pragma once
#include "voengine/core/video/Video.h"

class GtScreen;
class GtTextureBank;
class VideoTexture;

// A movie drawn through the render device: cut into tiles of 256 x 256
// textures (a 4 x 4 array, so movies of at most 1024 x 1024; larger ones
// do not open) and drawn stretched to fill the screen, centred.
class FullscreenVideo : public Video {
public:
    static constexpr int kTile = 256;
    static constexpr int kTiles = 4;

    FullscreenVideo(const char* path, GtTextureBank* bank);
    ~FullscreenVideo();

    // Advances the movie time and shows its frame.
    bool Refresh(float seconds);
    // Shows the frame of `seconds`; false when not opened or past the end.
    bool Set(float seconds);
    void Render(GtScreen* screen);
    bool IsFinished() const;
    bool IsOpened() const { return m_opened; }
    // Tile index column x 4 + row; null where the movie has no tile.
    VideoTexture* GetTile(int index) const;

private:
    VideoTexture* m_tiles[kTiles * kTiles] = {};
    bool m_opened = false;
    float m_time = 0.0f;
};
