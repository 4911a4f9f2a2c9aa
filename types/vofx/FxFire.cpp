/*
 * Burns a standing fire of rising flame sprites that turn to smoke, with a glow, two flickering
 * lights and a sound. Unlike the explosions it handles its own loading, events and timing.
 * ProcessEvent gathers position, room, push, speed, radius and lifetime until the trigger calls
 * Start; after that these settings no longer change. Refresh then fades the fire in, lets its life
 * run down and fades it out before removing it. On the server it also hurts vehicles near the base
 * at intervals through Hurt.
 */
#include "types/vofx/FxFire.h"

#include "types/vofx/FxLimits.h"
#include "types/vofx/FxParts.h"
#include "types/vofx/FxType.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/lights/EkLight.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/lights/EkSpriteTemplate.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/sound/VoSound.h"
#include "voengine/core/types/VoTypeDatabase.h"

#include <algorithm>
#include <cmath>
#include <vector>

FxFireType::FxFireType(NfDatabase* database, void* module, const char* path) : NfType(database)
{
    SetName("FxFire");
    SetModulePath(path);
    SetModule(module);
    new NfDependency(GetDependencies(), "Graphics\\Effects\\Textures\\vo_fire.gti", 0); // the heap owns it
    new NfDependency(GetDependencies(), "Sound\\Ingame\\Effects\\Burning.wav", 0);
}

FxFireType::~FxFireType() { FxFireType::Free(); }

NfTypeInstance* FxFireType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!Load()) {
        Free();
        return nullptr;
    }
    return new FxFire(heap, main, this);
}

bool FxFireType::Load()
{
    if (m_loaded)
        return true;
    NfMain* main = GetMain();
    NfDatabase* database = GetDatabase();
    // These are checked before anything is allocated, so a failure here leaves nothing behind.
    if (!main || !database || !database->GetEkRoot() || !main->GetTextureBank())
        return false;
    m_world = new EkWorld(database->GetEkRoot());
    m_world->name.SetName("FxFire");
    m_textures = new GtTextureGroup(main->GetTextureBank());
    m_textures->AddSearchPath("%s", FxType::kTexturePath);
    GtTextureReference* flame = m_textures->AddTexture("vo_fire", false, false);
    GtTextureReference* smoke = m_textures->AddTexture("vo_smoke_white", false, false);
    // This and the later failures leave the world and the groups made so far in place; whoever
    // calls Load must call Free when it returns false, as CreateInstance does.
    if (!flame || !smoke)
        return false;
    m_flame = new EkSpriteTemplate(m_world);
    m_flame->SetTexture(flame->GetTexture());
    m_flame->SetAlphaMode(GT_ALPHA_ADD);
    m_smoke = new EkSpriteTemplate(m_world);
    m_smoke->SetTexture(smoke->GetTexture());
    m_smoke->SetAlphaMode(GT_ALPHA_BLEND);
    // Without a sound device the fire burns silently.
    if (NfSoundDevice* sound = main->GetSoundDevice()) {
        m_samples = sound->CreateSampleBank();
        // Having no device is accepted, but a device that yields no bank or sample fails the whole
        // load.
        if (!m_samples)
            return false;
        m_samples->AddSearchPath("%s", FxType::kSoundPath);
        m_sound = m_samples->AddSample("Burning");
        if (!m_sound)
            return false;
    }
    m_loaded = true;
    return true;
}

void FxFireType::Free()
{
    // Each pointer is nulled once dropped, so Free works after a partial load and when called
    // twice.
    m_sound = nullptr;
    delete m_samples;
    m_samples = nullptr;
    // The templates are the world's.
    m_flame = m_smoke = nullptr;
    delete m_textures;
    m_textures = nullptr;
    delete m_world;
    m_world = nullptr;
    m_loaded = false;
}

FxFire::FxFire(NfUIDHeap* heap, NfMain* main, FxFireType* type) : NfTypeInstance(heap, main, type), m_fireType(type)
{
    // The slot after the last flame holds the glow. It is made here without a room, and Start
    // places it, attaches it and shows it.
    m_sprites[kFlames] =
        fxparts::MakeSprite(type->GetFlame(), nullptr, EkCoord3d(), 1.0f, EkColorFltA(0.878f, 0.498f, 0.498f, 1.0f),
                            false);
}

