/*
 * Plays a large explosion in two phases: a short flash of lights and bright sprites, then a run of
 * smaller explosions set off one by one at the places of drifting particles, with three smoke
 * sprites growing and fading throughout. The type loads the textures, templates and sound on the
 * first instance and lends them to the instances. An instance takes its values by event until a
 * positioned trigger calls Start, which builds the parts and, on the host, deals the damage at
 * once. After that Refresh counts the remaining time down and derives nearly every size, colour
 * and place afresh from it.
 */
#include "types/vofx/FxMultiExplosion.h"

#include "types/vofx/FxBlast.h"
#include "types/vofx/FxLimits.h"
#include "types/vofx/FxParts.h"
#include "types/vofx/FxType.h"

#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/lights/EkSpriteTemplate.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/sound/VoSound.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/effects/particles/VoParticles.h"

#include <cmath>
#include <vector>

FxMultiExplosionType::FxMultiExplosionType(NfDatabase* database, void* module, const char* path) : NfType(database)
{
    SetName("FxMultiExplosion");
    SetModulePath(path);
    SetModule(module);
    for (const char* need : {"Graphics\\Effects\\Textures\\vo_smoke.gti", "Graphics\\Effects\\Textures\\vo_explosion.gti",
                             "Graphics\\Effects\\Textures\\vo_lightmap_1.gti", "Sound\\Ingame\\Effects\\xplo1.wav"})
        new NfDependency(GetDependencies(), need, 0); // the heap owns it
}

FxMultiExplosionType::~FxMultiExplosionType() { FxMultiExplosionType::Free(); }

// Resources are loaded with the first instance. A failed load may have built some of them, so Free
// takes them down and a later attempt begins from null pointers.
NfTypeInstance* FxMultiExplosionType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!Load()) {
        Free();
        return nullptr;
    }
    return new FxMultiExplosion(heap, main, this);
}

GtTexture* FxMultiExplosionType::GetLightMap() const { return GtTextureReference::GetTexture(m_lightMap); }

// m_loaded is set only at the very end, and a failure returns with whatever was built so far still
// held. A caller that gets false must call Free before it tries again, since a second run
// overwrites the pointers.
bool FxMultiExplosionType::Load()
{
    if (m_loaded)
        return true;
    NfMain* main = GetMain();
    NfDatabase* database = GetDatabase();
    if (!main || !database || !database->GetEkRoot() || !main->GetTextureBank())
        return false;
    main->Write("Loading FxMultiExplosion...\n");
    m_world = new EkWorld(database->GetEkRoot());
    m_world->name.SetName("FxMultiExplosion");
    m_textures = new GtTextureGroup(main->GetTextureBank());
    m_textures->AddSearchPath("%s", FxType::kTexturePath);
    m_lightMap = m_textures->AddTexture("vo_lightmap_1", false, false);
    GtTextureReference* smoke = m_textures->AddTexture("vo_smoke", false, false);
    GtTextureReference* flash = m_textures->AddTexture("vo_explosion", false, false);
    if (!m_lightMap || !smoke || !flash)
        return false;
    m_smoke = new EkSpriteTemplate(m_world);
    m_smoke->SetTexture(smoke->GetTexture());
    m_smoke->SetAlphaMode(GT_ALPHA_BLEND);
    m_flash = new EkSpriteTemplate(m_world);
    m_flash->SetTexture(flash->GetTexture());
    m_flash->SetAlphaMode(GT_ALPHA_ADD);
    // Having no sound device is not a failure: the type loads with a null sound. A device without
    // its bank or sample is one.
    if (NfSoundDevice* sound = main->GetSoundDevice()) {
        m_samples = sound->CreateSampleBank();
        if (!m_samples)
            return false;
        m_samples->AddSearchPath("%s", FxType::kSoundPath);
        m_sound = m_samples->AddSample("Xplo1");
        if (!m_sound)
            return false;
    }
    m_loaded = true;
    return true;
}

