/*
 * Draws the star, glow and row of flare squares of bright lights. An EkLensFlare belongs to a
 * world and holds the two materials and a chain of EkLensEffect, each tied to one light.
 * GetWBufferValue sets an effect's occlusion, which RenderLensStar and RenderLensFlare then
 * compare with w, so it has to run before them. Both shrink or dim their output as the light moves
 * away from the middle of the view.
 */
#include "ek/scene/EkLensFlare.h"

#include "ek/collision/PhLine.h"
#include "ek/render/EkCamera.h"
#include "ek/render/EkScreenCorner.h"
#include "ek/scene/EkFreeList.h"
#include "ek/scene/EkLight.h"
#include "ek/scene/EkList.h"
#include "ek/scene/EkMaterial.h"
#include "ek/scene/EkRoom.h"
#include "ek/scene/EkWorld.h"
#include "ek/scene/EkWorldMaterial.h"

#include <cmath>

namespace {
// Built on the first call, so the pool exists however early the first effect is allocated.
EkFreeList& EffectPool()
{
    static EkFreeList pool(sizeof(EkLensEffect));
    return pool;
}

// (z - near) / |(x, y, z - near)|: 1 straight ahead, falling off to the
// sides. A light exactly on the eye's near point counts as straight ahead.
float Centrality(const EkLensEffect& e, float nearDist)
{
    // With x = 3, y = 0 and dz = 4 the length is 5 and the result 0.8.
    const float dz = e.z - nearDist;
    const float len = std::sqrt(e.x * e.x + e.y * e.y + dz * dz);
    return len > 0.0f ? dz / len : 1.0f;
}

// A square centred on (cx, cy) with half side h: corners top left, top
// right, bottom left, bottom right over the texture cell (u0, v0)-(u1, v1),
// drawn as (first, second, third) and (fourth, second, third).
void DrawSquare(EkCamera* camera, float cx, float cy, float h, float w, float z, float u0, float v0, float u1,
                float v1, const EkColorFltA& colour)
{
    EkPolyVertex p[4];
    EkSetScreenCorner(p[0], cx - h, cy - h, w, z, u0, v0, colour);
    EkSetScreenCorner(p[1], cx + h, cy - h, w, z, u1, v0, colour);
    EkSetScreenCorner(p[2], cx - h, cy + h, w, z, u0, v1, colour);
    EkSetScreenCorner(p[3], cx + h, cy + h, w, z, u1, v1, colour);
    EkClipScreenTriangle(camera, p[0], p[1], p[2]);
    EkClipScreenTriangle(camera, p[3], p[1], p[2]);
}
} // namespace

// Half sides of the flare squares in pixels for a window 640 wide; RenderLensFlare scales them to
// the actual width.
const float EkLensEffect::kSize[kElements] = {77, 9, 5, 15, 7, 5, 2, 3, 10, 19, 5, 8, 5, 25, 50};
// Places on the line through the light and the screen centre, as multiples of their distance: -1
// is the light itself, 0 the centre, and positive values lie on the opposite side.
const float EkLensEffect::kPosition[kElements] = {
    -826.0f / 626.0f, -680.0f / 626.0f, -320.0f / 626.0f, -280.0f / 626.0f, -260.0f / 626.0f,
    -128.0f / 626.0f, -10.0f / 626.0f,  166.0f / 626.0f,  252.0f / 626.0f,  276.0f / 626.0f,
    290.0f / 626.0f,  400.0f / 626.0f,  420.0f / 626.0f,  620.0f / 626.0f,  820.0f / 626.0f};

// --- EkLensFlare -------------------------------------------------------------

EkLensFlare::EkLensFlare(EkWorld* w)
    : next(nullptr), prev(nullptr), world(w), flareMaterial(nullptr), starMaterial(nullptr), effects(nullptr)
{
    // Without a world there are no materials either: the texture setters then do nothing and the
    // getters return null.
    if (!w)
        return;
    EkListPushFront(w->lensFlares, this, &EkLensFlare::next, &EkLensFlare::prev);
    starMaterial = EkCreateWorldMaterial(w, "LightStar", GT_ALPHA_ADD, false, nullptr);
    flareMaterial = EkCreateWorldMaterial(w, "LightFlare", GT_ALPHA_ADD, false, nullptr);
}

EkLensFlare::~EkLensFlare()
{
    DeleteEffects();
    if (world)
        EkListRemove(world->lensFlares, this, &EkLensFlare::next, &EkLensFlare::prev);
    world = nullptr;
    delete starMaterial;
    delete flareMaterial;
    starMaterial = flareMaterial = nullptr;
}

void EkLensFlare::SetFlareTexture(GtTexture* t)
{
    if (flareMaterial)
        flareMaterial->texture = t;
}

void EkLensFlare::SetStarTexture(GtTexture* t)
{
    if (starMaterial)
        starMaterial->texture = t;
}

GtTexture* EkLensFlare::GetFlareTexture() const
{
    return flareMaterial ? flareMaterial->texture : nullptr;
}

GtTexture* EkLensFlare::GetStarTexture() const
{
    return starMaterial ? starMaterial->texture : nullptr;
}