FxFire::~FxFire()
{
    for (EkSprite*& s : m_sprites) {
        delete s;
        s = nullptr;
    }
    fxparts::DeleteLight(m_light1);
    fxparts::DeleteLight(m_light2);
    NfSoundDevice* sound = m_main ? m_main->GetSoundDevice() : nullptr;
    // Only a handle is kept, so the voice is looked up again and may turn out to be gone.
    if (NfSound* voice = sound && m_voice ? sound->GetSoundByHandle(m_voice) : nullptr)
        voice->Destroy();
}

void FxFire::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    // Once started, a fire takes no more settings and no second trigger, though the base class
    // still sees the event below.
    if (!m_started) {
        const NFEVENT code = event->GetType();
        NfServer* server = fxparts::ServerOf(m_main);
        switch (code) {
        case EVENT_SETPOS:
        case EVENT_APPLYFORCE:
            // Events are passed on only after they have been read successfully; a malformed one is
            // neither stored nor broadcast.
            if (EkCoord3d v; fxparts::ReadVector(event, &v)) {
                event->Broadcast(server, true);
                if (code == EVENT_SETPOS)
                    m_position = v;
                else
                    m_push = v;
            }
            break;
        case EVENT_SETROOM:
            if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
                event->Broadcast(server, true);
                m_position.room = fxparts::RoomById(m_main, e->GetValue());
            }
            break;
        case EVENT_SETSPEED:
        case EVENT_PYRO_SETRADIUS:
        case EVENT_PYRO_SETLIFETIME:
            if (const NfEventFloat* e = voevent::Exact<NfEventFloat>(event))
                if (std::isfinite(e->GetValue())) {
                    event->Broadcast(server, true);
                    // The broadcast event carries the value as received; the limits apply to the
                    // copy kept here. A speed loses its sign first, so -3 counts as 3.
                    const float v = e->GetValue();
                    if (code == EVENT_SETSPEED)
                        m_speed = std::min(std::fabs(v), fxlimits::kMaxSpeed);
                    else if (code == EVENT_PYRO_SETRADIUS)
                        m_radius = fxlimits::Clamp(v, 0.0f, fxlimits::kMaxRadius);
                    else
                        m_lifeRemaining = m_lifetime = fxlimits::Clamp(v, 0.0f, fxlimits::kMaxBurnTime);
                }
            break;
        case EVENT_PYRO_TRIGGER:
            // Runs before the broadcast, and m_started is then already set.
            Start();
            event->Broadcast(server, true);
            break;
        default:
            break;
        }
    }
    NfTypeInstance::ProcessEvent(event);
}

