/*
 * Keeps the tiles in reading order, so that a tile's index alone gives its place in the picture.
 */
#include "app/menus/PictureTiles.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTextureGroup.h"

#include <string>

void PictureTiles::Load(GtTextureGroup* group, const char* prefix, int first)
{
    m_tiles.clear();
    for (int n = first; n < first + kTiles; ++n)
        m_tiles.push_back(group ? group->AddTexture((std::string(prefix) + std::to_string(n)).c_str(), true, false)
                                : nullptr);
}

void PictureTiles::TilePosition(int index, float* x, float* y)
{
    // Rows get lower towards the bottom, hence the table. Index 7 is column 1 of row 2, at (256,
    // 384).
    static const float kRowY[4] = {0, 256, 384, 448};
    *x = float(index % 3) * 256.0f;
    *y = kRowY[(index / 3) % 4];
}

void PictureTiles::Draw(GtScreen* screen) const
{
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        GtTexture* t = GtTextureReference::GetTexture(m_tiles[i]);
        if (!t)
            return;
        float x, y;
        TilePosition(int(i), &x, &y);
        screen->Blit(t, x, y);
    }
}

int PictureTiles::Count() const
{
    // Counts references, while Draw needs the texture behind each one, so fewer tiles may be drawn
    // than are counted here.
    int n = 0;
    for (GtTextureReference* t : m_tiles) {
        if (!t)
            break;
        ++n;
    }
    return n;
}
