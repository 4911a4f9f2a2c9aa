// The loading picture: six tiles on a 640 x 480 grid, scaled to the screen.
#include "voengine/mission/NfMission.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/render/NfRenderHeap.h"

#include <cstdio>

namespace {
struct Cell {
    float x, y;
};
// Top left corners in grid units, 256 apart; the last column has 128 units left to the grid's edge
// and the lower row 224.
const Cell kTiles[6] = {{0, 0}, {256, 0}, {512, 0}, {0, 256}, {256, 256}, {512, 256}};
} // namespace

void NfMission::EnableLoader()
{
    if (!m_textures)
        return;
    // Tiles already held are kept, so a repeated call loads only the empty slots, "load1" to
    // "load6".
    for (int i = 0; i < 6; ++i)
        if (!m_loadTiles[i]) {
            char name[16];
            std::snprintf(name, sizeof name, "load%d", i + 1);
            m_loadTiles[i] = m_textures->AddTexture(name, false, false);
        }
    if (NfRenderHeap* heap = m_main ? m_main->GetRenderHeap() : nullptr)
        heap->Link(this, RENDER_LAYER_0);
}

void NfMission::DisableLoader()
{
    // Unlinked before the tiles are deleted, so the heap no longer holds this mission for drawing
    // while they go.
    if (NfRenderHeap* heap = GetRenderHeap())
        heap->Unlink(this);
    for (GtTextureReference*& tile : m_loadTiles) {
        delete tile;
        // Cleared so that a later EnableLoader loads the tile again and a second call here deletes
        // nothing.
        tile = nullptr;
    }
}

void NfMission::Render(GtScreen* screen)
{
    if (!screen)
        return;
    // The factors are 1/640 and 1/480. At 1280 x 960 both are 2, so the tile at (256, 256) lands
    // at (512, 512) and doubles in size.
    const float sx = float(screen->width) * 0.0015625f;
    const float sy = float(screen->height) * 0.0020833334f;
    for (int i = 0; i < 6; ++i)
        if (GtTexture* t = GtTextureReference::GetTexture(m_loadTiles[i]))
            screen->BlitStretch(t, kTiles[i].x * sx, kTiles[i].y * sy, float(t->GetOriginalWidth()) * sx,
                                float(t->GetOriginalHeight()) * sy);
}
