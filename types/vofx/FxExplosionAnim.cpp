/*
 * Draws explosions by cross-fading texture frames on two sprites. One Load serves the plain,
 * underwater and large types: the variant picks the frame set and whether a ring blueprint is
 * needed, and the large type adds a second ring on top. An instance takes its explosion record
 * through ProcessEvent, builds its lights, sprites and optional ring in Start, and deals its blast
 * there. RefreshEffect then animates the ring and the flash until EndFlash deletes the lights and
 * sprites. The large explosion wraps both steps to add its own ring and a separate debris effect.
 */
#include "types/vofx/FxExplosionAnim.h"

#include "types/vofx/FxParts.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/lights/EkSprite.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/mission/VoMission.h"
#include "voengine/objects/effects/VoVisualEffects.h"
#include "types/vofx/FxLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

FxExplosionAnimType::FxExplosionAnimType(NfDatabase* database, void* module, const char* path)
    : FxExplosionAnimType(database, "FxExplosionAnim", Variant::kAir, module, path)
{
    Need({"Graphics\\Effects\\Textures\\vo_smoke.gti", "Graphics\\Effects\\Textures\\vo_explosion.gti",
          "Graphics\\Effects\\Textures\\vo_lightmap_1.gti", "Sound\\Ingame\\Effects\\Xplo1.wav"});
}

FxExplosionAnimType::FxExplosionAnimType(NfDatabase* database, const char* name, Variant variant, void* module,
                                         const char* path)
    : FxType(database, name, module, path), m_variant(variant)
{
}

FxExplosionAnimType::~FxExplosionAnimType() { FxExplosionAnimType::Free(); }

NfTypeInstance* FxExplosionAnimType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!Load()) {
        Free();
        return nullptr;
    }
    return new FxExplosionAnim(heap, main, this);
}

GtTexture* FxExplosionAnimType::GetLightMap() const { return GtTextureReference::GetTexture(m_lightMap); }

bool FxExplosionAnimType::LoadShockwave(const char* typeName, EkBlueprint** blueprint)
{
    GetTextures()->AddSearchPath("%s", "Graphics\\Effects\\textures");
    EkLoadedScene* scene = Scene(fxparts::kAbombScene);
    if (!scene) {
        if (NfMain* main = GetMain())
            main->Write("%s: Unable to load abomb scene!\n", typeName);
        return false;
    }
    *blueprint = scene->GetBlueprintByName("shockwave");
    // The blueprint is used long after this delete, so it must not depend on the loaded scene
    // object staying alive.
    delete scene;
    if (!*blueprint) {
        if (NfMain* main = GetMain())
            main->Write("%s: Unable to find shockwave in abomb scene!\n", typeName);
        return false;
    }
    return true;
}

bool FxExplosionAnimType::Load()
{
    // Covers this class's part only; FxLargeExplosionType keeps a flag of its own for what it
    // adds.
    if (m_ownLoaded)
        return true;
    if (!FxType::Load())
        return false;
    m_lightMap = Texture("vo_lightmap_1");
    if (!m_lightMap)
        return Complain("Unable to load vo_lightmap_1 texture."), false;
    GetTextures()->AddSearchPath("%s", "Graphics\\Effects\\Explosions");
    const bool underwater = m_variant == Variant::kUnderwater;
    // The count is set before the frames are loaded, so after a failure it is wrong until Free
    // puts it back to 0.
    m_animations = underwater ? 1 : kMaxAnimations;
    for (int a = 0; a < m_animations; ++a)
        for (int f = 0; f < kFrames; ++f) {
            char name[32];
            // File names count from 1 and the array from 0: animation 2, frame 5 is "expl3_6". The
            // underwater set runs from "uwexpl1_1" to "uwexpl1_6".
            std::snprintf(name, sizeof name, underwater ? "uwexpl%d_%d" : "expl%d_%d", a + 1, f + 1);
            m_frames[a][f] = Template(Texture(name), GT_ALPHA_ADD);
            if (!m_frames[a][f])
                return Complain("Unable to load %s texture.", name), false;
        }
    bool missing = false;
    m_sound = Sample("Xplo1", &missing);
    if (missing)
        return Complain("Unable to load Xplo1 sample."), false;
    // The underwater type skips this, so its GetShockwave stays null.
    if (!underwater && !LoadShockwave("FxExplosionAnimType", &m_shockwave))
        return false;
    m_ownLoaded = true;
    return true;
}

