/*
 * Shows the atomic blast and starts its damage. The type loads the sound, ring blueprint, textures
 * and sprite templates once and lends them to its instances, and no instance is made when loading
 * fails. Start builds the light, ring and sprites from the position, radius and complexity and
 * deals the blast a single time. After that RefreshEffect derives sizes, colours and places from
 * the share of the lifetime that has passed, with m_swirl as the angle carried from one refresh to
 * the next.
 */
#include "types/vofx/FxABombExplosion.h"

#include "types/vofx/FxLimits.h"
#include "types/vofx/FxParts.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/lights/EkSprite.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"

#include <algorithm>
#include <cmath>

namespace {

// std::fmod keeps the sign of its argument, so a negative angle is lifted by one turn: -1 becomes
// about 5.28.
float Wrap(float a)
{
    a = std::fmod(a, fxparts::kTwoPi);
    return a < 0.0f ? a + fxparts::kTwoPi : a;
}

} // namespace

FxABombExplosionType::FxABombExplosionType(NfDatabase* database, void* module, const char* path)
    : FxType(database, "FxABombExplosion", module, path)
{
    Need({"Graphics\\Effects\\Textures\\vo_abomb_cloud.gti", "Graphics\\Effects\\Textures\\vo_smoke_black.gti",
          "Graphics\\Effects\\Textures\\vo_abomb_ground.gti", fxparts::kAbombScene,
          "Sound\\Ingame\\Effects\\Abomb.wav"});
}

FxABombExplosionType::~FxABombExplosionType() { FxABombExplosionType::Free(); }

NfTypeInstance* FxABombExplosionType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!Load()) {
        // A failed Load can leave some of the pointers set; Free clears them so that the next
        // attempt starts from nothing.
        Free();
        return nullptr;
    }
    return new FxABombExplosion(heap, main, this);
}

GtTexture* FxABombExplosionType::GetGroundFlash() const { return GtTextureReference::GetTexture(m_groundFlash); }

bool FxABombExplosionType::Load()
{
    if (m_ownLoaded)
        return true;
    if (!FxType::Load())
        return false;
    NfMain* main = GetMain();
    bool missing = false;
    m_sound = Sample("Abomb", &missing);
    if (missing)
        return Complain("Unable to load Abomb sample."), false;
    GetTextures()->AddSearchPath("%s", "Graphics\\Effects\\textures");
    EkLoadedScene* scene = Scene(fxparts::kAbombScene);
    if (!scene)
        return main->Write("FxABombExplosionType: Unable to load abomb scene!\n"), false;
    // The blueprint is kept after the scene is deleted, so this relies on it outliving the
    // EkLoadedScene it was found in.
    m_shockwave = scene->GetBlueprintByName("shockwave");
    delete scene;
    if (!m_shockwave)
        return main->Write("FxABombExplosionType: Unable to find shockwave in abomb scene!\n"), false;
    m_groundFlash = Texture("vo_abomb_ground");
    if (!m_groundFlash)
        return main->Write("FxABombExplosionType: Unable to load texture vo_abomb_ground.\n"), false;
    // The black smoke is a checked file of the type, though the blast draws
    // with its cloud and fire-ball textures only.
    if (!Texture("vo_smoke_black"))
        return main->Write("FxABombExplosionType: Unable to load vo_smoke_black texture.\n"), false;
    m_cloud = Template(Texture("vo_abomb_cloud"), GT_ALPHA_BLEND);
    if (!m_cloud)
        return main->Write("FxABombExplosionType: Unable to load vo_abomb_cloud texture.\n"), false;
    m_fire = Template(Texture("vo_explosion"), GT_ALPHA_ADD);
    if (!m_fire)
        return main->Write("FxABombExplosionType: Unable to load vo_explosion texture.\n"), false;
    // Set only after every step has succeeded, so a partly loaded type never passes the early
    // return at the top.
    m_ownLoaded = true;
    return true;
}

void FxABombExplosionType::Free()
{
    // The pointers are dropped, not deleted, before the base class frees its own part.
    m_groundFlash = nullptr;
    m_shockwave = nullptr;
    m_cloud = m_fire = nullptr;
    m_sound = nullptr;
    m_ownLoaded = false;
    FxType::Free();
}

