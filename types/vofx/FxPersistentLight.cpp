/*
 * Runs a pulsing light from setup to its closing explosion. Events before the trigger fill in
 * position, room, colour and timing; the trigger calls Start, which makes the light, and from then
 * on those settings are no longer read. Refresh advances the age and drives the fade, and a
 * deactivate event only sets a flag that Refresh acts on when a pulse reaches dark. End then
 * launches the follow-up effects and removes the instance.
 */
#include "types/vofx/FxPersistentLight.h"

#include "types/vofx/FxLimits.h"
#include "types/vofx/FxParts.h"
#include "types/vofx/FxType.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/lights/EkLensFlare.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <cmath>

FxPersistentLightType::FxPersistentLightType(NfDatabase* database, void* module, const char* path)
    : NfType(database)
{
    SetName("FxPersistentLight");
    SetModulePath(path);
    SetModule(module);
    new NfDependency(GetDependencies(), "Graphics\\Effects\\Textures\\vo_lightmap_1.gti", 0); // the heap owns it
}

FxPersistentLightType::~FxPersistentLightType() { FxPersistentLightType::Free(); }

NfTypeInstance* FxPersistentLightType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!Load()) {
        // Load can fail after it has allocated the world and texture group, so Free clears up the
        // partial state before the next attempt.
        Free();
        return nullptr;
    }
    return new FxPersistentLight(heap, main, this);
}

bool FxPersistentLightType::Load()
{
    if (m_loaded)
        return true;
    NfMain* main = GetMain();
    NfDatabase* database = GetDatabase();
    if (!main || !database || !database->GetEkRoot() || !main->GetTextureBank())
        return false;
    m_world = new EkWorld(database->GetEkRoot());
    m_world->name.SetName("FxPersistentLight");
    m_textures = new GtTextureGroup(main->GetTextureBank());
    m_textures->AddSearchPath("%s", FxType::kTexturePath);
    m_lightMap = m_textures->AddTexture("vo_lightmap_1", false, false);
    if (!m_lightMap)
        return false;
    // Set last, so a failed Load is tried again on the next call. Free has to come between the
    // two, or the pointers of the first attempt would be overwritten.
    m_loaded = true;
    return true;
}

void FxPersistentLightType::Free()
{
    // The reference came from the texture group, so it is dropped rather than deleted, and before
    // the group goes. Resetting each pointer lets the destructor call Free again without harm.
    m_lightMap = nullptr;
    delete m_textures;
    m_textures = nullptr;
    delete m_world;
    m_world = nullptr;
    m_loaded = false;
}

GtTexture* FxPersistentLightType::GetLightMap() const { return GtTextureReference::GetTexture(m_lightMap); }

FxPersistentLight::FxPersistentLight(NfUIDHeap* heap, NfMain* main, FxPersistentLightType* type)
    : NfTypeInstance(heap, main, type), m_type(type)
{
    fixedStep = true;
    step = kStepMs;
}

FxPersistentLight::~FxPersistentLight() { fxparts::DeleteLight(m_light); }

void FxPersistentLight::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    const NFEVENT code = event->GetType();
    // Settings count only until the trigger. Both before and after it, the event still goes on to
    // the base class at the end.
    if (!m_started) {
        switch (code) {
        case EVENT_SETPOS:
        // The force vector is used as a colour, each part clamped to 0..1: (2, 0.5, -1) becomes
        // (1, 0.5, 0).
        case EVENT_APPLYFORCE:
            if (EkCoord3d v; fxparts::ReadVector(event, &v)) {
                if (code == EVENT_SETPOS)
                    m_position = v;
                else
                    m_colour = EkColorFlt(fxlimits::Clamp(v.x, 0.0f, 1.0f), fxlimits::Clamp(v.y, 0.0f, 1.0f),
                                          fxlimits::Clamp(v.z, 0.0f, 1.0f));
            }
            break;
        case EVENT_SETROOM:
            if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event))
                m_position.room = fxparts::RoomById(m_main, e->GetValue());
            break;
        // These three events carry timing here: radius is the dark pause, lifetime the fade per
        // second, and complexity the age at which the first fade begins.
        case EVENT_PYRO_SETRADIUS:
        case EVENT_PYRO_SETLIFETIME:
        case EVENT_PYRO_SETCOMPLEXITY:
            if (const NfEventFloat* e = voevent::Exact<NfEventFloat>(event))
                if (std::isfinite(e->GetValue())) {
                    const float v = fxlimits::Clamp(e->GetValue(), 0.0f, fxlimits::kMaxLifetime);
                    if (code == EVENT_PYRO_SETRADIUS)
                        m_pause = v;
                    else if (code == EVENT_PYRO_SETLIFETIME)
                        m_fadeRate = v;
                    else
                        m_nextFade = v;
                }
            break;
        case EVENT_PYRO_TRIGGER:
            Start();
            break;
        default:
            break;
        }
    } else if (code == EVENT_DEACTIVATE) {
        // Nothing ends yet; Refresh checks the flag when the star reaches 0, so the current pulse
        // is finished first.
        m_explode = true;
    }
    NfTypeInstance::ProcessEvent(event);
}