void FxExplosionAnimType::Free()
{
    m_lightMap = nullptr;
    for (auto& animation : m_frames)
        for (EkSpriteTemplate*& t : animation)
            t = nullptr;
    // With a count of 0, Start makes no sprites and never asks for a frame.
    m_animations = 0;
    m_shockwave = nullptr;
    m_sound = nullptr;
    m_ownLoaded = false;
    FxType::Free();
}

FxUwExplosionAnimType::FxUwExplosionAnimType(NfDatabase* database, void* module, const char* path)
    : FxExplosionAnimType(database, "FxUwExplosionAnim", Variant::kUnderwater, module, path)
{
}

NfTypeInstance* FxUwExplosionAnimType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!Load()) {
        Free();
        return nullptr;
    }
    return new FxUwExplosionAnim(heap, main, this);
}

// Passing the air variant makes the base Load bring in the three air animations and the ring that
// depends on the record.
FxLargeExplosionType::FxLargeExplosionType(NfDatabase* database, void* module, const char* path)
    : FxExplosionAnimType(database, "FxLargeExplosion", Variant::kAir, module, path)
{
    Need({"Graphics\\Effects\\Textures\\vo_smoke.gti", "Graphics\\Effects\\Textures\\vo_explosion.gti",
          "Graphics\\Effects\\Textures\\vo_lightmap_1.gti", "Sound\\Ingame\\Effects\\Xplo1.wav", fxparts::kAbombScene});
}

// Free runs the base Free too, and the base destructor then runs it once more, so the whole chain
// has to bear repeated calls.
FxLargeExplosionType::~FxLargeExplosionType() { FxLargeExplosionType::Free(); }

NfTypeInstance* FxLargeExplosionType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!Load()) {
        Free();
        return nullptr;
    }
    return new FxLargeExplosion(heap, main, this);
}

bool FxLargeExplosionType::Load()
{
    // A separate flag, because the base can be loaded while this class's own ring is still
    // missing.
    if (m_largeLoaded)
        return true;
    if (!FxExplosionAnimType::Load())
        return false;
    if (!LoadShockwave("FxLargeExplosionType", &m_ownShockwave))
        return false;
    m_largeLoaded = true;
    return true;
}

void FxLargeExplosionType::Free()
{
    // Clears its own part first and then goes down the chain, the reverse of Load.
    m_ownShockwave = nullptr;
    m_largeLoaded = false;
    FxExplosionAnimType::Free();
}

FxExplosionAnim::FxExplosionAnim(NfUIDHeap* heap, NfMain* main, FxExplosionAnimType* type)
    : FxInstance(heap, main, type), m_type(type)
{
    m_lifetime = 5.0f;
    m_radius = 8.0f;
    m_maxDamage = 20.0f;
}

FxExplosionAnim::~FxExplosionAnim() { EndFlash(); }

// RefreshEffect calls this on every step after the flash, and the destructor once more. Deleting
// the nulled sprites again does nothing.
void FxExplosionAnim::EndFlash()
{
    fxparts::DeleteLight(m_light1);
    fxparts::DeleteLight(m_light2);
    delete m_spriteA;
    delete m_spriteB;
    m_spriteA = m_spriteB = nullptr;
}

void FxExplosionAnim::ProcessEvent(NfEvent* event)
{
    if (event && event->GetType() == EVENT_PYRO_SETEXPLOSION) {
        // The record is used up here and does not reach the base class. m_withRing goes along
        // because the underwater explosion must not take a ring from it.
        TakeExplosionRecord(event, m_withRing);
        return;
    }
    FxInstance::ProcessEvent(event);
}

