/*
 * Draws a picture cut into numbered tiles. Load asks a texture group for each tile and keeps the
 * references; Render then blits those that yield a texture at the places TileX and TileY give.
 */
#include "PictureView.h"

#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/root/VoRoot.h"

#include <cstdio>

namespace vorun {

PictureView::~PictureView()
{
    // The references go before the group that handed them out.
    for (GtTextureReference*& t : m_tiles) {
        delete t;
        t = nullptr;
    }
    delete m_group;
}

bool PictureView::Load(GtTextureBank* bank, const char* folder, const char* name)
{
    m_group = new GtTextureGroup(bank);
    m_group->AddSearchPath("%s", folder);
    bool any = false;
    for (int k = 1; k <= kTiles; ++k) {
        char tile[256];
        std::snprintf(tile, sizeof tile, "%s_%d", name, k);
        m_tiles[k - 1] = m_group->AddTexture(tile, false, false);
        // One tile found is enough for success; tile k sits at index k - 1.
        any = any || m_tiles[k - 1];
    }
    return any;
}

void PictureView::Render(GtScreen* screen)
{
    if (!screen)
        return;
    for (int k = 1; k <= kTiles; ++k)
        if (GtTexture* t = GtTextureReference::GetTexture(m_tiles[k - 1]))
            screen->Blit(t, float(nfprogress::TileX(k)), float(nfprogress::TileY(k)));
}

} // namespace vorun
