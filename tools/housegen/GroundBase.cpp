/*
 * Paints the textures of the ground base model and builds its mesh from boxes. The two steps meet
 * only through texture names: the concrete and metal names written by WriteGroundBaseTextures are
 * the ones BuildGroundBase asks the texture group for, so a rename must be made in both. The lamp
 * material needs no texture.
 */
#include "GroundBase.h"

#include "SceneKit.h"
#include "Textures.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/mesh/EkMesh.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <cmath>
#include <cstdio>

namespace housegen {

namespace {

GtTexture* Tex(GtTextureGroup* g, const char* name)
{
    // A missing texture is reported but does not stop the build; the null goes on into the
    // material.
    GtTexture* t = GtTextureReference::GetTexture(g->AddTexture(name, false, false));
    if (!t)
        std::fprintf(stderr, "housegen: texture %s is missing\n", name);
    return t;
}

} // namespace

bool WriteGroundBaseTextures(const std::string& dir)
{
    // Cast concrete: the boards' marks in rows and weathering.
    bool ok = WriteTexture(dir, "GuAxisBase_concrete", 64, false, [](int x, int y) {
        // Rows 0, 16, 32 and 48 are darkened; 64 is a multiple of 16, so the spacing holds when
        // the texture repeats.
        const bool board = (y % 16) == 0;
        const float n = 0.8f + 0.2f * Fractal(x, y, 16, 64, 91);
        const float stain = 0.9f + 0.1f * Fractal(x / 2, y * 2, 16, 64, 92);
        const float k = (board ? 0.8f : 1.0f) * n * stain;
        return Pixel{0.5f * k, 0.52f * k, 0.45f * k, 1.0f};
    });
    // The && skips the remaining textures once one has failed.
    ok = ok && WriteTexture(dir, "GuAxisBase_metal", 32, false, [](int x, int y) {
             const float k = 0.55f + 0.2f * Noise(x, y / 4, 8, 32, 93);
             return Pixel{0.3f * k, 0.36f * k, 0.28f * k, 1.0f};
         });
    // A soft square of shade under the bunker.
    ok = ok && WriteTexture(dir, "GuAxisBaseshadow", 64, true, [](int x, int y) {
             const float dx = std::fabs(float(x) - 31.5f) / 32.0f, dy = std::fabs(float(y) - 31.5f) / 32.0f;
             // The larger distance gives square outlines. Alpha stays at 0.55 up to d = 0.75
             // (pixels 8 to 55), then falls to about 0.03 at the border pixels.
             const float d = std::fmax(dx, dy);
             return Pixel{0.0f, 0.0f, 0.0f, d < 1.0f ? 0.55f * std::fmin(1.0f, (1.0f - d) * 4.0f) : 0.0f};
         });
    return ok;
}

void BuildGroundBase(EkWorld* w, GtTextureGroup* g)
{
    EkMaterial* concrete = scenekit::Material(w, "concrete", Tex(g, "GuAxisBase_concrete"), 1, true,
                                              EkColorFlt(0.35f, 0.35f, 0.35f), kSurfaceStone);
    EkMaterial* metal = scenekit::Material(w, "metal", Tex(g, "GuAxisBase_metal"), 1, true,
                                           EkColorFlt(0.35f, 0.35f, 0.35f), kSurfaceMetal);
    EkMaterial* lamp =
        scenekit::Material(w, "lamp", nullptr, 0, false, EkColorFlt(0.8f, 1.0f, 0.3f), kSurfaceGlass);
    scenekit::MeshBuilder b("thirdperson");
    // Boxes take centre and half size, so heights stack: body 0 to 1.4, upper block 1.4 to 1.9,
    // mast 1.9 to 2.5.
    b.Box(EkCoord3d(0, 0.7f, 0), EkCoord3d(1.8f, 0.7f, 1.5f), concrete, false, 1.0f);
    b.Box(EkCoord3d(0, 1.65f, 0.2f), EkCoord3d(1.0f, 0.25f, 0.9f), concrete, false, 1.0f);
    b.Box(EkCoord3d(0, 2.2f, 0.2f), EkCoord3d(0.05f, 0.3f, 0.05f), metal);
    b.Box(EkCoord3d(0, 2.65f, 0.3f), EkCoord3d(0.75f, 0.28f, 0.04f), metal);
    // Bit 0 of i picks the x side and bit 1 the z side, so 0 to 3 reach all four corners; each
    // lamp's underside rests at 1.4, the body's top.
    for (int i = 0; i < 4; ++i)
        b.Box(EkCoord3d((i & 1) ? 1.6f : -1.6f, 1.5f, (i & 2) ? 1.3f : -1.3f), EkCoord3d(0.1f, 0.1f, 0.1f), lamp);
    b.Finish(w);
}

} // namespace housegen
