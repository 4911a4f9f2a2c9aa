/*
 * Plays an explosion made of sprites, lights and sparks. The type loads the textures, templates
 * and sample once and lends them to its instances. Start turns the settings into sprites, lights,
 * a surface mark and a sound, and deals the blast there and then. RefreshEffect afterwards only
 * animates, driven by m_smokeRemaining, which counts down from the lifetime. The flash takes the
 * first m_flashDuration seconds and is then deleted, while smoke and sparks carry on.
 */
#include "types/vofx/FxExplosion.h"

#include "types/vofx/FxLimits.h"
#include "types/vofx/FxParts.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/lights/EkSpriteTemplate.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/mission/VoMission.h"
#include "voengine/objects/effects/VoVisualEffects.h"

#include <algorithm>
#include <cmath>

FxExplosionType::FxExplosionType(NfDatabase* database, void* module, const char* path)
    : FxType(database, "FxExplosion", module, path)
{
    // These are the four assets Load asks for, so a change in one place needs the same change in
    // the other.
    Need({"Graphics\\Effects\\Textures\\vo_smoke.gti", "Graphics\\Effects\\Textures\\vo_explosion.gti",
          "Graphics\\Effects\\Textures\\vo_lightmap_1.gti", "Sound\\Ingame\\Effects\\Xplo1.wav"});
}

FxExplosionType::~FxExplosionType() { FxExplosionType::Free(); }

NfTypeInstance* FxExplosionType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    // Load can stop half way, so Free clears what it had set and the next request starts afresh.
    if (!Load()) {
        Free();
        return nullptr;
    }
    return new FxExplosion(heap, main, this);
}

GtTexture* FxExplosionType::GetLightMap() const { return GtTextureReference::GetTexture(m_lightMap); }

bool FxExplosionType::Load()
{
    // The flag is set at the very end of Load, so a partial load never passes for a complete one.
    if (m_ownLoaded)
        return true;
    if (!FxType::Load())
        return false;
    m_lightMap = Texture("vo_lightmap_1");
    if (!m_lightMap)
        return Complain("Unable to load vo_lightmap_1 texture."), false;
    m_smoke = Template(Texture("vo_smoke"), GT_ALPHA_BLEND);
    if (!m_smoke)
        return Complain("Unable to load vo_smoke texture."), false;
    m_flame = Template(Texture("vo_explosion"), GT_ALPHA_ADD);
    if (!m_flame)
        return Complain("Unable to load vo_explosion texture."), false;
    // Only the flag fails the load; a null sample with the flag clear is accepted.
    bool missing = false;
    m_sound = Sample("Xplo1", &missing);
    if (missing)
        return Complain("Unable to load Xplo1 sample."), false;
    m_ownLoaded = true;
    return true;
}

void FxExplosionType::Free()
{
    // Nothing is deleted here: the borrowed pointers are cleared before the base class frees its
    // part.
    m_lightMap = nullptr;
    m_smoke = m_flame = nullptr;
    m_sound = nullptr;
    m_ownLoaded = false;
    FxType::Free();
}

FxSparkParticle::FxSparkParticle(NfParticleCluster* cluster, float baseSize)
    : NfParticle(cluster, nullptr), m_baseSize(baseSize)
{
}

bool FxSparkParticle::Refresh(int64_t elapsed)
{
    const bool alive = NfParticle::Refresh(elapsed);
    if (alive && GetSprite()) {
        // The size follows the alpha left by the base refresh: alpha 0.25 with a base size of 4
        // gives a sprite of size 1.
        const float s = GetSprite()->color.a * m_baseSize;
        GetSprite()->SetSize(s, s);
    }
    return alive;
}

FxExplosion::FxExplosion(NfUIDHeap* heap, NfMain* main, FxExplosionType* type)
    : FxInstance(heap, main, type), m_type(type)
{
    m_lifetime = 5.0f;
    m_radius = 8.0f;
    m_maxDamage = 20.0f;
}

FxExplosion::~FxExplosion()
{
    EndFlash();
    for (EkSprite*& s : m_smoke) {
        delete s;
        s = nullptr;
    }
    // The cluster holds a pointer to m_burst, which is declared later and so would be destroyed
    // first; resetting here ends the cluster while its generator still exists.
    m_sparks.reset();
}

// Runs when the flash ends and again from the destructor; the nulled slots make the second round
// of deletes do nothing.
void FxExplosion::EndFlash()
{
    fxparts::DeleteLight(m_light1);
    fxparts::DeleteLight(m_light2);
    for (EkSprite*& s : m_flames) {
        delete s;
        s = nullptr;
    }
}

