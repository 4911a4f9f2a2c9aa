/*
 * Loads one smoke texture for the type and runs a particle cluster for each instance. A colour
 * event sets m_colour, Start turns that and the inherited speed, radius and complexity into a
 * triggered cluster, and RefreshEffect advances it and stops recycling near the end. Start reads
 * the colour once, so a later colour event no longer changes this cloud's sprites.
 */
#include "types/vofx/FxSmoke.h"

#include "types/vofx/FxLimits.h"

#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"

namespace {
// The cloud's particles live this long; the cloud thins out over the last
// such stretch of its lifetime.
constexpr float kPuffLife = 3.0f;
} // namespace

FxSmokeType::FxSmokeType(NfDatabase* database, void* module, const char* path)
    : FxType(database, "FxSmoke", module, path)
{
}

FxSmokeType::~FxSmokeType() { FxSmokeType::Free(); }

NfTypeInstance* FxSmokeType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!Load()) {
        // A failed Load can leave the base part loaded, so Free drops it before null is returned.
        Free();
        return nullptr;
    }
    return new FxSmoke(heap, main, this);
}

bool FxSmokeType::Load()
{
    if (m_ownLoaded)
        return true;
    if (!FxType::Load())
        return false;
    m_smoke = Texture("vo_smoke_white");
    if (!m_smoke)
        return Complain("Missing texture."), false;
    m_ownLoaded = true;
    return true;
}

void FxSmokeType::Free()
{
    m_smoke = nullptr;
    m_ownLoaded = false;
    FxType::Free();
}

GtTexture* FxSmokeType::GetSmoke() const { return GtTextureReference::GetTexture(m_smoke); }

FxSmoke::FxSmoke(NfUIDHeap* heap, NfMain* main, FxSmokeType* type) : FxInstance(heap, main, type), m_type(type)
{
    m_speed = 1.0f;
    m_complexity = 10.0f;
}

void FxSmoke::ProcessEvent(NfEvent* event)
{
    // The value is packed as ARGB but m_colour is held as RGBA: 0xFF0080FF gives {0, 0.502, 1, 1}.
    // An event with this code but another class is dropped, not passed to the base.
    if (event && event->GetType() == EVENT_PYRO_SETCOLOR) {
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
            event->Broadcast(m_main ? m_main->GetServer() : nullptr, true);
            const uint32_t argb = uint32_t(e->GetValue());
            m_colour[3] = float(argb >> 24) / 255.0f;
            m_colour[0] = float((argb >> 16) & 0xFF) / 255.0f;
            m_colour[1] = float((argb >> 8) & 0xFF) / 255.0f;
            m_colour[2] = float(argb & 0xFF) / 255.0f;
        }
        return;
    }
    FxInstance::ProcessEvent(event);
}

void FxSmoke::Start()
{
    m_burst.SetData(3.0f, 0.3f, 1.5f, 0.5f, 0.05f, 0.005f, m_speed * 0.1f);
    m_burst.acceleration = EkCoord3d(0.0f, m_speed, 0.0f);
    m_cluster.reset(new NfParticleCluster(m_main));
    m_cluster->looping = true;
    m_cluster->recycle = true;
    m_cluster->SetGenerator(&m_burst);
    m_cluster->SetPosition(m_position);
    m_cluster->CreateTemplate(m_type->GetWorld(), m_type->GetSmoke(), GT_ALPHA_BLEND);
    m_cluster->CreateParticles(
        uint32_t(fxlimits::Count(EffectsDetail() * m_complexity, fxlimits::kMaxSmokeParticles)));
    // Clamping keeps a channel within its eight bits; 0.5 becomes 127, since the cast drops the
    // fraction.
    auto byte = [](float c) { return uint32_t(fxlimits::Clamp(c, 0.0f, 1.0f) * 255.0f); };
    const uint32_t argb =
        byte(m_colour[3]) << 24 | byte(m_colour[0]) << 16 | byte(m_colour[1]) << 8 | byte(m_colour[2]);
    m_cluster->InitSprites(argb, m_radius, true);
    m_cluster->Trigger(kPuffLife);
    ComputeDetail();
}

void FxSmoke::RefreshEffect()
{
    if (!m_cluster || !m_cluster->IsTriggered())
        return;
    // With a lifetime of 10, recycling stops once the age passes 7; a lifetime under 3 stops it at
    // the first refresh.
    if (m_lifetime - m_age < kPuffLife)
        m_cluster->recycle = false;
    m_cluster->Refresh(m_elapsed);
}