// Can be called at any stage of loading and more than once, as deleting null does nothing and each
// pointer is reset. The sprite templates are just forgotten here, with no delete of their own; the
// world they were built on goes last.
void FxMultiExplosionType::Free()
{
    m_sound = nullptr;
    delete m_samples;
    m_samples = nullptr;
    m_smoke = m_flash = nullptr;
    m_lightMap = nullptr;
    delete m_textures;
    m_textures = nullptr;
    delete m_world;
    m_world = nullptr;
    m_loaded = false;
}

FxMultiExplosion::FxMultiExplosion(NfUIDHeap* heap, NfMain* main, FxMultiExplosionType* type)
    : NfTypeInstance(heap, main, type), m_type(type)
{
}

FxMultiExplosion::~FxMultiExplosion()
{
    EndFlash();
    for (EkSprite*& s : m_smoke) {
        delete s;
        s = nullptr;
    }
    // The cluster was given the address of m_burst, so it is destroyed here, while the members
    // still exist.
    m_cluster.reset();
}

// Runs when the flash is over and again from the destructor; the sprite pointers are nulled so
// that the second pass finds nothing to delete.
void FxMultiExplosion::EndFlash()
{
    fxparts::DeleteLight(m_light1);
    fxparts::DeleteLight(m_light2);
    for (EkSprite*& s : m_large) {
        delete s;
        s = nullptr;
    }
    for (EkSprite*& s : m_small) {
        delete s;
        s = nullptr;
    }
}

void FxMultiExplosion::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    // Once started, the effect ignores further values and triggers, and they are not broadcast
    // from here; the base class still receives every event.
    if (!m_started) {
        const NFEVENT code = event->GetType();
        if (code == EVENT_PYRO_SETRADIUS || code == EVENT_PYRO_SETLIFETIME || code == EVENT_PYRO_SETMAXDAMAGE) {
            const NfEventFloat* e = voevent::Exact<NfEventFloat>(event);
            if (e && std::isfinite(e->GetValue())) {
                event->Broadcast(fxparts::ServerOf(m_main), true);
                const float v = e->GetValue();
                // A new lifetime also resets the countdown, so both are equal when the effect
                // starts.
                if (code == EVENT_PYRO_SETRADIUS)
                    m_radius = fxlimits::Clamp(v, 0.0f, fxlimits::kMaxRadius);
                else if (code == EVENT_PYRO_SETLIFETIME)
                    m_remaining = m_lifetime = fxlimits::Clamp(v, 0.0f, fxlimits::kMaxLifetime);
                else
                    m_maxDamage = fxlimits::Clamp(v, 0.0f, fxlimits::kMaxDamage);
            }
        } else if (code == EVENT_PYRO_SETPOSTRIGGER) {
            if (const NfEventPosition* e = voevent::Exact<NfEventPosition>(event)) {
                event->Broadcast(fxparts::ServerOf(m_main), true);
                // A position that is not finite is skipped, yet the effect still starts, at the
                // position it had.
                if (voevent::Finite(e->GetPosition()))
                    m_position = e->GetPosition();
                m_position.room = fxparts::RoomById(m_main, e->GetRoomID());
                Start();
            }
        }
    }
    NfTypeInstance::ProcessEvent(event);
}

