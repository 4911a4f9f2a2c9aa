/*
 * Makes trails of particles that follow an actor. A table of looks and kinds yields the types, and
 * a type loads its textures and builds the instance class for its kind. Before the start trigger,
 * events fill in an instance's values; from then on StoreValue ignores them and Refresh moves the
 * emitter along the actor's path. The damage and bubble variants run the base refresh first, then
 * switch emission by the state of the followed vehicle. Once the actor is gone, the cluster runs
 * out and the instance removes itself.
 */
#include "types/vofx/FxTrail.h"

#include "types/vofx/FxLimits.h"
#include "types/vofx/FxParts.h"
#include "types/vofx/FxType.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEvents.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

struct TrailDef {
    const char* name;
    FxTrailType::Look look;
    FxTrailType::Kind kind;
};

// In the order the plug-in makes them among its other types.
const TrailDef kTrails[] = {
    {"FxBubbleTail", {"vo_bubble", nullptr, GT_ALPHA_BLEND}, FxTrailType::Kind::kBubble},
    {"FxSmokeTail", {"vo_smoke_white", nullptr, GT_ALPHA_BLEND}, FxTrailType::Kind::kPlain},
    {"FxDDSmokeTail", {"vo_smoke_white", nullptr, GT_ALPHA_BLEND}, FxTrailType::Kind::kDamage},
    {"FxBlackSmokeTail", {"vo_smoke", nullptr, GT_ALPHA_BLEND}, FxTrailType::Kind::kPlain},
    {"FxFireTail", {"vo_fire", "vo_lightmap_1", GT_ALPHA_ADD}, FxTrailType::Kind::kPlain},
    {"FxDDFireTail", {"vo_fire", "vo_lightmap_1", GT_ALPHA_ADD}, FxTrailType::Kind::kDamage},
};

// Gives the dependency's file path, such as kTexturePath followed by \vo_bubble.gti. Load asks for
// the bare name instead, with the same folder as search path.
std::string Needed(const char* texture)
{
    return std::string(FxType::kTexturePath) + "\\" + texture + ".gti";
}

} // namespace

void FxCreateTrailTypes(NfDatabase* database, void* module, const char* path, int which)
{
    // An index outside the table makes nothing.
    if (which < 0 || which >= int(sizeof kTrails / sizeof kTrails[0]))
        return;
    const TrailDef& d = kTrails[which];
    new FxTrailType(database, d.name, d.look, d.kind, module, path);
}

FxTrailType::FxTrailType(NfDatabase* database, const char* name, const Look& look, Kind kind, void* module,
                         const char* path)
    : NfType(database), m_look(look), m_kind(kind)
{
    SetName(name);
    SetModulePath(path);
    SetModule(module);
    // Dependencies are declared at construction, before any Load. The fire looks declare two, the
    // others one.
    for (const char* texture : {look.texture, look.second})
        if (texture)
            new NfDependency(GetDependencies(), Needed(texture).c_str(), 0); // the heap owns it
}

FxTrailType::~FxTrailType() { FxTrailType::Free(); }

NfTypeInstance* FxTrailType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    if (!Load()) {
        // A Load that fails part way leaves the world and texture group allocated; Free clears
        // them so that the next attempt starts from nothing.
        Free();
        return nullptr;
    }
    switch (m_kind) {
    case Kind::kDamage:
        return new FxDamageTrail(heap, main, this);
    case Kind::kBubble:
        return new FxBubbleTail(heap, main, this);
    case Kind::kPlain:
        break;
    }
    return new FxTrail(heap, main, this);
}

bool FxTrailType::Load()
{
    if (m_loaded)
        return true;
    NfMain* main = GetMain();
    NfDatabase* database = GetDatabase();
    if (!main || !database || !database->GetEkRoot() || !main->GetTextureBank())
        return false;
    m_world = new EkWorld(database->GetEkRoot());
    m_world->name.SetName(GetName());
    m_textures = new GtTextureGroup(main->GetTextureBank());
    m_textures->AddSearchPath("%s", FxType::kTexturePath);
    m_particle = m_textures->AddTexture(m_look.texture, false, false);
    if (m_look.second)
        m_second = m_textures->AddTexture(m_look.second, false, false);
    // The second texture counts as missing only when the look names one. m_loaded is set after
    // this test, so a failed load is not taken for a finished one.
    if (!m_particle || (m_look.second && !m_second))
        return false;
    m_loaded = true;
    return true;
}