void FxFire::Start()
{
    m_started = true;
    const float r = m_radius;
    // A fire of no size divides by its radius: it never burns.
    if (!(r > 0.0f)) {
        // ProcessEvent goes on using this object after Start returns, so Remove must not destroy
        // it on the spot.
        Remove();
        return;
    }
    const EkCoord3d P = m_position;
    EkRoom* room = m_position.room;
    for (int i = 0; i < kFlames; ++i) {
        // Gives each flame its own slice of the height, so the column is filled evenly from the
        // start: flame 2 with a draw of 0.5 begins 2.5 slices up.
        m_height[i] = (fxparts::Rand01() + float(i)) * r / float(kFlames);
        // Shifts the flame sideways by at most 5% of the radius, 0.5 for a radius of 10.
        m_offsetX[i] = (fxparts::Rand01() - 0.5f) * r * 0.1f;
        m_offsetZ[i] = (fxparts::Rand01() - 0.5f) * r * 0.1f;
        // Made with size and alpha 0; the first running Refresh sets the real values from the
        // height and m_intensity.
        m_sprites[i] = fxparts::MakeSprite(m_fireType->GetFlame(), room,
                                           EkCoord3d(P.x + m_offsetX[i], P.y + m_height[i], P.z + m_offsetZ[i]), 0.0f,
                                           EkColorFltA(0.878f, 0.498f, 0.498f, 0.0f), true);
    }
    m_intensity = 0.0f;
    if (EkSprite* glow = m_sprites[kFlames]) {
        fxparts::SizeSprite(glow, 0.0f);
        fxparts::PlaceSprite(glow, P);
        if (room)
            glow->AttachToRoom(room);
        glow->visible = true;
    }
    fxparts::LightSpec light1;
    light1.colour = EkColorFlt(0.937f, 0.365f, 0.078f);
    light1.innerRange = r * 0.15f;
    light1.range = r * 0.35f;
    light1.intensity = 1.0f;
    light1.lightMap = m_fireType->GetFlame() ? m_fireType->GetFlame()->GetTexture() : nullptr;
    m_light1 = fxparts::MakeLight(room, P, light1);
    fxparts::LightSpec light2;
    light2.colour = EkColorFlt(1.0f, 0.498f, 0.063f);
    light2.innerRange = r;
    light2.range = r * 1.5f;
    light2.intensity = 1.0f;
    m_light2 = fxparts::MakeLight(room, P, light2);
    m_voice = fxparts::PlaySound(m_fireType->GetSound(), m_position, r, r * 3.0f, 1.0f, 1.0f, true);
}

// Here q is a squared distance. The damage falls in a straight line over q, from kDamage at the
// centre to 0 at v. With radius 10, a is 2 and v 16, so a target at distance 2 has q = 4 and takes
// three quarters of kDamage.
float FxFire::DamageAt(float radius, float q)
{
    // A radius of 0 would make v 0 and the division below meaningless; written this way the test
    // catches NaN too.
    if (!(radius > 0.0f))
        return 0.0f;
    const float a = radius * 0.2f;
    const float v = a * a * a * a;
    return q < v ? (1.0f - q / v) * kDamage : 0.0f;
}

void FxFire::Hurt(float seconds)
{
    m_damageTimer += seconds;
    if (m_damageTimer <= kDamagePeriod)
        return;
    // Starts again from 0 and drops the excess, so a long step still deals a single hit.
    m_damageTimer = 0.0f;
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    if (!engine)
        return;
    // The damage is centred a fifth of the radius above the base, 2 for a radius of 10.
    const EkCoord3d C(m_position.x, m_position.y + m_radius * 0.2f, m_position.z);
    // The UIDs are collected before any damage is dealt, because a hit may change the actor list
    // while it is being walked. Each actor is then looked up afresh and skipped if it has gone or
    // become inactive.
    std::vector<unsigned> targets;
    for (NfActor* a = engine->GetFirstActor(); a; a = a->GetNextActor())
        if (a->IsActive() && a->IsVehicle())
            targets.push_back(a->GetUID());
    for (unsigned uid : targets) {
        NfActor* actor = engine->GetActorByUID(uid);
        if (!actor || !actor->IsActive())
            continue;
        const float damage = DamageAt(m_radius, (actor->GetPos() - C).LengthSq());
        if (!(damage > 0.0f))
            continue;
        NfEventDamage hurt(uid, EVENT_APPLYDAMAGE);
        hurt.SetDamage(damage);
        hurt.SetSourceUID(GetUID());
        hurt.Process(m_main);
    }
}