// Shares flares: one in the world's list with the same two textures is returned instead of a new
// one, so a caller may get a pointer that others hold as well.
EkLensFlare* EkLensFlare::Create(EkWorld* w, GtTexture* star, GtTexture* flare)
{
    if (!w)
        return nullptr;
    for (EkLensFlare* lf = w->lensFlares; lf; lf = lf->next)
        if (lf->GetFlareTexture() == flare && lf->GetStarTexture() == star)
            return lf;
    EkLensFlare* lf = new EkLensFlare(w);
    lf->SetStarTexture(star);
    lf->SetFlareTexture(flare);
    return lf;
}

void EkLensFlare::DeleteEffects()
{
    // Deleting the head is enough, since an effect's destructor takes care of those after it.
    delete effects;
    effects = nullptr;
}

// --- EkLensEffect ------------------------------------------------------------

EkLensEffect::EkLensEffect()
    : next(nullptr), light(nullptr), x(0.0f), y(0.0f), z(0.0f), sx(0.0f), sy(0.0f), w(0.0f), occlusion(0.0f),
      fade(0.0f), outside(true)
{
}

// Goes to the front of the chain of the light's flare, which deletes it from then on. Without a
// light or a flare it stays unlinked and its creator has to delete it.
EkLensEffect::EkLensEffect(EkLight* l) : EkLensEffect()
{
    light = l;
    if (l && l->lensFlare) {
        next = l->lensFlare->effects;
        l->lensFlare->effects = this;
    }
}

EkLensEffect::~EkLensEffect()
{
    EkDeleteChain(next);
}

void* EkLensEffect::operator new(size_t size)
{
    return EffectPool().Take(size);
}

void EkLensEffect::operator delete(void* node)
{
    EffectPool().Give(node);
}

int EkLensEffect::LiveCount()
{
    return EffectPool().Live();
}

// Sets occlusion to 1 when the light is in another room than the camera or the line between them
// hits something, else to 0. Lights too faint to draw skip the collision test and keep their old
// value, which does no harm as the render methods leave out the same ones.
void EkLensEffect::GetWBufferValue(EkCamera* camera)
{
    if (!light || (light->flareIntensity <= 0.001f && light->starIntensity * fade <= 0.001f))
        return;
    if (camera->room != light->room) {
        occlusion = 1.0f;
        return;
    }
    occlusion = 0.0f;
    camera->GetWorldRelation();
    light->GetWorldRelation();
    PhLine line;
    line.start = camera->world.pos;
    line.end = light->world.pos;
    line.room = camera->room;
    line.testDynamic = true;
    if (line.GetBspCollision())
        occlusion = 1.0f;
}

void EkLensEffect::RenderLensStar(EkCamera* camera)
{
    if (!light || occlusion > w)
        return;
    const float m = light->starIntensity * fade;
    if (!(m > 0.001f))
        return;
    const float size = light->starSize * camera->projScale * w;
    const float c = Centrality(*this, camera->nearDist);
    // The square of c shrinks the glow quickly off centre: at c = 0.8 it has 0.64 of its size
    // straight ahead.
    const float glow = light->glowSize * w * c * c;
    if (glow > 0.0f) {
        const EkColorFltA colour(m * light->color.r, m * light->color.g, m * light->color.b, 1.0f);
        DrawSquare(camera, sx, sy, glow * size, w, z, 0.0f, 0.0f, 1.0f, 1.0f, colour);
    }
    // The glow above is drawn even when outside is set; only the white star depends on it.
    if (!outside)
        DrawSquare(camera, sx, sy, size, w, z, 0.0f, 0.0f, 1.0f, 1.0f, EkColorFltA(m, m, m, 1.0f));
}

void EkLensEffect::RenderLensFlare(EkCamera* camera)
{
    if (!light || occlusion > w || light->flareIntensity <= 0.001f)
        return;
    const float nearD = camera->nearDist, farD = camera->farDist;
    const float c = Centrality(*this, nearD);
    // Falls linearly to 0 at the far distance. With near 1, far 101, z = 51, c = 1 and fade = 1, e
    // is 0.5 and its cube, which sets the brightness, 0.125.
    const float e = c * (farD - z) * fade / (farD - nearD);
    const float g = e * e * e * light->flareIntensity;
    // The cube keeps the sign of e, so a light beyond the far distance ends here.
    if (g < 0.0f)
        return;
    const float cx = camera->centreX, cy = camera->centreY;
    const float dx = sx - cx, dy = sy - cy;
    const float windowWidth = camera->window.x1 - camera->window.x0;
    const EkColorFltA colour(g, g, g, 1.0f);
    for (int i = 0; i < kElements; ++i) {
        const float px = cx - dx * kPosition[i], py = cy - dy * kPosition[i];
        const float half = windowWidth * kSize[i] * 0.0015625f;
        // Picks a cell of the texture's 4 by 4 grid, row by row: element 6 takes column 2, row 1,
        // at (0.5, 0.25).
        const float cu = float(i % 4) * 0.25f, cv = float(i / 4) * 0.25f;
        DrawSquare(camera, px, py, half, w, z, cu, cv, cu + 0.25f, cv + 0.25f, colour);
    }
}