void FxExplosionAnim::Start()
{
    ComputeDetail();
    // Starts at the whole lifetime, not at the flash duration; RefreshEffect works out how far the
    // flash is from the difference.
    m_flashRemaining = m_lifetime;
    const float r = m_radius;
    const EkCoord3d p = m_position;
    EkRoom* room = m_position.room;
    // The record's direction leads into the surface hit; the flash and the
    // mark's painter stand on its open face, whichever way the sender's
    // normal turned.
    const EkCoord3d out = VoImpactMark::OutOfSurface(p, room, m_normal * -1.0f);
    NfMission* mission = m_main ? m_main->GetCurrentMission() : nullptr;
    if (VoEffects* effects = mission ? mission->GetVoEffects() : nullptr) {
        VoImpactMark painter(effects, m_main);
        painter.Feed(p, room, out, r * 0.5f);
    }
    // A ring needs both consents: the kind of explosion must allow one and m_shockWave must be
    // set.
    if (m_withRing && m_shockWave)
        m_ring.Make(m_type->GetShockwave(), room, p);

    fxparts::LightSpec light1;
    light1.range = r * 4.0f;
    light1.lightMap = m_type->GetLightMap();
    m_light1 = fxparts::MakeLight(room, p, light1);
    fxparts::LightSpec light2;
    light2.range = r;
    light2.lightMap = m_type->GetLightMap();
    m_light2 = fxparts::MakeLight(room, p, light2);

    const int animations = m_type->GetAnimationCount();
    // Rand is scaled to 0..3 and cut to a whole number: 20000 gives 1.83 and so animation 1. A
    // draw of 32767 gives exactly 3, which std::min brings back to the last valid index, 2.
    m_animation = animations > 1 ? std::min(animations - 1, int(float(fxparts::Rand()) * 3.0f / 32767.0f)) : 0;
    // One angle serves both sprites, so that the frames line up while they fade into each other.
    const float angle = float(fxparts::Rand()) * fxparts::kTwoPi / 32767.0f;
    // Moves the flash 0.6 radii out from the surface, 4.8 for a radius of 8.
    const EkCoord3d at = p + out * (r * 0.6f);
    if (animations > 0) {
        EkSpriteTemplate* first = m_type->GetFrame(m_animation, 0);
        m_spriteA = fxparts::MakeSprite(first, room, at, r * 2.0f, EkColorFltA(1.0f, 1.0f, 1.0f, 1.0f), false);
        m_spriteB = fxparts::MakeSprite(first, room, at, r * 2.0f, EkColorFltA(1.0f, 1.0f, 1.0f, 1.0f), false);
        for (EkSprite* s : {m_spriteA, m_spriteB})
            if (s)
                s->rotation = angle;
    }

    fxparts::PlaySound(m_type->GetSound(), m_position, r * 2.0f, r * 32.0f, 1.0f, 1.1f - r * 0.15f, false);

    fxblast::Blast blast;
    blast.form = fxblast::Form::kInverse;
    blast.push = fxblast::Push::kFixed;
    DealBlast(blast, fxlimits::kPeerBlastRadius, fxlimits::kPeerBlastDamage);
}

void FxExplosionAnim::AnimateRing(FxRing& ring)
{
    if (!ring.Exists())
        return;
    // The ring grows during the first tenth of the lifetime and then holds its final size. With a
    // lifetime of 5, a radius of 8 and an age of 0.25, w is 0.5 and the size 80 + 1.6 = 81.6. A
    // lifetime of 0 goes straight to the end state.
    const float tenth = 0.1f * m_lifetime;
    const float w = tenth > 0.0f ? std::min(m_age, tenth) / tenth : 1.0f;
    ring.Show(-w, m_radius * 20.0f * w + m_radius * 0.2f);
}