void FxExplosion::Start()
{
    ComputeDetail();
    const float r = m_radius;
    const EkCoord3d p = m_position;
    EkRoom* room = m_position.room;
    NfMission* mission = m_main ? m_main->GetCurrentMission() : nullptr;
    if (VoEffects* effects = mission ? mission->GetVoEffects() : nullptr) {
        VoImpactMark painter(effects, m_main);
        painter.Feed(p, room, m_normal * -1.0f, r * 0.5f);
    }
    m_smokeRemaining = m_lifetime;
    // A scale of 1 asks for 6 sparks, 4 puffs and 17 flames. The limits for puffs and flames are
    // the sizes of their arrays, which the loops below index without a further check.
    const float scaled = m_detail * EffectsDetail();
    m_sparkCount = fxlimits::Count(scaled * 6.0f, fxlimits::kMaxSparks);
    m_smokeCount = fxlimits::Count(scaled * 4.0f, kMaxSmoke);
    m_flameCount = fxlimits::Count(scaled * 17.0f, kMaxFlames);

    // These light settings last until the first refresh of the flash, which overwrites colour,
    // intensity and range.
    fxparts::LightSpec light1;
    light1.colour = EkColorFlt(1.0f, 0.941f, 0.502f);
    light1.range = r * 4.0f;
    light1.lightMap = m_type->GetLightMap();
    m_light1 = fxparts::MakeLight(room, p, light1);
    fxparts::LightSpec light2;
    light2.range = r;
    light2.lightMap = m_type->GetLightMap();
    m_light2 = fxparts::MakeLight(room, p, light2);

    for (int i = 0; i < m_smokeCount; ++i)
        m_smoke[i] = fxparts::MakeSprite(m_type->GetSmokeTemplate(), room, p, 1.0f,
                                         EkColorFltA(0.184f, 0.184f, 0.184f, 0.561f), false);
    for (int i = 0; i < m_flameCount; ++i) {
        const float q1 = fxparts::Rand01(), q2 = fxparts::Rand01();
        // Spreads the flames sideways by up to a quarter of the radius: with a radius of 8, a draw
        // of 0.75 shifts x by 1. The height is left to RefreshEffect.
        const EkCoord3d at(p.x + (q1 - 0.5f) * r * 0.5f, p.y, p.z + (q2 - 0.5f) * r * 0.5f);
        m_flames[i] = fxparts::MakeSprite(m_type->GetFlameTemplate(), room, at, r,
                                          EkColorFltA(0.624f, 0.498f, 0.498f, 0.812f), true);
    }

    if (m_sparkCount > 0 && room && m_type->GetFlameTemplate()) {
        m_sparks.reset(new NfParticleCluster(m_main));
        m_sparks->CreateTemplate(m_type->GetWorld(), m_type->GetFlameTemplate()->GetTexture(), GT_ALPHA_ADD);
        // Generator and particles are put in place before InitSprites and Trigger; keep this order
        // when adding to the setup.
        m_burst.SetData(0.2f, 0.01f, 1.0f, 1.0f, r * 3.0f, 0.5f, 1.0f);
        m_sparks->SetGenerator(&m_burst);
        for (int i = 0; i < m_sparkCount; ++i)
            new FxSparkParticle(m_sparks.get(), r * 0.5f);
        m_sparks->SetPosition(m_position);
        m_sparks->InitSprites(0xC0606060u, r * 0.5f, false);
        m_sparks->Trigger(0.0f);
    }

    fxparts::PlaySound(m_type->GetSound(), m_position, r * 2.0f, r * 32.0f, 1.0f, 1.1f - r * 0.15f, false);

    // The damage is dealt once, here; the later refreshes do not touch it.
    fxblast::Blast blast;
    blast.form = fxblast::Form::kInverseSquare;
    blast.push = fxblast::Push::kFixed;
    DealBlast(blast, fxlimits::kPeerSpriteRadius, fxlimits::kPeerSpriteDamage);
}