void FxTrailType::Free()
{
    // The references are dropped along with the group they came from. Deleting null is harmless,
    // so this also works after a partial load or a second call.
    m_particle = m_second = nullptr;
    delete m_textures;
    m_textures = nullptr;
    delete m_world;
    m_world = nullptr;
    m_loaded = false;
}

GtTexture* FxTrailType::GetParticleTexture() const { return GtTextureReference::GetTexture(m_particle); }

FxTrail::FxTrail(NfUIDHeap* heap, NfMain* main, FxTrailType* type)
    : NfTypeInstance(heap, main, type), m_trailType(type), m_cluster(new NfParticleCluster(main))
{
    // The default complexity follows the local detail setting: a factor of 1 gives 1.5, and no
    // main gives 0. A complexity event before the start replaces it.
    m_complexity = 1.5f * (main ? main->GetDetail().effectsFactor : 0.0f);
    m_cluster->CreateTemplate(type->GetWorld(), type->GetParticleTexture(), type->GetAlpha());
    // The cluster gets the address of m_burst here, but the burst's data is filled in only by
    // Begin, once the values are known.
    m_cluster->SetGenerator(&m_burst);
}

// m_burst is declared after m_cluster and would be destroyed first. Resetting the cluster here
// ends it while its generator still exists.
FxTrail::~FxTrail() { m_cluster.reset(); }

uint32_t FxTrail::ParticleCount() const
{
    // Ten particles per unit of complexity, so 1.5 asks for 15, subject to the limit.
    return uint32_t(fxlimits::Count(m_complexity * 10.0f, fxlimits::kMaxTrailParticles));
}

NfActor* FxTrail::Followed() const
{
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    // The actor is looked up by UID on each call rather than kept as a pointer, so one that has
    // gone gives null. A UID of 0 means that none was set.
    return engine && m_followed ? engine->GetActorByUID(m_followed) : nullptr;
}

void FxTrail::Value(const std::function<void(NfEvent&)>& send, NFEVENT code, float value) const
{
    // The event lives on the stack, so send must finish with it before it returns.
    NfEventFloat e(GetUID(), code);
    e.SetValue(value);
    send(e);
}

void FxTrail::Integer(const std::function<void(NfEvent&)>& send, NFEVENT code, int32_t value) const
{
    NfEventInteger e(GetUID(), code);
    e.SetValue(value);
    send(e);
}

void FxTrail::ForEachInitEvent(const std::function<void(NfEvent&)>& send) const
{
    // UID and colour travel as signed integers; the receiver casts them back to the same bits.
    Integer(send, EVENT_SETCREATOR, int32_t(m_followed));
    Integer(send, EVENT_PYRO_SETCOLOR, int32_t(m_colour));
    Value(send, EVENT_PYRO_SETLIFETIME, m_lifetime);
    Value(send, EVENT_PYRO_SETCOMPLEXITY, m_complexity);
    Value(send, EVENT_PYRO_SETRADIUS, m_radius);
    Value(send, EVENT_SETSPEED, m_speed);
    // The trigger must come last: a receiver that has started ignores the value events.
    if (m_started) {
        NfEvent start(GetUID(), EVENT_PYRO_TRIGGER);
        send(start);
    }
}

void FxTrail::AnswerInitRequest(NfEvent* event)
{
    NfServer* server = fxparts::ServerOf(m_main);
    // The top byte of the sender's UID is taken as the player ID, so 0x03000012 asks for player 3.
    // Without a server or a matching player, nothing is sent.
    NfPlayer* player = server ? server->GetPlayerByID(int(event->GetSender() >> 24)) : nullptr;
    if (player)
        ForEachInitEvent([&](NfEvent& e) { e.SendToClient(server, player, true); });
}