// Builds everything from the values held at this moment. ProcessEvent calls it only while
// m_started is false, which keeps the parts from being built twice over the same pointers.
void FxMultiExplosion::Start()
{
    const float r = m_radius;
    const EkCoord3d P = m_position;
    EkRoom* room = m_position.room;
    fxparts::LightSpec light1;
    light1.colour = EkColorFlt(1.0f, 0.753f, 0.0f);
    light1.range = r;
    light1.lightMap = m_type->GetLightMap();
    m_light1 = fxparts::MakeLight(room, P, light1);
    fxparts::LightSpec light2;
    light2.range = r * 2.0f;
    m_light2 = fxparts::MakeLight(room, P, light2);
    // The smoke begins at size 0; Refresh gives it its size from the first tick on.
    for (EkSprite*& s : m_smoke)
        s = fxparts::MakeSprite(m_type->GetSmoke(), room, P, 0.0f, EkColorFltA(0.122f, 0.122f, 0.122f, 0.561f), true);
    // Spreads points over a horizontal square centred on the explosion, at its own height. For
    // draws between 0 and 1, a radius of 4 and a spread of 0.5 give offsets of up to 1 unit either
    // way in x and z.
    auto scatter = [&](float spread) {
        const float q1 = fxparts::Rand01(), q2 = fxparts::Rand01();
        return EkCoord3d(P.x + (q1 - 0.5f) * r * spread, P.y, P.z + (q2 - 0.5f) * r * spread);
    };
    const EkColorFltA flash(0.498f, 0.498f, 0.498f, 0.812f);
    for (EkSprite*& s : m_large)
        s = fxparts::MakeSprite(m_type->GetFlash(), room, scatter(0.5f), r, flash, true);
    for (EkSprite*& s : m_small)
        s = fxparts::MakeSprite(m_type->GetFlash(), room, scatter(0.3f), r, flash, true);

    // Without a room or a flash template there is no cluster, and Refresh then has no places for
    // secondary explosions and creates none.
    if (room && m_type->GetFlash()) {
        m_cluster.reset(new NfParticleCluster(m_main));
        m_cluster->CreateTemplate(m_type->GetWorld(), m_type->GetFlash()->GetTexture(), GT_ALPHA_ADD);
        m_burst.SetData(m_lifetime, 0.25f, 0.0f, 0.5f, 0.5f, 0.2f, 0.2f);
        m_burst.acceleration = EkCoord3d();
        m_cluster->SetGenerator(&m_burst);
        // One particle for each secondary explosion: Refresh uses the particle whose place in the
        // list equals the number already handled.
        m_cluster->CreateParticles(kSecondaries);
        m_cluster->SetPosition(m_position);
        m_cluster->InitSprites(0x60C0C0C0u, 0.01f, false);
        m_cluster->recycle = true;
        m_cluster->Trigger(0.0f);
    }
    fxparts::PlaySound(m_type->GetSound(), m_position, 20.0f, 200.0f, 1.0f, 0.6f + fxparts::Rand01(), false);
    if (IsServer())
        Blast();
    m_started = true;
}

// Lifts the players nearby, then kicks and damages the actors the blast reaches. The damage
// follows the distance measured before any of these pushes.
void FxMultiExplosion::Blast()
{
    const float r = m_radius;
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    // Every term divides by r^2 or by 49 r^2.
    if (!engine || !(r > 0.0f))
        return;
    // The lift falls evenly with the squared distance q: F * (D - q) is exactly 1 at q = E, one
    // radius away, and would reach 0 at q = D.
    const float E = r * r, D = kPushReach * r * r, F = 1.0f / (D - E);
    fxblast::Blast blast;
    blast.point = m_position;
    blast.radius = r;
    blast.maxDamage = m_maxDamage;
    blast.source = GetUID();
    blast.form = fxblast::Form::kInverseSquare;
    blast.push = fxblast::Push::kMassScaled;
    blast.threshold = 1.0f;
    // The ids are gathered first because the events sent below can remove actors, which would
    // break a walk along the live list.
    std::vector<unsigned> targets;
    for (NfActor* a = engine->GetFirstActor(); a; a = a->GetNextActor())
        if (a->IsActive())
            targets.push_back(a->GetUID());
    NfServer* server = fxparts::ServerOf(m_main);
    for (unsigned uid : targets) {
        NfActor* actor = engine->GetActorByUID(uid);
        if (!actor || !actor->IsActive())
            continue;
        const float q = (actor->GetPos() - m_position).LengthSq();
        // The lift is for player actors only and stops a little short of D, where D - q is down to
        // 1. If D itself is 1 or less, nobody is lifted.
        if (actor->GetPlayer() && D - q > 1.0f) {
            NfEventForce push(uid, EVENT_APPLYFORCE);
            push.SetForce(EkCoord3d(0.0f, F * (D - q), 0.0f));
            push.SetInteger(1);
            push.Process(m_main);
            push.Broadcast(server, true);
        }
        // Processing the push may have removed the actor, so the pointer is fetched again before
        // it is used.
        actor = engine->GetActorByUID(uid);
        if (!actor)
            continue;
        const float damage = fxblast::DamageAt(blast, q);
        // Damage of exactly the threshold, 1, is dropped too, and with it the kick.
        if (!(damage > blast.threshold))
            continue;
        EkCoord3d point, impulse;
        // When no impulse can be worked out the kick is left out, but the damage below still
        // applies.
        if (fxblast::Impulse(blast, actor, damage, &point, &impulse)) {
            NfEventImpulse kick(uid, EVENT_APPLYIMPULSE);
            kick.SetPoint(point);
            kick.SetImpulse(impulse);
            kick.SendToServer(server, true);
        }
        if (!engine->GetActorByUID(uid))
            continue;
        // The damage names this effect's own id as its source, the same one the blast carries.
        NfEventDamage hurt(uid, EVENT_APPLYDAMAGE);
        hurt.SetDamage(damage);
        hurt.SetSourceUID(GetUID());
        hurt.Process(m_main);
    }
}

