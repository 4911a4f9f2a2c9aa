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

    // Loads "<prefix><first>" to "<prefix><first + 11>" from the group
    // (null: none).
    void Load(GtTextureGroup* group, const char* prefix, int first = 1);
    // Stops at the first missing tile.
    void Draw(GtScreen* screen) const;
    int Count() const;
    static void TilePosition(int index, float* x, float* y);

private:
    std::vector<GtTextureReference*> m_tiles;
};