void FxPersistentLight::Start()
{
    EkRoom* room = m_position.room;
    fxparts::LightSpec spec;
    spec.colour = m_colour;
    spec.intensity = 1.0f;
    spec.range = 0.5f;
    spec.lightMap = m_type->GetLightMap();
    m_light = fxparts::MakeLight(room, m_position, spec);
    // The lens flare is created in the room's world, so it needs both a light and a room that
    // belongs to one.
    if (m_light && room && room->GetWorld()) {
        m_light->lensFlare = EkLensFlare::Create(room->GetWorld(), m_type->GetLightMap(), nullptr);
        m_light->starSize = 0.1f;
        m_light->starIntensity = 1.0f;
        m_light->glowSize = 0.3f;
    }
    m_star = 1.0f;
    // Set even when no light could be made. The pulse then runs unseen and can still finish with
    // End.
    m_started = true;
}

void FxPersistentLight::End()
{
    if (NfTypeInstance* boom = fxparts::MakePrivate(m_main, "FxExplosion")) {
        const unsigned uid = boom->GetUID();
        // The events up to the position trigger set the explosion up, so they must come before it.
        // The maximum damage sent is 0.
        fxparts::SendInteger(m_main, uid, EVENT_SETCREATOR, 0);
        fxparts::SendFloat(m_main, uid, EVENT_PYRO_SETLIFETIME, 10.0f);
        fxparts::SendFloat(m_main, uid, EVENT_PYRO_SETCOMPLEXITY, 1.0f);
        fxparts::SendFloat(m_main, uid, EVENT_PYRO_SETRADIUS, 0.2f);
        fxparts::SendFloat(m_main, uid, EVENT_PYRO_SETMAXDAMAGE, 0.0f);
        fxparts::SendCoord(m_main, uid, EVENT_PYRO_SETNORMAL, EkCoord3d(0.0f, -1.0f, 0.0f));
        fxparts::SendPosTrigger(m_main, uid, m_position);
    }
    // Draws of 0 to 49 out of 0 to 99 start a fire, about one time in two.
    if (fxparts::Rand() % 100 < 50) {
        // A fire of radius 0 would not burn: the smallest is a hundredth.
        const float radius = float(fxparts::Rand() % 100) * 0.01f;
        if (radius > 0.0f)
            if (NfTypeInstance* fire = fxparts::MakePrivate(m_main, "FxFire")) {
                const unsigned uid = fire->GetUID();
                fxparts::SendCoord(m_main, uid, EVENT_SETPOS, m_position);
                fxparts::SendInteger(m_main, uid, EVENT_SETROOM, fxparts::RoomId(m_position.room));
                fxparts::SendFloat(m_main, uid, EVENT_PYRO_SETCOMPLEXITY, 25.0f);
                // Gives a lifetime from 2 to 11.9 in steps of 0.1; the speed below runs from 1 to
                // 1.198.
                fxparts::SendFloat(m_main, uid, EVENT_PYRO_SETLIFETIME, 2.0f + float(fxparts::Rand() % 100) * 0.1f);
                fxparts::SendFloat(m_main, uid, EVENT_PYRO_SETRADIUS, radius);
                fxparts::SendFloat(m_main, uid, EVENT_SETSPEED, 1.0f + float(fxparts::Rand() % 100) * 0.002f);
                fxparts::SendTrigger(m_main, uid);
            }
    }
    Remove();
}

void FxPersistentLight::Refresh(int64_t elapsed)
{
    const float seconds = float(elapsed) / 1000.0f;
    // An instance that is never triggered removes itself once it has waited longer than the start
    // grace.
    if (!m_started) {
        m_waiting += seconds;
        if (m_waiting > fxlimits::kStartGrace)
            Remove();
        return;
    }
    // While this is false the age stands still too, so the pulse resumes where it stopped.
    if (!IsKeepAlive())
        return;
    m_age += seconds;
    if (m_age >= m_nextFade) {
        // Exactly 0 marks a finished pulse, which is why the end of a fade stores 0. Once the
        // pause is over, the next pulse starts here at full strength.
        if (m_star == 0.0f)
            m_star = 1.0f;
        // With a rate of 2 and a step of 0.1 s the star loses 0.2 a step, so it goes dark in about
        // five steps. At the default rate of 0 it stays at 1.
        m_star -= seconds * m_fadeRate;
        // A fade that lands exactly on 0 ends the pulse too: taken for a
        // new pulse, it would skip the pause and never end.
        if (m_star <= 0.0f) {
            // The pause counts from the current age: a pulse that ends at age 3 with a pause of
            // 1.5 comes back at 4.5. Until then this block is skipped and the light keeps the 0
            // set below.
            m_nextFade = m_age + m_pause;
            m_star = 0.0f;
            if (m_explode) {
                End();
                return;
            }
        }
        if (m_light) {
            m_light->starIntensity = m_star;
            // The light follows the star at 0.7 of its strength, so a star of 0.5 gives 0.35.
            // Before the first fade it still has the 1.0 from Start.
            m_light->intensity = m_star * 0.7f;
        }
    }
}