void FxExplosionAnim::RefreshEffect()
{
    const float L = m_lifetime, F = m_flashDuration, r = m_radius;
    m_flashRemaining -= m_step;
    const float R = m_flashRemaining;
    // Has to come before the return below, since the ring can outlast the flash: a lifetime of 20
    // gives it 2 seconds against 0.8 for the flash.
    AnimateRing(m_ring);
    if (R <= L - F) {
        EndFlash();
        return;
    }
    // b falls from 1 to 0 over the flash and e is its square. The colour goes from white towards
    // orange: at b = 0.5 it is (1, 0.625, 0.25).
    const float b = 1.0f - (L - R) / F, e = b * b;
    const EkColorFlt colour(1.0f, (e + 1.0f) * 0.5f, e);
    if (m_light1) {
        m_light1->intensity = b;
        // While the lights dim their reach grows: this one from 0 to 3 radii, the second from 1 to
        // 11.
        m_light1->range = (1.0f - e) * r * 3.0f;
        m_light1->color = colour;
    }
    if (m_light2) {
        m_light2->intensity = b;
        m_light2->range = ((1.0f - e) * 10.0f + 1.0f) * r;
        m_light2->color = colour;
    }
    if (!m_spriteA || !m_spriteB)
        return;
    // Both are hidden first, so the early return and the last frame need show only what they use.
    m_spriteA->visible = m_spriteB->visible = false;
    // The whole part of l is the frame and the fraction the blend. At age 0.2 of a 0.8 second
    // flash l is 1.5, so frames 1 and 2 are shown at alpha 0.5 each.
    const float l = m_age / F * 6.0f;
    const int index = int(l);
    // The flash end is judged by m_flashRemaining but the frame by m_age, so this check keeps the
    // index inside the six frames on its own.
    if (index > 5)
        return;
    m_spriteA->SetTemplate(m_type->GetFrame(m_animation, index));
    m_spriteA->color.a = 1.0f - (l - float(index));
    m_spriteA->visible = true;
    // The last frame has no successor to blend with and fades out alone.
    if (index < 5) {
        m_spriteB->SetTemplate(m_type->GetFrame(m_animation, index + 1));
        m_spriteB->color.a = l - float(index);
        m_spriteB->visible = true;
    }
}

FxUwExplosionAnim::FxUwExplosionAnim(NfUIDHeap* heap, NfMain* main, FxExplosionAnimType* type)
    : FxExplosionAnim(heap, main, type)
{
    // Set in the constructor, so it already holds when the record arrives and when Start runs.
    m_withRing = false;
}

// The type is kept a second time under its own class, since the base's m_type does not offer
// GetOwnShockwave.
FxLargeExplosion::FxLargeExplosion(NfUIDHeap* heap, NfMain* main, FxLargeExplosionType* type)
    : FxExplosionAnim(heap, main, type), m_largeType(type)
{
}

void FxLargeExplosion::Start()
{
    FxExplosionAnim::Start();
    // Made without asking m_shockWave, so this ring appears even when the record wants none.
    m_ownRing.Make(m_largeType->GetOwnShockwave(), m_position.room, m_position);
    // The debris is an instance of its own, steered by events through its UID. Its settings are
    // fixed, not scaled to this explosion, and are sent before the trigger. If it cannot be made,
    // the explosion goes on without it.
    if (NfTypeInstance* debris = fxparts::MakePrivate(m_main, "FxDebrisBurst")) {
        const unsigned uid = debris->GetUID();
        fxparts::SendFloat(m_main, uid, EVENT_PYRO_SETLIFETIME, 2.0f);
        fxparts::SendFloat(m_main, uid, EVENT_PYRO_SETRADIUS, 3.0f);
        fxparts::SendFloat(m_main, uid, EVENT_PYRO_SETCOMPLEXITY, 20.0f);
        fxparts::SendPosTrigger(m_main, uid, m_position);
    }
}

void FxLargeExplosion::RefreshEffect()
{
    FxExplosionAnim::RefreshEffect();
    // The base refresh returns early once the flash is over, but that leaves only the base method,
    // so this ring is still animated.
    AnimateRing(m_ownRing);
}