bool FxTrail::StoreValue(NfEvent* event)
{
    // The result tells whether the code is one handled here, not whether a value was stored: a
    // wrong event class, a non-finite number or an event after the start still gives true.
    // Accepted events are broadcast as they came and clamped only when stored, so each receiver
    // applies the limits itself.
    const NFEVENT code = event->GetType();
    switch (code) {
    case EVENT_SETPOS:
        if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event))
            if (!m_started && voevent::Finite(e->GetValue())) {
                event->Broadcast(fxparts::ServerOf(m_main), true);
                m_start = e->GetValue();
            }
        return true;
    case EVENT_SETROOM:
    case EVENT_SETCREATOR:
    case EVENT_PYRO_SETCOLOR:
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event))
            if (!m_started) {
                event->Broadcast(fxparts::ServerOf(m_main), true);
                if (code == EVENT_SETROOM)
                    m_start.room = fxparts::RoomById(m_main, e->GetValue());
                else if (code == EVENT_SETCREATOR)
                    m_followed = uint32_t(e->GetValue());
                else
                    m_colour = uint32_t(e->GetValue());
            }
        return true;
    case EVENT_SETSPEED:
    case EVENT_PYRO_SETRADIUS:
    case EVENT_PYRO_SETLIFETIME:
    case EVENT_PYRO_SETCOMPLEXITY:
        if (const NfEventFloat* e = voevent::Exact<NfEventFloat>(event))
            if (!m_started && std::isfinite(e->GetValue())) {
                event->Broadcast(fxparts::ServerOf(m_main), true);
                const float v = e->GetValue();
                if (code == EVENT_SETSPEED)
                    m_speed = fxlimits::Clamp(v, -fxlimits::kMaxSpeed, fxlimits::kMaxSpeed);
                else if (code == EVENT_PYRO_SETRADIUS)
                    m_radius = fxlimits::Clamp(v, 0.0f, fxlimits::kMaxRadius);
                else if (code == EVENT_PYRO_SETLIFETIME)
                    m_lifetime = fxlimits::Clamp(v, 0.0f, fxlimits::kMaxLifetime);
                else
                    m_complexity = fxlimits::Clamp(v, 0.0f, fxlimits::kMaxComplexity);
            }
        return true;
    case EVENT_DEACTIVATE:
        // Deactivation is only passed on; it changes no state here.
        if (!m_started)
            event->Broadcast(fxparts::ServerOf(m_main), true);
        return true;
    default:
        return false;
    }
}

void FxTrail::Begin()
{
    // Uses the values gathered before the start. The trigger comes after the particles exist and
    // their sprites are set; the sprite size is half the radius, 0.5 by default.
    m_burst.SetData(m_lifetime, m_lifetime * 0.05f, 1.0f, 1.0f, m_speed, m_speed * 0.1f, 1.0f);
    m_cluster->CreateParticles(ParticleCount());
    m_cluster->SetPosition(m_start);
    m_cluster->InitSprites(m_colour, m_radius * 0.5f, true);
    m_cluster->looping = true;
    m_cluster->recycle = true;
    m_cluster->Trigger(m_lifetime);
}

void FxTrail::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    const NFEVENT code = event->GetType();
    if (code == EVENT_INIT_REQ) {
        AnswerInitRequest(event);
        // A damage trail's answer is complete; the plain trails add the
        // instance's clock.
        if (m_trailType->GetKind() != FxTrailType::Kind::kDamage)
            NfTypeInstance::ProcessEvent(event);
        return;
    }
    if (code == EVENT_PYRO_TRIGGER) {
        // Only the first start counts: a second would add another set of
        // particles, and any peer can send one.
        if (!m_started) {
            Begin();
            event->Broadcast(fxparts::ServerOf(m_main), true);
            m_started = true;
        }
    } else {
        // The result is not needed, because the base class gets the event either way.
        StoreValue(event);
    }
    NfTypeInstance::ProcessEvent(event);
}

