#pragma once
#include <vector>

class GtScreen;
class GtTextureGroup;
class GtTextureReference;

// A 640 x 480 picture as twelve textures, three per row at x = 0, 256, 512
// in rows at y = 0, 256, 384, 448 (256, 128, 64 and 32 pixels high).
class PictureTiles {
public:
    static constexpr int kTiles = 12;

    // Loads "<prefix>1" to "<prefix>12" from the group (null: none).
    void Load(GtTextureGroup* group, const char* prefix);
    // Stops at the first missing tile.
    void Draw(GtScreen* screen) const;
    int Count() const;
    static void TilePosition(int index, float* x, float* y);

private:
    std::vector<GtTextureReference*> m_tiles;
};
