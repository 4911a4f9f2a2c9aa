/*
 * Throws out debris pieces that each trail smoke. The type supplies two piece blueprints and the
 * smoke texture; Start fills one particle cluster with pieces, and every FxDebrisParticle may own
 * a second, looping cluster for its trail. A refresh runs down that chain: the instance refreshes
 * its cluster, and a piece's Refresh moves the piece, then its smoke, then its model.
 */
#include "types/vofx/FxDebrisBurst.h"

#include "types/vofx/FxLimits.h"
#include "types/vofx/FxParts.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkRoom.h"
#include "voengine/core/root/VoRoot.h"

FxDebrisBurstType::FxDebrisBurstType(NfDatabase* database, void* module, const char* path)
    : FxType(database, "FxDebrisBurst", module, path)
{
}

FxDebrisBurstType::~FxDebrisBurstType() { FxDebrisBurstType::Free(); }

NfTypeInstance* FxDebrisBurstType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!Load()) {
        Free();
        return nullptr;
    }
    return new FxDebrisBurst(heap, main, this);
}

GtTexture* FxDebrisBurstType::GetSmoke() const { return GtTextureReference::GetTexture(m_smoke); }

bool FxDebrisBurstType::Load()
{
    if (m_ownLoaded)
        return true;
    if (!FxType::Load())
        return false;
    EkLoadedScene* scene = Scene("Graphics\\Effects\\Objects\\Debris\\debris.ekf");
    if (scene) {
        m_piece1 = scene->GetBlueprintByName("debris_1");
        m_piece2 = scene->GetBlueprintByName("debris_2");
        delete scene;
    }
    // A scene that failed to load leaves both pointers null, so this one test covers a missing
    // file and a missing blueprint.
    if (!m_piece1 || !m_piece2) {
        GetMain()->Write("FxDebrisBurst: Missing required debris scene\n");
        return false;
    }
    m_smoke = Texture("vo_smoke_white");
    if (!m_smoke) {
        GetMain()->Write("FxDebrisBurst: Missing required smoke texture\n");
        return false;
    }
    m_ownLoaded = true;
    return true;
}

void FxDebrisBurstType::Free()
{
    m_piece1 = m_piece2 = nullptr;
    m_smoke = nullptr;
    m_ownLoaded = false;
    FxType::Free();
}

FxDebrisParticle::FxDebrisParticle(NfParticleCluster* cluster, EkBlueprint* blueprint, GtTexture* smoke, float scale,
                                   float effectsDetail)
    : VoScaledObjectParticle(cluster, blueprint, scale)
{
    EkRoom* room = cluster->GetPosition().room;
    // Without a texture or a room the piece still flies, only with no trail; Refresh therefore
    // tests m_smoke.
    if (!smoke || !room)
        return;
    m_smoke.reset(new NfParticleCluster(cluster->GetNfMain()));
    m_burst.SetData(0.2f, 0.09f, 0.8f, 0.1f, 0.5f, 0.1f, 0.1f);
    // The cluster is given the address of a member, so m_burst must live as long as the cluster
    // uses it.
    m_smoke->SetGenerator(&m_burst);
    m_smoke->CreateTemplate(room->GetWorld(), smoke, GT_ALPHA_BLEND);
    m_smoke->CreateParticles(uint32_t(fxlimits::Count(effectsDetail * 14.0f, fxlimits::kMaxDebrisSmoke)));
    m_smoke->SetPosition(cluster->GetPosition());
    m_smoke->InitSprites(0x3F7F7F7Fu, scale * 0.1f, false);
    m_smoke->looping = true;
    m_smoke->recycle = true;
    m_smoke->Trigger(0.2f);
}

// Ends the smoke cluster while its generator m_burst still exists, whatever the order in which the
// members are declared.
FxDebrisParticle::~FxDebrisParticle() { m_smoke.reset(); }

bool FxDebrisParticle::Refresh(int64_t elapsed)
{
    // Aged and moved here, once: the scaled-object refresh would age and
    // move the piece a second time, so only its model placing is taken.
    if (!NfParticle::Refresh(elapsed))
        return false;
    if (m_smoke && m_smoke->IsTriggered()) {
        // The trail thins as the piece dies. Each smoke particle draws its
        // sprite from its own size when it refreshes, so the size is set
        // there: a size put straight on the sprite would be drawn over.
        const float left = life > 0.0f ? (life - age) / life : 0.0f;
        // A piece of scale 1 at age 0.5 of a life of 2 has 0.75 left, which gives a smoke size of
        // 0.06.
        const float size = left * m_scale * 0.08f;
        // The smoke source is moved to the piece first, so that this refresh already works from
        // the new place.
        m_smoke->SetPosition(position);
        m_smoke->Refresh(elapsed, size);
    }
    PlaceModel(elapsed);
    return true;
}

FxDebrisBurst::FxDebrisBurst(NfUIDHeap* heap, NfMain* main, FxDebrisBurstType* type)
    : FxInstance(heap, main, type), m_type(type)
{
    m_lifetime = 1.0f;
    m_radius = 1.0f;
    m_complexity = 10.0f * EffectsDetail();
}

// The cluster goes before m_burst, the generator it was given in Start.
FxDebrisBurst::~FxDebrisBurst() { m_cluster.reset(); }

void FxDebrisBurst::Start()
{
    ComputeDetail();
    const float r = m_radius, L = m_lifetime;
    m_burst.SetData(L, L * 0.05f, 3.0f, 2.0f, (r + 1.0f) * 2.0f, r * 0.1f, 1.0f);
    m_burst.acceleration = EkCoord3d(0.0f, -1.964f, 0.0f);
    m_cluster.reset(new NfParticleCluster(m_main));
    m_cluster->SetGenerator(&m_burst);
    m_cluster->SetPosition(m_position);
    const float D = EffectsDetail();
    // Detail counts twice when the default complexity is still in place: at detail 0.5 the
    // constructor makes 5 of the 10, and 2.5 is passed here.
    m_pieces = fxlimits::Count(D * m_complexity, fxlimits::kMaxDebrisPieces);
    for (int i = 0; i < m_pieces; ++i) {
        const int which = fxparts::Rand() % 2;
        // Scales lie between 0.5 and 0.5 + r, so even a radius of zero gives visible pieces.
        const float scale = fxparts::Rand01() * r + 0.5f;
        // The pointer is not kept: the piece is tied to the cluster through its constructor, and
        // nothing in this class deletes it.
        new FxDebrisParticle(m_cluster.get(), m_type->GetPiece(which), m_type->GetSmoke(), scale, D);
    }
    // Triggered only when all the pieces are in the cluster and the generator is set.
    m_cluster->Trigger(0.0f);
}

void FxDebrisBurst::RefreshEffect()
{
    // The cluster does not exist until Start has run.
    if (m_cluster)
        m_cluster->Refresh(m_elapsed);
}