void FxExplosion::RefreshEffect()
{
    const float L = m_lifetime, F = m_flashDuration, r = m_radius;
    const EkCoord3d P = m_position;
    m_smokeRemaining -= m_step;
    const float R = m_smokeRemaining;
    // Stays 1 once the flash is over, so the smoke size below keeps the share the flash gave it.
    float f = 1.0f;
    if (R > L - F && !m_flashOver) {
        // p runs from 0 to 1 over the flash, a from 1 to 0, and f rises fast and then levels off.
        // With a lifetime of 5, a flash of 1 and 4.5 remaining, p and a are 0.5 and f is 0.75.
        const float p = (L - R) / F, a = 1.0f - p;
        f = 1.0f - a * a;
        // Capping the radius at 1 keeps the colour in range: blue falls no lower than 0.9 - 0.8 =
        // 0.1, however large the explosion.
        const float rr = std::min(r, 1.0f);
        if (m_light1) {
            m_light1->color = EkColorFlt(1.0f, 0.9f - rr * f * 0.15f, 0.9f - rr * f * 0.8f);
            m_light1->intensity = a;
            m_light1->range = f * r * 3.0f;
        }
        if (m_light2) {
            m_light2->color = EkColorFlt(1.0f, (a * a + 1.0f) * 0.5f, a * a);
            m_light2->intensity = a;
            m_light2->range = (f * 10.0f + 1.0f) * r;
        }
        for (int i = 0; i < m_flameCount; ++i) {
            EkSprite* s = m_flames[i];
            if (!s)
                continue;
            const float sign = (i % 2) ? 1.0f : -1.0f;
            // Neighbouring flames turn in opposite directions, starting from different angles.
            s->rotation = float(i) + sign * p * p * 2.0f;
            fxparts::SizeSprite(s, (1.0f - p * p) * r);
            EkCoord3d at = s->position.localPos;
            // Stacks the flames into a rising column by index: flame 8 of 17 with radius 8 ends
            // about 2.6 above the centre. The loop runs only with a count above 0, so the division
            // holds.
            at.y = P.y + (float(i) / float(m_flameCount)) * r * f * 0.7f;
            // Draws the flame towards the axis by 40% of the remaining distance per second, so a
            // step of 0.1 closes 4%.
            at.x += (P.x - at.x) * m_step * 0.4f;
            at.z += (P.z - at.z) * m_step * 0.4f;
            fxparts::PlaceSprite(s, at);
            s->color = EkColorFltA(1.0f, (a + 1.0f) * 0.5f, (a + 1.0f) * 0.5f, a * a);
        }
    } else if (!m_flashOver) {
        // The latch keeps the flash from being ended again on each later step.
        m_flashOver = true;
        EndFlash();
    }
    if (m_sparks)
        m_sparks->Refresh(m_elapsed);

    // From here on the code is for smoke alone and may return early, so anything needed on every
    // step belongs above.
    if (m_smokeCount == 0 || !m_smoke[0])
        return;
    // The squared share of the lifetime left is the alpha. Half way through, ratio is 0.25 and m
    // 0.75; with f at 1 the puff is then 2 radii wide. A lifetime of 0 gives alpha 0 instead of a
    // division by zero.
    const float ratio = L > 0.0f ? (R * R) / (L * L) : 0.0f;
    const float m = 1.0f - ratio;
    const float S = (2.0f * m + 0.5f * f) * r;
    EkSprite* first = m_smoke[0];
    fxparts::PlaceSprite(first, P);
    first->color.a = ratio;
    first->rotation = m;
    fxparts::SizeSprite(first, S);
    first->visible = true;
    // With fewer than three puffs the single one in the centre has to do.
    if (m_smokeCount < 3 || !m_smoke[1] || !m_smoke[2])
        return;
    EkCoord3d u;
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    if (EkCamera* camera = engine ? engine->GetCamera() : nullptr) {
        u = camera->world.pos - P;
        const float l2 = u.LengthSq();
        // Makes u a unit vector towards the camera; a length of 0 has no direction and would
        // divide by zero.
        if (l2 > 0.0f && l2 != 1.0f)
            u = u * (1.0f / std::sqrt(l2));
    }
    // The pair drifts apart along the line of sight, one puff nearer the camera and one behind.
    // With m at 0.75 and a radius of 8 each stands 3 from the centre.
    const EkCoord3d o = u * (m * r * 0.5f);
    EkSprite* pair[2] = {m_smoke[1], m_smoke[2]};
    const EkCoord3d at[2] = {P + o, P - o};
    for (int i = 0; i < 2; ++i) {
        pair[i]->color.a = ratio;
        pair[i]->rotation = -m;
        fxparts::SizeSprite(pair[i], 0.6f * S);
        fxparts::PlaceSprite(pair[i], at[i]);
        pair[i]->visible = true;
    }
}