void FxFire::Refresh(int64_t elapsed)
{
    const float d = float(elapsed) / 1000.0f;
    if (!m_started) {
        // A fire that is never triggered removes itself after the grace time instead of staying on
        // unseen.
        m_waiting += d;
        if (m_waiting > fxlimits::kStartGrace)
            Remove();
        return;
    }
    if (!IsKeepAlive())
        return;
    const float r = m_radius;
    // Fading in takes 1 second and does not use up the life; fading out takes 2. A lifetime of 10
    // thus lasts about 13 seconds in all. The second condition stops a fading fire from growing
    // again, and sends one with no life straight to removal.
    if (m_intensity < 1.0f && m_lifeRemaining > 0.0f) {
        m_intensity = std::min(1.0f, m_intensity + d);
    } else {
        m_lifeRemaining -= d;
        if (m_lifeRemaining <= 0.0f) {
            m_intensity -= d * 0.5f;
            if (m_intensity < 0.0f) {
                Remove();
                return;
            }
        }
    }
    m_phase += d * float(fxparts::Rand()) * 10.0f / 32767.0f;
    // The flicker swings around 0.75: the sine adds up to 0.25 either way and the noise up to
    // 0.15. The sum lies between 0.35 and 1.15, and the clamp cuts the top at 1.
    const float h = fxlimits::Clamp(float(fxparts::Rand()) * 0.3f / 32767.0f - 0.15f + std::sin(m_phase) * 0.25f + 0.75f,
                                    0.0f, 1.0f);
    if (m_light1) {
        m_light1->innerRange = h * r * 0.15f;
        m_light1->range = h * r * 0.35f;
    }
    if (m_light2)
        m_light2->intensity = h;
    const EkCoord3d P = m_position;
    for (int i = 0; i < kFlames; ++i) {
        EkSprite* s = m_sprites[i];
        // The climb is in proportion to the radius, so at speed 1 any fire takes about 3.3 seconds
        // from base to top.
        m_height[i] += d * m_speed * r * 0.3f;
        if (m_height[i] > r) {
            // A flame past the top comes back at the bottom with a new offset. The remainder keeps
            // the height below r even after a step longer than a whole climb.
            m_height[i] = std::fmod(m_height[i], r);
            m_offsetX[i] = (fxparts::Rand01() - 0.5f) * r * 0.1f;
            m_offsetZ[i] = (fxparts::Rand01() - 0.5f) * r * 0.1f;
        }
        if (!s)
            continue;
        // u is the share of the height climbed and m the heat left there. The sprite is flame
        // while m is at least 0.6 and smoke below that, so a weak fire shows only smoke.
        const float u = m_height[i] / r, m = (1.0f - u) * m_intensity;
        float t;
        if (m >= 0.6f) {
            // Flame shrinks and fades to nothing as m nears 0.6: full intensity at u = 0.2 gives m
            // = 0.8 and t = 0.5.
            t = (m - 0.6f) * 2.5f;
            s->SetTemplate(m_fireType->GetFlame());
            fxparts::SizeSprite(s, t * r * 0.2f + 0.05f);
            s->color = EkColorFltA(0.878f, 0.498f, 0.498f, t);
        } else {
            // Smoke takes over with t close to 1 and thins to 0.2 as m reaches 0; m = 0.3 gives
            // 0.6.
            t = m * (1.0f / 0.6f) * 0.8f + 0.2f;
            s->SetTemplate(m_fireType->GetSmoke());
            fxparts::SizeSprite(s, t * r * 0.3f);
            s->color = EkColorFltA(0.627f, 0.627f, 0.627f, t);
        }
        // The push grows with the square of the height, so the base stays put while the top leans:
        // half way up a flame has a quarter of the full shift.
        fxparts::PlaceSprite(s, EkCoord3d(P.x + t * m_offsetX[i] + r * u * u * m_push.x, P.y + m_height[i],
                                          P.z + t * m_offsetZ[i] + u * u * m_push.z * r));
        s->rotation = u * u * fxparts::kTwoPi * ((i % 2) ? 1.0f : -1.0f);
    }
    if (EkSprite* glow = m_sprites[kFlames]) {
        glow->color.a = m_intensity * 0.8f;
        fxparts::SizeSprite(glow, r * 0.16f + m_intensity * 0.05f);
        fxparts::PlaceSprite(glow, P);
        // Tied to the last flame's climb, one full turn each time, so the angle wraps without a
        // jump when that flame returns to the bottom.
        glow->rotation = m_height[kFlames - 1] / r * fxparts::kTwoPi;
    }
    // The damage is dealt on the server only, and comes last, so a fire removed earlier in this
    // call no longer hurts anyone.
    if (IsServer())
        Hurt(d);
}
