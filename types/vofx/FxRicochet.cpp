/*
 * Shows a short impact where something hits a surface: a spinning model that shrinks and fades, a
 * light for impacts other than water, and sometimes a sound. The type loads two blueprints, a
 * light map and two sets of samples, which its instances borrow. Start picks the model and sound
 * by material, and RefreshEffect then derives size, opacity and light from the share of lifetime
 * left. Orient links the two, since it records the scale the light is computed from.
 */
#include "types/vofx/FxRicochet.h"

#include "types/vofx/FxParts.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/math/EkAxisRot.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/math/EkColorFltA.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkObject.h"
#include "voengine/core/root/VoRoot.h"

#include <cstdio>

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kQuarterTurn = kPi * 0.5f;

// Leaves the model's objects visible and out of collision.
void Prepare(EkSrtNode* node)
{
    if (node->IsObject()) {
        auto* object = static_cast<EkObject*>(node);
        object->visible = true;
        object->solid = false;
    }
    for (EkSrtNode* child = node->firstChild; child; child = child->nextSibling)
        Prepare(child);
}
} // namespace

FxRicochetType::FxRicochetType(NfDatabase* database, void* module, const char* path)
    : FxType(database, "FxRicochet", module, path)
{
    // Load asks for these textures and samples by bare name, so a file added or renamed here needs
    // the same change there.
    Need({"Graphics\\Effects\\Objects\\Ricochet\\Ricochet.ekf", "Graphics\\Effects\\Textures\\vo_lightmap_1.gti",
          "Sound\\Ingame\\Effects\\ImpactWater.wav", "Sound\\Ingame\\Effects\\ImpactWater2.wav",
          "Sound\\Ingame\\Effects\\Rico1.wav", "Sound\\Ingame\\Effects\\Rico2.wav", "Sound\\Ingame\\Effects\\Rico3.wav",
          "Sound\\Ingame\\Effects\\Rico4.wav", "Sound\\Ingame\\Effects\\Rico5.wav"});
}

FxRicochetType::~FxRicochetType() { FxRicochetType::Free(); }

NfTypeInstance* FxRicochetType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!Load()) {
        Free();
        return nullptr;
    }
    return new FxRicochet(heap, main, this);
}

GtTexture* FxRicochetType::GetLightMap() const { return GtTextureReference::GetTexture(m_lightMap); }

bool FxRicochetType::Load()
{
    // This flag covers the resources fetched here, apart from those of FxType::Load, and is set
    // only after the last of them is found.
    if (m_ownLoaded)
        return true;
    if (!FxType::Load())
        return false;
    NfMain* main = GetMain();
    // Without its scene the type loads on and shows no models.
    if (EkLoadedScene* scene = Scene("Graphics\\Effects\\Objects\\Ricochet\\Ricochet.ekf")) {
        m_ricochet = scene->GetBlueprintByName("ricochet_1");
        m_splash = scene->GetBlueprintByName("splash_1");
        // Deleted before the two checks, so their early returns have no scene left to release.
        delete scene;
        if (!m_ricochet)
            return main->Write("FxRicochetType: Missing ricochet_1 object."), false;
        if (!m_splash)
            return main->Write("FxRicochetType: Missing splash_1 object."), false;
    }
    m_lightMap = Texture("vo_lightmap_1");
    if (!m_lightMap)
        return main->Write("FxRicochetType: Missing vo_lightmap_1 texture."), false;
    for (int i = 0; i < kRicochetSamples; ++i) {
        char name[16];
        // The samples are numbered from 1, so index 0 loads Rico1 and index 4 loads Rico5.
        std::snprintf(name, sizeof name, "Rico%d", i + 1);
        bool missing = false;
        m_ricochetSounds[i] = Sample(name, &missing);
        // Only the missing flag fails the load. A null sample without it is accepted, and Start
        // tests the pointer before playing.
        if (missing)
            return main->Write("FxRicochetType: Missing %s sample.", name), false;
    }
    const char* water[kWaterSamples] = {"ImpactWater", "ImpactWater2"};
    for (int i = 0; i < kWaterSamples; ++i) {
        bool missing = false;
        m_waterSounds[i] = Sample(water[i], &missing);
        if (missing)
            return main->Write("FxRicochetType: Missing %s sample.", water[i]), false;
    }
    m_ownLoaded = true;
    return true;
}