void FxTrail::Refresh(int64_t elapsed)
{
    if (!m_started) {
        // The elapsed time is in milliseconds, the grace period in seconds. A trail that is never
        // triggered removes itself once the grace period has passed.
        m_waiting += float(elapsed) / 1000.0f;
        if (m_waiting > fxlimits::kStartGrace)
            Remove();
        return;
    }
    m_lastSubSteps = 0;
    // The step below divides by elapsed, so zero must not get past here.
    if (elapsed <= 0)
        return;
    EkPosition current;
    if (NfActor* actor = Followed()) {
        current = actor->GetPos();
        current.room = actor->GetRoom();
    } else {
        // Without an actor, looping ends and the emitter stays at the last place while the
        // remaining particles run out. The instance is removed on a later refresh, when the
        // cluster is no longer triggered.
        if (!m_cluster->IsTriggered()) {
            Remove();
            return;
        }
        m_cluster->looping = false;
        current = m_last;
    }
    // An all-zero m_last means that no position has been recorded yet. The first refresh with an
    // actor then only records one, which avoids a streak from the origin.
    if (m_last.x != 0.0f || m_last.y != 0.0f || m_last.z != 0.0f) {
        // The frame is cut into fixed sub-steps, rounded up, so that particles spread along the
        // path instead of bunching at its end. A frame of 2.5 sub-steps runs 3, each moving 0.4 of
        // the way, so they emit at 0, 0.4 and 0.8 of the path. The cap bounds the work of a long
        // frame, which then covers only part of its path before m_last jumps to the current
        // position.
        const int steps = int(std::min<int64_t>(fxlimits::kMaxTrailSubSteps,
                                                (elapsed + fxlimits::kTrailSubStepMs - 1) / fxlimits::kTrailSubStepMs));
        const EkCoord3d move = (current - m_last) * (float(fxlimits::kTrailSubStepMs) / float(elapsed));
        EkPosition at = m_last;
        for (int i = 0; i < steps; ++i) {
            m_cluster->SetPosition(at);
            m_cluster->Refresh(fxlimits::kTrailSubStepMs);
            // The point advances by portal tracing so that its room can change along the way.
            at.SetPosAndTracePortals(at + move, 0.0f);
        }
        m_lastSubSteps = steps;
    }
    m_last = current;
}

FxDamageTrail::FxDamageTrail(NfUIDHeap* heap, NfMain* main, FxTrailType* type) : FxTrail(heap, main, type) {}

void FxDamageTrail::ForEachInitEvent(const std::function<void(NfEvent&)>& send) const
{
    // Speed is left out because this trail's Begin passes the radius in its place. The health
    // values go before the trigger.
    Integer(send, EVENT_SETCREATOR, int32_t(m_followed));
    Integer(send, EVENT_PYRO_SETCOLOR, int32_t(m_colour));
    Value(send, EVENT_PYRO_SETLIFETIME, m_lifetime);
    Value(send, EVENT_PYRO_SETCOMPLEXITY, m_complexity);
    Value(send, EVENT_PYRO_SETRADIUS, m_radius);
    Value(send, EVENT_PYRO_SETHEALTHRATIO, m_healthRatio);
    Value(send, EVENT_PYRO_SETHEALTHLIMIT, m_healthLimit);
    Value(send, EVENT_PYRO_SETMAXDAMAGE, m_maxDamage);
    NfEvent start(GetUID(), EVENT_PYRO_TRIGGER);
    send(start);
}

void FxDamageTrail::Begin()
{
    // Unlike the plain trail, this one is not triggered here: Refresh does that once the health
    // ratio is at or below the limit.
    m_burst.SetData(m_lifetime, m_lifetime * 0.05f, 1.0f, 1.0f, m_radius, 0.5f, 1.0f);
    m_cluster->CreateParticles(ParticleCount());
    m_cluster->SetPosition(m_start);
    m_cluster->InitSprites(m_colour, m_radius * 0.5f, false);
    m_cluster->looping = true;
    m_cluster->recycle = true;
}