void FxMultiExplosion::Refresh(int64_t elapsed)
{
    const float d = float(elapsed) / 1000.0f;
    if (!m_started) {
        m_waiting += d;
        if (m_waiting > fxlimits::kStartGrace)
            Remove();
        return;
    }
    // While this holds the effect back, the tick is not taken off the remaining time, so the
    // explosion pauses instead of running out.
    if (!IsKeepAlive())
        return;
    const float r = m_radius, L = m_lifetime, F = m_flashDuration;
    m_remaining -= d;
    const float R = m_remaining;
    if (R <= 0.0f) {
        Remove();
        return;
    }
    const EkCoord3d P = m_position;
    // Outside the flash g stays 1, the value it approaches as the flash ends, so the smoke size
    // does not jump between the phases.
    float g = 1.0f;
    // Over the flash p runs from 0 to 1 while h falls as a square. At p = 0.5, h is 0.25 and g is
    // 0.75: the first light has intensity 0.5 and range 7.5 r, the second intensity 0.25 and range
    // 19.75 r. A flash duration of 0 never enters here, so p does not divide by it. A lifetime no
    // longer than the flash stays here to the end and sets off no secondaries.
    if (R > L - F && !m_flashOver) {
        const float p = (L - R) / F, h = (1.0f - p) * (1.0f - p);
        g = 1.0f - h;
        if (m_light1) {
            m_light1->intensity = 1.0f - p;
            m_light1->range = g * r * 10.0f;
        }
        if (m_light2) {
            m_light2->intensity = h;
            m_light2->range = (g * 25.0f + 1.0f) * r;
            m_light2->color = EkColorFlt(1.0f, (h + 1.0f) * 0.5f, h);
        }
        for (int i = 0; i < kLargeFlashes; ++i)
            if (EkSprite* s = m_large[i]) {
                // Neighbouring sprites turn in opposite directions.
                const float sign = (i % 2) ? 1.0f : -1.0f;
                fxparts::SizeSprite(s, float(i) * r / 3.0f);
                s->rotation = sign * (float(i) + p * p * 2.0f);
                // Keeps the scattered x and z from Start. The height is worked out from P.y each
                // time, not added up, so it does not depend on the tick rate. With r = 3, i = 2
                // and g = 0.75 the sprite is sized 2 and stands 0.375 above P.
                EkCoord3d at = s->position.localPos;
                at.y = P.y + g * (float(i) * r / 3.0f) * 0.25f;
                fxparts::PlaceSprite(s, at);
                s->color.a = h;
            }
        for (int i = 0; i < kSmallFlashes; ++i)
            if (EkSprite* s = m_small[i]) {
                const float sign = (i % 2) ? 1.0f : -1.0f;
                // The small sprites keep one size and differ in rotation and rise only.
                fxparts::SizeSprite(s, r * 0.4f);
                s->rotation = sign * p * p * 2.0f + float(i);
                EkCoord3d at = s->position.localPos;
                at.y = P.y + g * (float(i) * r / 12.0f) * 0.35f;
                fxparts::PlaceSprite(s, at);
                s->color.a = h;
            }
    } else {
        // The first tick past the flash removes its lights and sprites; the flag also keeps the
        // flash branch from being entered again.
        if (!m_flashOver) {
            m_flashOver = true;
            EndFlash();
        }
        if (m_cluster)
            m_cluster->Refresh(elapsed);
        const float n = float(m_secondaries);
        // The time left after the flash, scaled to run from 5 down to 0.
        const float rest = L - F > 0.0f ? R / (L - F) * 5.0f : 0.0f;
        // Allows at most one secondary per tick. The first comes as soon as rest is below 5. Later
        // ones wait for a factor of 0.7 plus a fresh random part, times the number already
        // handled: with a factor of 1 and two handled, rest must be below 3, when two fifths of
        // the time after the flash has gone.
        if (m_secondaries < kSecondaries && 5.0f - (float(fxparts::Rand()) / 65535.0f + 0.7f) * n > rest) {
            NfParticle* particle = m_cluster ? m_cluster->GetFirstParticle() : nullptr;
            for (int i = 0; particle && i < m_secondaries; ++i)
                particle = particle->GetNext();
            NfTypeInstance* boom = particle ? fxparts::MakePrivate(m_main, "FxExplosion") : nullptr;
            if (boom) {
                // The trigger is sent last, so that radius, lifetime and damage are in place when
                // the secondary starts.
                const unsigned uid = boom->GetUID();
                fxparts::SendFloat(m_main, uid, EVENT_PYRO_SETRADIUS, r * 0.75f);
                fxparts::SendFloat(m_main, uid, EVENT_PYRO_SETLIFETIME, 2.0f);
                fxparts::SendFloat(m_main, uid, EVENT_PYRO_SETMAXDAMAGE, 10.0f);
                fxparts::SendPosTrigger(m_main, uid, particle->position);
            }
            // Counts even when there was no particle or no instance, so a secondary that could not
            // be made is skipped, not tried again on the next tick.
            ++m_secondaries;
        }
    }
    // The smoke follows the square of the remaining share of life. Halfway, m is 0.25 and w is
    // 0.75; with the flash over, S is 2 r, the middle sprite is 3 r wide and the opacity is 0.125.
    const float m = L > 0.0f ? (R * R) / (L * L) : 0.0f, w = 1.0f - m;
    const float S = (2.0f * w + 0.5f * g) * r;
    EkCoord3d u;
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    if (EkCamera* camera = engine ? engine->GetCamera() : nullptr) {
        u = camera->world.pos - P;
        const float l2 = u.LengthSq();
        // A camera exactly at P has no direction; u then stays zero, which avoids dividing by zero
        // and puts all three sprites at P.
        if (l2 > 0.0f)
            u = u * (1.0f / std::sqrt(l2));
    }
    // One outer sprite moves toward the camera and the other away from it, each by up to half a
    // radius as w nears 1.
    const EkCoord3d o = u * (w * r * 0.5f);
    const EkCoord3d at[kSmokeSprites] = {P, P + o, P - o};
    for (int i = 0; i < kSmokeSprites; ++i)
        if (EkSprite* s = m_smoke[i]) {
            s->color.a = m * 0.5f;
            fxparts::SizeSprite(s, i == 0 ? 1.5f * S : S);
            s->rotation = i == 0 ? w : -w;
            fxparts::PlaceSprite(s, at[i]);
        }
}