FxABombExplosion::FxABombExplosion(NfUIDHeap* heap, NfMain* main, FxABombExplosionType* type)
    : FxInstance(heap, main, type), m_type(type)
{
    m_lifetime = 10.0f;
    m_radius = 2.0f;
    m_complexity = 6.0f;
    m_maxDamage = 80.0f;
}

FxABombExplosion::~FxABombExplosion()
{
    fxparts::DeleteLight(m_flash);
    for (EkSprite* s : m_cloud)
        delete s;
    for (EkSprite* s : m_fire)
        delete s;
}

void FxABombExplosion::ProcessEvent(NfEvent* event)
{
    if (event && event->GetType() == EVENT_PYRO_SETEXPLOSION) {
        TakeExplosionRecord(event, false);
        // The explosion record is fully handled here and does not go on to the base class.
        return;
    }
    FxInstance::ProcessEvent(event);
}

void FxABombExplosion::Start()
{
    ComputeDetail();
    // A peer's blast values also size the cloud: cut them first.
    if (IsServer())
        LimitPeerBlast(fxlimits::kPeerAtomicRadius, fxlimits::kPeerAtomicDamage);
    const float r = m_radius, c = m_complexity;
    const EkCoord3d P = m_position;
    EkRoom* room = m_position.room;
    fxparts::PlaySound(m_type->GetSound(), m_position, r * 2.0f, r * 32.0f, 1.0f, 1.2f - r * 0.2f, false);
    if (GtTexture* ground = m_type->GetGroundFlash()) {
        fxparts::LightSpec flash;
        flash.intensity = 1.0f;
        flash.range = r * 0.5f;
        flash.lightMap = ground;
        flash.on = false;
        m_flash = fxparts::MakeLight(room, P, flash);
    }
    m_ring.Make(m_type->GetShockwave(), room, P);
    // A radius of 2 and a complexity of 6 ask for 28 cloud sprites here and 18 fire sprites below;
    // kMaxCloudSprites is the limit handed over with each request.
    const int clouds = fxlimits::Count((r + 1.0f) * c + 10.0f, fxlimits::kMaxCloudSprites);
    // A sprite that could not be made is left out, so both vectors hold non-null pointers only,
    // which RefreshEffect depends on.
    for (int i = 0; i < clouds; ++i)
        if (EkSprite* s = fxparts::MakeSprite(m_type->GetCloudTemplate(), room, P, r * 0.5f,
                                              EkColorFltA(0.067f, 0.067f, 0.067f, 0.624f), false)) {
            s->rotation = float(fxparts::Rand());
            m_cloud.push_back(s);
        }
    const int fires = fxlimits::Count((r + 1.0f) * c, fxlimits::kMaxCloudSprites);
    for (int i = 0; i < fires; ++i) {
        const float q1 = fxparts::Rand01(), q2 = fxparts::Rand01(), q3 = fxparts::Rand01();
        // The fire ball sits mostly above the blast point: with a radius of 2, x and z spread from
        // -0.7 to 0.7, but y from -0.1 to 1.3.
        const EkCoord3d at(P.x + (0.5f - q1) * r * 0.7f, P.y + ((0.5f - q2) * 0.7f + 0.3f) * r,
                           P.z + (0.5f - q3) * r * 0.7f);
        if (EkSprite* s = fxparts::MakeSprite(m_type->GetFireTemplate(), room, at, r,
                                              EkColorFltA(1.0f, 1.0f, 1.0f, 1.0f), false)) {
            s->rotation = float(fxparts::Rand());
            m_fire.push_back(s);
        }
    }
    fxblast::Blast blast;
    blast.form = fxblast::Form::kInverseSquare;
    blast.push = fxblast::Push::kMassScaled;
    // Cuts off the weak rim of the blast. With damage 80 and radius 2 the factor in DamageAt is
    // 20, so the squared distance must be below 3.95 for the damage to exceed 1.
    blast.threshold = 1.0f;
    DealBlast(blast, fxlimits::kPeerAtomicRadius, fxlimits::kPeerAtomicDamage);
}