void FxDamageTrail::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    const NFEVENT code = event->GetType();
    // These three are accepted after the start too, since the ratio changes while the trail runs.
    // They stop here and do not reach the base class.
    if (code == EVENT_PYRO_SETMAXDAMAGE || code == EVENT_PYRO_SETHEALTHLIMIT || code == EVENT_PYRO_SETHEALTHRATIO) {
        const NfEventFloat* e = voevent::Exact<NfEventFloat>(event);
        // The host keeps its own ratio: it reads it from the vehicle.
        if (!e || !std::isfinite(e->GetValue()) || (code == EVENT_PYRO_SETHEALTHRATIO && IsServer()))
            return;
        event->Broadcast(fxparts::ServerOf(m_main), true);
        const float v = e->GetValue();
        if (code == EVENT_PYRO_SETMAXDAMAGE)
            m_maxDamage = fxlimits::Clamp(v, 0.0f, fxlimits::kMaxDamage);
        else if (code == EVENT_PYRO_SETHEALTHLIMIT)
            m_healthLimit = v;
        else
            m_healthRatio = v;
        return;
    }
    FxTrail::ProcessEvent(event);
}

void FxDamageTrail::Refresh(int64_t elapsed)
{
    FxTrail::Refresh(elapsed);
    // The base refresh may have just removed the instance, so this test has to follow it.
    if (!m_started || !IsKeepAlive())
        return;
    NfActor* actor = Followed();
    VoVehicle* vehicle = actor ? actor->IsVehicle() : nullptr;
    if (!vehicle)
        return;
    if (IsServer()) {
        const float max = actor->GetMaxHealth();
        // A maximum health of zero or less gives ratio 0, which counts as fully damaged. Only the
        // host computes the ratio; other peers use the last one received.
        const float ratio = max > 0.0f ? actor->GetHealth() / max : 0.0f;
        if (std::fabs(ratio - m_healthRatio) > 0.01f) {
            NfEventFloat e(GetUID(), EVENT_PYRO_SETHEALTHRATIO);
            e.SetValue(ratio);
            e.Broadcast(fxparts::ServerOf(m_main), true);
        }
        m_healthRatio = ratio;
    }
    // Above the limit only looping ends, so particles already in flight can finish.
    if (m_healthRatio > m_healthLimit) {
        m_cluster->looping = false;
        return;
    }
    // The share of active particles grows as health falls: with a limit of 0.5, a ratio of 0.25
    // gives f = 0.5 and half the particles, and a ratio of 0 gives all. At the limit itself the
    // share is 0. A limit of zero or a negative ratio gives f = 0, which avoids the division.
    const float f = m_healthRatio >= 0.0f && m_healthLimit > 0.0f ? m_healthRatio / m_healthLimit : 0.0f;
    float active = 1.0f - f;
    if (vehicle->IsInWater()) {
        m_cluster->looping = false;
        active = 0.0f;
    } else {
        m_cluster->looping = true;
    }
    // Only an idle cluster is triggered, so a running one is not restarted on each refresh.
    if (!m_cluster->IsTriggered())
        m_cluster->Trigger(m_lifetime);
    m_cluster->SetActiveParticles(active);
}

FxBubbleTail::FxBubbleTail(NfUIDHeap* heap, NfMain* main, FxTrailType* type) : FxTrail(heap, main, type) {}

void FxBubbleTail::Begin()
{
    m_burst.SetData(m_lifetime, m_lifetime * 0.05f, 1.0f, 1.0f, m_speed, m_speed * 0.1f, 1.0f);
    m_cluster->CreateParticles(ParticleCount());
    m_cluster->SetPosition(m_start);
    m_cluster->InitSprites(m_colour, m_radius * 0.5f, true);
    // Looping starts false to stand for "dry", which Refresh compares with the vehicle's state.
    // The first refresh under water therefore triggers the bubbles.
    m_cluster->looping = false;
    m_cluster->recycle = true;
}

void FxBubbleTail::Refresh(int64_t elapsed)
{
    FxTrail::Refresh(elapsed);
    if (!m_started || !IsKeepAlive())
        return;
    NfActor* actor = Followed();
    VoVehicle* vehicle = actor ? actor->IsVehicle() : nullptr;
    if (!vehicle)
        return;
    const bool wet = vehicle->IsInWater();
    // The looping flag doubles as the memory of the last wet state, so the trigger runs only when
    // the vehicle enters or leaves the water. Setting looping elsewhere would upset this test.
    if (wet != m_cluster->looping) {
        m_cluster->Trigger(m_lifetime);
        m_cluster->looping = wet;
    }
}