void FxRicochetType::Free()
{
    // These pointers are borrowed, so they are cleared rather than deleted, and before the base
    // class frees its own resources.
    m_ricochet = m_splash = nullptr;
    m_lightMap = nullptr;
    for (NfSample*& s : m_ricochetSounds)
        s = nullptr;
    for (NfSample*& s : m_waterSounds)
        s = nullptr;
    m_ownLoaded = false;
    FxType::Free();
}

FxRicochet::FxRicochet(NfUIDHeap* heap, NfMain* main, FxRicochetType* type)
    : FxInstance(heap, main, type), m_type(type)
{
    m_radius = 1.0f;
}

FxRicochet::~FxRicochet()
{
    if (m_model)
        m_model->DeleteHierarchy();
    fxparts::DeleteLight(m_light);
}

// Rebuilds the rotation from scratch on each call, so spin and scale do not pile up from frame to
// frame. The order is spin, quarter turn, then the turn towards the normal; rotations do not
// commute, so swapping them would point the model elsewhere.
void FxRicochet::Orient(float scale)
{
    if (!m_model)
        return;
    m_model->SetMatrixRotation();
    EkMatrixRot& r = m_model->localRot;
    r.Reset();
    r.RotateByYAxis(m_spin);
    r.RotateByXAxis(kQuarterTurn);
    EkAxisRot turn;
    turn.FromDirection(m_normal);
    r.RotateByAxisRot(turn);
    // Recorded even at 0, where the matrix is left unscaled, so that the light can follow it down.
    // Without a model this line is not reached and the old value stays.
    m_scale = scale;
    if (scale > 0.0f)
        r.ScaleTo(scale);
    m_model->NotifyChange();
}

void FxRicochet::Start()
{
    ComputeDetail();
    const float r = m_radius;
    EkRoom* room = m_position.room;
    // An unknown material leaves the effect with no model, light or sound.
    if (m_material < 0 || m_material >= kMaterialKinds)
        return;
    EkBlueprint* print;
    NfSample* sound;
    if (m_material == kWater) {
        m_splash = true;
        print = m_type->GetSplash();
        // Rand is not negative, so the remainder is a valid index into the samples.
        sound = m_type->GetWaterSound(fxparts::Rand() % FxRicochetType::kWaterSamples);
    } else {
        print = m_type->GetRicochet();
        sound = m_type->GetRicochetSound(fxparts::Rand() % FxRicochetType::kRicochetSamples);
    }
    // A random start angle between 0 and half a turn keeps impacts from looking alike.
    m_spin = fxparts::Rand01() * kPi;
    if (print && room) {
        m_model = print->MakeInstance(room, true);
        if (m_model) {
            Prepare(m_model);
            m_model->localPos = m_position;
            Orient(r * 2.0f);
        }
    }
    if (!m_splash) {
        fxparts::LightSpec light;
        light.colour = EkColorFlt(1.0f, 0.816f, 0.502f);
        light.lightMap = m_type->GetLightMap();
        light.range = r * 0.1f;
        m_light = fxparts::MakeLight(room, m_position, light);
    }
    // Draws from 16385 to 32767 play, just under half of them. The voice is at full volume within
    // r and silent from 10 r, with a pitch between 0.8 and 1.3.
    if (fxparts::Rand() >= 16385 && sound)
        m_voice = fxparts::PlaySound(sound, m_position, r, r * 10.0f, 1.0f, 0.8f + fxparts::Rand01() * 0.5f, false);
}

void FxRicochet::RefreshEffect()
{
    // The share of life left: at age 0.2 of 0.5 it is 0.6, so radius 1 gives a scale of 1.2. A
    // lifetime of 0 yields 0 instead of a division by zero.
    const float f = m_lifetime > 0.0f ? 1.0f - m_age / m_lifetime : 0.0f;
    m_spin += m_step * 10.0f;
    if (m_model) {
        EkColorFltA tint(1.0f, 1.0f, 1.0f, f);
        m_model->SetColor(tint, true);
        Orient(m_radius * 2.0f * f);
    }
    // Must follow Orient, which has just updated m_scale. With a scale of 1.2 and radius 1 the
    // intensity is 0.96 and the range 0.18.
    if (m_light) {
        m_light->intensity = m_scale * 0.8f;
        m_light->range = m_radius * 0.15f * m_scale;
    }
}
