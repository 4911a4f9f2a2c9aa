/*
 * Shows a splash as two particle bursts and a projector that paints a widening, fading ripple
 * downwards. The type loads three textures on first use and hands them to its instances. An
 * instance builds its clusters and projector in Start, and RefreshEffect then drives them from the
 * age and elapsed time. The ripple's layers are made anew at each refresh, so ReleaseLayers runs
 * before the next painting and before the projector is deleted.
 */
#include "types/vofx/FxWaterSplash.h"

#include "types/vofx/FxLimits.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/lights/EkProjector.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/mesh/EkTexLayer.h"
#include "ek/scene/mesh/EkTexLayerReference.h"
#include "voengine/core/root/VoRoot.h"

#include <algorithm>

FxWaterSplashType::FxWaterSplashType(NfDatabase* database, void* module, const char* path)
    : FxType(database, "FxWaterSplash", module, path)
{
}

FxWaterSplashType::~FxWaterSplashType() { FxWaterSplashType::Free(); }

NfTypeInstance* FxWaterSplashType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    // A partial load, say two textures out of three, is undone here, so the next request starts
    // again from nothing.
    if (!Load()) {
        Free();
        return nullptr;
    }
    return new FxWaterSplash(heap, main, this);
}

bool FxWaterSplashType::Load()
{
    // Separate from the base's flag: the base can be loaded while a texture is still missing, and
    // a repeated Load must then try the textures again.
    if (m_ownLoaded)
        return true;
    if (!FxType::Load())
        return false;
    m_spray = Texture("vo_smoke_white");
    if (!m_spray)
        return Complain("Unable to load vo_smoke_white texture."), false;
    m_bubble = Texture("vo_bubble");
    if (!m_bubble)
        return Complain("Unable to load vo_bubble texture."), false;
    m_ripple = Texture("water_ripple");
    if (!m_ripple)
        return Complain("Unable to load water_ripple texture."), false;
    m_ownLoaded = true;
    return true;
}

void FxWaterSplashType::Free()
{
    // These come from the base's texture group, so they are cleared before FxType::Free deletes
    // it.
    m_spray = m_bubble = m_ripple = nullptr;
    m_ownLoaded = false;
    FxType::Free();
}

GtTexture* FxWaterSplashType::GetSpray() const { return GtTextureReference::GetTexture(m_spray); }
GtTexture* FxWaterSplashType::GetBubble() const { return GtTextureReference::GetTexture(m_bubble); }
GtTexture* FxWaterSplashType::GetRipple() const { return GtTextureReference::GetTexture(m_ripple); }

FxWaterSplash::FxWaterSplash(NfUIDHeap* heap, NfMain* main, FxWaterSplashType* type)
    : FxInstance(heap, main, type), m_type(type)
{
    m_lifetime = 2.0f;
    m_radius = 1.0f;
    m_complexity = 12.0f;
}

FxWaterSplash::~FxWaterSplash()
{
    ReleaseLayers();
    delete m_ripple;
    m_spray.reset();
    m_bubbles.reset();
}

void FxWaterSplash::ReleaseLayers()
{
    // Each layer is released while the reference list still exists. Clearing the pointer
    // afterwards lets a second call find an empty list.
    for (EkTexLayerReference* r = m_layers; r; r = r->next)
        if (r->layer)
            r->layer->Release();
    delete m_layers;
    m_layers = nullptr;
}

void FxWaterSplash::Start()
{
    // The members are copied only after this call, so whatever it changes in them counts below.
    ComputeDetail();
    const float r = m_radius, L = m_lifetime, c = m_complexity;
    EkRoom* room = m_position.room;
    // Without a room nothing is made, and RefreshEffect copes with the null clusters and ripple.
    if (!room)
        return;
    struct Burst {
        std::unique_ptr<NfParticleCluster>* cluster;
        NfParticleSphereBurst* burst;
        GtTexture* texture;
        float speed, share, size;
        uint32_t colour;
    };
    const Burst bursts[] = {
        {&m_spray, &m_sprayBurst, m_type->GetSpray(), 0.4f, 0.3f, r * 0.8f, 0xAFDFFFEFu},
        {&m_bubbles, &m_bubbleBurst, m_type->GetBubble(), 0.5f, 0.7f, r * 0.05f, 0xFFFFFFFFu},
    };
    for (const Burst& b : bursts) {
        // A missing texture drops just its own burst, and a cluster that already exists is not
        // built again.
        if (!b.texture || *b.cluster)
            continue;
        b.burst->acceleration = EkCoord3d(0.0f, -0.491f, 0.0f);
        // Speed scales with the radius: at radius 2 the spray gets 0.8 with a tenth of it, 0.08,
        // alongside, and the bubbles get 1.0 with 0.1.
        b.burst->SetData(L, L * 0.05f, 1.0f, 0.2f, r * b.speed, r * b.speed * 0.1f, 1.0f);
        b.cluster->reset(new NfParticleCluster(m_main));
        NfParticleCluster* cluster = b.cluster->get();
        cluster->SetGenerator(b.burst);
        cluster->CreateTemplate(m_type->GetWorld(), b.texture, GT_ALPHA_BLEND);
        // A complexity of 12 gives 3.6 for the spray and 8.4 for the bubbles before Count turns
        // them into whole numbers; at least one particle is made either way.
        const int n = std::max(1, fxlimits::Count(c * b.share, fxlimits::kMaxSplashParticles));
        cluster->CreateParticles(uint32_t(n));
        cluster->InitSprites(b.colour, b.size, false);
        cluster->SetPosition(m_position);
        cluster->Trigger(0.0f);
    }
    if (GtTexture* ripple = m_type->GetRipple()) {
        // The prototype is a local; the projector that AddToRoom returns is the one this instance
        // keeps and deletes in its destructor.
        EkProjector prototype;
        prototype.SetPartial();
        prototype.SetColor(1.0f, 1.0f, 1.0f);
        prototype.AddMaterial(EK_MAT(kWater), ripple);
        m_ripple = prototype.AddToRoom(room);
        if (m_ripple) {
            m_ripple->useAngles = true;
            m_ripple->angles.FromDirection(EkCoord3d(0.0f, -1.0f, 0.0f));
            m_ripple->position = EkCoord3d(m_position.x, m_position.y + 0.1f, m_position.z);
            m_ripple->width = m_ripple->height = 0.0f;
            m_ripple->depth = 0.2f;
        }
    }
}

void FxWaterSplash::RefreshEffect()
{
    const float L = m_lifetime, r = m_radius;
    // The share of the lifetime used up. A lifetime of zero counts as finished, which avoids the
    // division.
    const float d = L > 0.0f ? m_age / L : 1.0f;
    const int64_t ms = m_elapsed;
    for (auto* cluster : {&m_spray, &m_bubbles})
        if (*cluster && (*cluster)->IsTriggered())
            (*cluster)->Refresh(ms);
    ReleaseLayers();
    if (!m_ripple)
        return;
    m_ripple->SetRoom(m_position.room);
    // With radius 3 and half the lifetime gone, the ripple is 3 wide at intensity 0.5; at the end
    // it is 6 wide and has faded to 0.
    m_ripple->width = m_ripple->height = d * r * 2.0f;
    m_ripple->depth = 0.8f;
    m_ripple->intensity = 1.0f - d;
    // At age zero the projection has no area, so painting is skipped and m_layers stays null.
    if (m_ripple->width > 0.0f)
        m_ripple->PaintProjection(&m_layers, false);
}