void FxABombExplosion::RefreshEffect()
{
    const float L = m_lifetime, r = m_radius;
    // A lifetime of zero counts as already over, which also avoids the division.
    const float d = L > 0.0f ? m_age / L : 1.0f;
    const EkCoord3d P = m_position;
    if (m_flash) {
        // The flash is gone after a third of the lifetime, and its range shrinks from 2r to r
        // meanwhile: at a sixth, e is 0.5 and the range 1.5r.
        const float e = 1.0f - std::min(1.0f, 3.0f * d);
        m_flash->intensity = e;
        m_flash->range = r + e * r;
        m_flash->localPos = P;
        m_flash->NotifyChange();
        m_flash->on = true;
    }
    const float quarter = 0.25f * L;
    if (m_ring.Exists()) {
        // The ring lives for the first quarter, up to age 2.5 of a lifetime of 10. With a lifetime
        // of zero this test fails for any age from 0 up, so the division below never sees a zero
        // quarter.
        if (m_age < quarter) {
            const float t = m_age / quarter;
            m_ring.MoveTo(EkCoord3d(P.x, P.y + 0.1f, P.z), m_position.room);
            m_ring.Show(-t, r * (t + 10.2f));
        } else {
            m_ring.Delete();
        }
    }
    // Easing out twice gives g = 1 - (1 - d)^4: the cloud shoots up and then hangs, with g already
    // 0.9375 at half the lifetime. The rise is at most one unit, whatever the radius.
    float g = 1.0f - (1.0f - d) * (1.0f - d);
    g = 1.0f - (1.0f - g) * (1.0f - g);
    // The opacity factor holds for long and drops late: 0.5625 at half the lifetime, 0 at its end.
    const float s = d * d, A = (1.0f - s * s) * 0.6f;
    const EkCoord3d centre(P.x, P.y + g, P.z);
    const int n = int(m_cloud.size());
    // Two angles drive each sprite: a0 sets its size, shade and height, a1 its slow sideways drift
    // at a hundredth of the swirl. The sprites are spread evenly over one turn.
    float a0 = Wrap(m_swirl), a1 = Wrap(m_swirl * 0.01f);
    const float stepAngle = n > 0 ? fxparts::kTwoPi / float(n) : 0.0f;
    for (EkSprite* sprite : m_cloud) {
        // Runs from -0.5 to 0.5 at the start and from 0 to 1 at the end. A larger t makes a sprite
        // bigger, darker and more opaque; the 0.3 in the size keeps it positive even at t = -0.5.
        const float t = std::cos(a0) * 0.5f + s * 0.5f;
        const int v = 255 - int(t * 255.0f);
        const int gb = int(float(v) * 0.7f);
        sprite->color.r = float(v) / 255.0f;
        sprite->color.g = sprite->color.b = float(gb) / 255.0f;
        // Needs the clamp because t + 0.2 goes down to -0.3 early on.
        sprite->color.a = fxlimits::Clamp((t + 0.2f) * A, 0.0f, 1.0f);
        fxparts::SizeSprite(sprite, (t * 0.5f + 0.3f) * r * 0.5f);
        fxparts::PlaceSprite(sprite, EkCoord3d(centre.x + std::cos(a1 * 4.89f) * r * 0.1f * t * g,
                                               centre.y + std::sin(-a0) * r * 0.05f * t * (1.0f - g * 0.5f),
                                               centre.z + std::sin(a1 * 4.89f) * r * 0.1f * t * g));
        sprite->rotation += m_step * 0.7f * (1.0f - s);
        sprite->visible = true;
        a0 = Wrap(a0 + stepAngle);
        a1 = Wrap(a1 + stepAngle);
    }
    // The swirl slows to a stop as s nears 1. The sum itself stays unwrapped: taking off a full
    // turn here would make a1, which uses a hundredth of it, jump.
    m_swirl += (1.0f - s) * m_step;
    // The fire burns out in the first quarter, shrinking to 30 percent of its first size while it
    // fades.
    const float h = std::min(1.0f, 4.0f * d);
    for (size_t i = 0; i < m_fire.size(); ++i) {
        EkSprite* sprite = m_fire[i];
        fxparts::SizeSprite(sprite, (1.0f - 0.7f * h) * r * 0.7f);
        EkCoord3d at = sprite->position.localPos;
        // Covers 2 percent of the remaining way to the centre on each refresh, so a sprite closes
        // in without overshooting.
        at = at + (P - at) * 0.02f;
        fxparts::PlaceSprite(sprite, at);
        sprite->rotation += m_step * ((i % 2) ? 1.0f : -1.0f) * (1.0f - h) * 3.0f;
        sprite->color.a = 1.0f - h;
        sprite->visible = true;
    }
}
