// The splash: a full-screen picture shown until it is taken away.
#include "voengine/core/root/NfProgress.h"

#include "ek/render/device/GtLayoutScreen.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/render/NfRenderHeap.h"

#include <cstdio>

namespace {

constexpr int kTiles = 12;

class SplashObject : public NfRenderObject {
public:
    void Render(GtScreen* target) override;

private:
    // The picture fills the 640 x 480 frame, drawn scaled and centred on a
    // screen of any mode.
    GtLayoutScreen m_frame{nfprogress::kFrameWidth, nfprogress::kFrameHeight};
};

// The state of the one splash. A non-null object means the splash is up; the tiles are owned here
// and read by the object's Render.
struct Splash {
    NfMain* main = nullptr;
    GtTextureGroup* group = nullptr;
    GtTextureReference* tiles[kTiles] = {};
    SplashObject* object = nullptr;
};

Splash g_splash;

void SplashObject::Render(GtScreen* target)
{
    GtScreen* screen = m_frame.Aim(target);
    if (!screen)
        return;
    // The grid is the loading screen's, so a splash picture has to be cut into the same 3 by 4
    // tiles. Tiles without a texture are left out.
    for (int k = 1; k <= kTiles; ++k)
        if (GtTexture* t = GtTextureReference::GetTexture(g_splash.tiles[k - 1]))
            screen->Blit(t, float(nfprogress::TileX(k)), float(nfprogress::TileY(k)));
}

} // namespace

void SplashInit(NfMain* main, const char* name)
{
    if (g_splash.object || !main)
        return;
    g_splash.main = main;
    if (!g_splash.group) {
        g_splash.group = new GtTextureGroup(main->GetTextureBank());
        g_splash.group->AddSearchPath("graphics\\frontend\\featuresscreen");
    }
    // Without a name no tile is loaded, yet the object is still made and linked: IsSplashShown
    // then says true and nothing is drawn.
    if (name)
        for (int k = 1; k <= kTiles; ++k) {
            char tile[256];
            std::snprintf(tile, sizeof tile, "%s_%d", name, k);
            g_splash.tiles[k - 1] = g_splash.group->AddTexture(tile, false, false);
        }
    // Made last, when its tiles are in place; from here on the render heap draws it until it is
    // deleted.
    g_splash.object = new SplashObject;
    main->GetRenderHeap()->Link(g_splash.object, RENDER_LAYER_2);
}

void SplashExit()
{
    // Makes a second call harmless, and a call without a splash too.
    if (!g_splash.object)
        return;
    // Deleting the object takes it off the render list.
    delete g_splash.object;
    g_splash.object = nullptr;
    // The object that reads the tiles is gone by now, and the references go before the group that
    // made them.
    for (GtTextureReference*& t : g_splash.tiles) {
        delete t;
        t = nullptr;
    }
    g_splash.main = nullptr;
    delete g_splash.group;
    g_splash.group = nullptr;
}

bool IsSplashShown() { return g_splash.object != nullptr; }

// The root is not needed, as there is a single splash whichever root it was made for.
void nfprogress::ReleaseSplash(NfMain*)
{
    SplashExit();
    delete g_splash.group;
    g_splash.group = nullptr;
}
