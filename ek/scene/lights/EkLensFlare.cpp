/*
 * Keeps the shared star and flare materials of a world and the chain of effects that lights add to
 * them. Create looks through the world's list for a matching pair of textures before it makes a
 * flare. An effect built for a light with a flare puts itself at the front of that flare's chain,
 * and DeleteEffects drops the whole chain at once. Effects take their memory from one pool common
 * to all flares.
 */
#include "ek/scene/lights/EkLensFlare.h"

#include "ek/scene/util/EkFreeList.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/util/EkList.h"
#include "ek/scene/mesh/EkMaterial.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "ek/scene/mesh/EkWorldMaterial.h"

namespace {
EkFreeList& EffectPool()
{
    // Built on first use, with its slots sized for an EkLensEffect.
    static EkFreeList pool(sizeof(EkLensEffect));
    return pool;
}
} // namespace

const float EkLensEffect::kSize[kElements] = {77, 9, 5, 15, 7, 5, 2, 3, 10, 19, 5, 8, 5, 25, 50};
// Entry i belongs to the same element as kSize[i]. The places run from about -1.32 to 1.31, and
// negative ones lie on the far side of the centre.
const float EkLensEffect::kPosition[kElements] = {
    -826.0f / 626.0f, -680.0f / 626.0f, -320.0f / 626.0f, -280.0f / 626.0f, -260.0f / 626.0f,
    -128.0f / 626.0f, -10.0f / 626.0f,  166.0f / 626.0f,  252.0f / 626.0f,  276.0f / 626.0f,
    290.0f / 626.0f,  400.0f / 626.0f,  420.0f / 626.0f,  620.0f / 626.0f,  820.0f / 626.0f};

// --- EkLensFlare -------------------------------------------------------------

EkLensFlare::EkLensFlare(EkWorld* w)
    : next(nullptr), prev(nullptr), world(w), flareMaterial(nullptr), starMaterial(nullptr), effects(nullptr)
{
    // Without a world there are no materials: the texture setters then do nothing and the getters
    // return null.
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

EkLensFlare* EkLensFlare::Create(EkWorld* w, GtTexture* star, GtTexture* flare)
{
    if (!w)
        return nullptr;
    // Both textures must match; the same star with another flare texture makes a new entry. The
    // result may be shared, so changing its textures changes them for every light using it.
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
    // Deleting the head takes the rest along through its destructor.
    delete effects;
    effects = nullptr;
}

// --- EkLensEffect ------------------------------------------------------------

EkLensEffect::EkLensEffect()
    : next(nullptr), light(nullptr), x(0.0f), y(0.0f), z(0.0f), sx(0.0f), sy(0.0f), w(0.0f), occlusion(0.0f),
      fade(0.0f), outside(true)
{
}

EkLensEffect::EkLensEffect(EkLight* l) : EkLensEffect()
{
    light = l;
    // With A at the front, a new B gets A as next and becomes the front. Without a flare the
    // effect joins no chain, and DeleteEffects will not reach it.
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

