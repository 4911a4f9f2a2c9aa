/*
 * Draws a continuous particle beam with its sounds, end light, sparks, smoke and scorch marks. The
 * type loads the shared blueprints, textures and samples, and each effect part builds its own
 * clusters and segments from them. StartSounds and StopSounds also switch the beam itself, since
 * they set m_firing, which Advance and DrawBeam go by. Advance moves the clocks, DrawBeam lays the
 * beam out afresh from the current position and orientation, and FindTarget or Connect decides
 * whether it bends to a vehicle.
 */
#include "ParticleBeamAmmoFx.h"

#include "BeamWalk.h"
#include "WpModule.h"

#include "ek/scene/lights/EkLight.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/sound/VoSound.h"
#include "ek/render/device/GtTextureGroup.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/mission/VoMission.h"
#include "voengine/objects/VoObjects.h"
#include "voengine/objects/effects/VoVisualEffects.h"
#include "voengine/objects/effects/particles/VoParticles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kBeamLoadFlags = 8192;
constexpr const char* kBeamTextures = "Graphics\\Models\\WpParticleBeam\\textures";
constexpr WpSoundSettings kBeamEject{3.0f, 10.0f, 1.0f};
constexpr WpSoundSettings kBeamTravel{10.0f, 15.0f, 1.0f};
constexpr WpSoundSettings kImpact{3.0f, 10.0f, 1.0f};
// A portal crossing goes on this share of the piece further.
constexpr float kPortalSkip = 0.1f;
constexpr float kBeamRollRate = 20.0f;
constexpr float kMarkSize = 0.15f;

NfActor* ActorOf(NfMain* main, unsigned uid)
{
    NfEngine* engine = main ? main->GetEngine() : nullptr;
    return engine && uid ? engine->GetActorByUID(uid) : nullptr;
}

// Leaves both pointers empty when the texture or world is missing, so users of a cluster must
// check for null. The cluster gets a bare pointer to the burst, which therefore has to outlive it.
void MakeCluster(NfMain* main, EkWorld* world, GtTexture* texture, std::unique_ptr<NfParticleCluster>* cluster,
                 std::unique_ptr<NfParticleSphereBurst>* burst, const float data[7], float particles, uint32_t argb,
                 float size)
{
    if (!texture || !world)
        return;
    cluster->reset(new NfParticleCluster(main));
    burst->reset(new NfParticleSphereBurst);
    (*burst)->SetData(data[0], data[1], data[2], data[3], data[4], data[5], data[6]);
    (*cluster)->SetGenerator(burst->get());
    (*cluster)->CreateTemplate(world, texture, GT_ALPHA_BLEND);
    (*cluster)->CreateParticles(particles > 0.0f ? uint32_t(particles + 1e-3f) : 0u);
    (*cluster)->SetActiveParticles(1.0f);
    (*cluster)->InitSprites(argb, size, false);
    (*cluster)->looping = true;
    (*cluster)->recycle = true;
}

} // namespace

ParticleBeamAmmoFxType::ParticleBeamAmmoFxType(NfMain* main) : AmmoFxType(main) {}

ParticleBeamAmmoFxType::~ParticleBeamAmmoFxType() { Free(); }

// Can be called again after a failure: m_loaded is set only at the very end, and a world or marks
// object already made is kept rather than made twice.
bool ParticleBeamAmmoFxType::Load(GtTextureGroup* group)
{
    if (m_loaded)
        return true;
    if (!LoadBase(group))
        return false;
    group->AddSearchPath("%s", kBeamTextures);
    NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
    EkRoot* root = database ? database->GetEkRoot() : nullptr;
    if (!root)
        return false;
    if (!m_world) {
        m_world = new EkWorld(root);
        m_world->name.SetName("ParticleBeamFx");
    }
    EkLoadedScene* scene = m_world->LoadSceneEkf(kScene, group, kBeamLoadFlags, nullptr);
    if (!scene) {
        m_main->Write("ParticleBeamAmmoFxType: Unable to load scene!\n");
        return false;
    }
    for (int i = 0; i < BeamSegments::kSizes; ++i) {
        char name[32];
        // The size doubles with each index: particle_beam_5, particle_beam_10, particle_beam_20
        // and so on.
        std::snprintf(name, sizeof name, "particle_beam_%d", 5 << i);
        segments[i] = scene->GetBlueprintByName(name);
    }
    // Only the scene wrapper goes here. The blueprints stay in use until Free drops them together
    // with m_world.
    delete scene;
    if (!LoadTexture(&sparks, "vo_particlesparks", "ParticleBeamAmmoFxType: Unable to load spark texture!\n") ||
        !LoadTexture(&smoke, "vo_smoke_white", "ParticleBeamAmmoFxType: Unable to load smoke texture!\n") ||
        !LoadTexture(&lightMap, "vo_lightmap_1", "ParticleBeamAmmoFxType: Unable to load lightmap!\n"))
        return false;
    NfMission* mission = m_main->GetCurrentMission();
    if (!marks && mission && mission->GetVoEffects())
        marks = new VoImpactMark(mission->GetVoEffects(), m_main);
    if (!LoadSample(&travel, "ParticleFire", "ParticleAmmoFxType: Unable to load engine sample!\n") ||
        !LoadSample(&eject, "ParticleDischarge", "ParticleAmmoFxType: Unable to load eject sample!\n") ||
        !LoadSample(&impact, "ParticleHit", "ParticleAmmoFxType: Unable to load impact sample!\n"))
        return false;
    m_loaded = true;
    return true;
}

void ParticleBeamAmmoFxType::Free()
{
    delete marks;
    marks = nullptr;
    for (EkBlueprint*& b : segments)
        b = nullptr;
    delete m_world;
    m_world = nullptr;
    sparks = smoke = lightMap = nullptr;
    impact = nullptr;
    FreeBase();
}

ParticleBeamAmmoFx::ParticleBeamAmmoFx(ParticleBeamAmmoFxType* type) : AmmoFx(type), m_type(type)
{
    m_segments.SetBlueprints(type->segments);
    NfMain* main = type->GetMain();
    EkWorld* world = wp::MissionWorld(main);
    const float detail = wp::Detail(main);
    const float sparkData[7] = {0.15f, 0.03f, 1.0f, 0.4f, 2.0f, 0.2f, 2.0f};
    const float smokeData[7] = {1.0f, 0.03f, 1.0f, 0.4f, 0.6f, 0.2f, 2.0f};
    MakeCluster(main, world, type->sparks, &m_sparks, &m_sparkBurst, sparkData, 30.0f * detail, 0xFFFFFFFFu, 0.1f);
    MakeCluster(main, world, type->smoke, &m_smoke, &m_smokeBurst, smokeData, 20.0f * detail, 0xFF101010u, 0.35f);
    StopSounds();
}

ParticleBeamAmmoFx::~ParticleBeamAmmoFx()
{
    StopSounds();
    m_segments.DeleteAll();
    if (m_light)
        m_light->DeleteHierarchy();
    // The clusters go before the bursts they point to. Left to the implicit order, members die in
    // reverse of their declaration, and each burst would go first.
    m_sparks.reset();
    m_smoke.reset();
}

EkCoord3d ParticleBeamAmmoFx::Forward() const { return m_orientation.row2; }

void ParticleBeamAmmoFx::StartSounds()
{
    // One discharge sound per firing: repeated calls do nothing until StopSounds clears m_firing.
    if (m_firing)
        return;
    if (m_type->ejectEnabled && m_type->eject)
        m_ejectSound = PlayAt(m_type->eject, kBeamEject, false);
    if (!m_travelSound && m_type->travelEnabled && !m_travelPlayed) {
        m_travelSound = PlayAt(m_type->travel, kBeamTravel, true);
        m_travelPlayed = true;
    }
    m_firing = true;
}

// The discharge sound is not cut off here; only the travel and impact sounds are stopped.
void ParticleBeamAmmoFx::StopSounds()
{
    Stop(m_type->travel, &m_travelSound);
    Stop(m_type->impact, &m_impactSound);
    m_travelPlayed = false;
    m_firing = false;
}

void ParticleBeamAmmoFx::Advance(float dt)
{
    const int64_t ms = int64_t(dt * 1000.0f);
    if (m_firing) {
        m_beamTime += dt;
        m_markTimer += dt;
        Follow(m_type->travel, m_travelSound);
    } else {
        Stop(m_type->travel, &m_travelSound);
    }
    // After firing ends the clusters are still refreshed, but without looping or recycling, so the
    // particles in the air can run out instead of vanishing.
    for (NfParticleCluster* c : {m_sparks.get(), m_smoke.get()}) {
        if (!c || !c->IsTriggered())
            continue;
        c->looping = m_firing;
        c->recycle = m_firing;
        c->Refresh(ms);
    }
}

unsigned ParticleBeamAmmoFx::FindTarget()
{
    m_connected = 0;
    NfMain* main = m_type->GetMain();
    // The beam leaves along the negative of row2, hence the minus sign before kReach. The owner is
    // handed over so that the walk can tell the firing vehicle from a target.
    EkObject* object = BeamWalk::FirstObject(m_position, m_position.room, m_position + Forward() * -kReach, m_owner);
    NfActor* actor = object ? ActorOf(main, object->objectId) : nullptr;
    if (actor)
        m_connected = actor->GetUID();
    return m_connected;
}

// Rebuilds the whole picture on each call: the segments are hidden first and only the pieces
// reached this time are placed again. When not firing, the light is switched off but kept for the
// next shot.
void ParticleBeamAmmoFx::DrawBeam()
{
    m_segments.HideAll();
    if (!m_firing) {
        if (m_light) {
            m_light->on = false;
            m_light->Hide(true);
        }
        return;
    }
    NfMain* main = m_type->GetMain();
    EkRoom* room = m_position.room;
    if (!room)
        return;
    NfActor* connected = ActorOf(main, m_connected);
    EkCoord3d end = m_position + Forward() * -kReach;
    // A connected actor that is gone or is no vehicle does not bend the beam, which then runs
    // straight ahead to its full reach.
    if (connected && connected->IsVehicle())
        end = connected->GetPos();
    const float roll = kBeamRollRate * m_beamTime;
    const BeamWalk::End reached =
        BeamWalk::Walk(m_position, room, end, m_owner, kPortalSkip, true,
                       [&](const EkCoord3d& a, const EkCoord3d& b, EkRoom* r) { m_segments.Place(a, b, r, roll); });
    m_end = reached.point;
    EkRoom* endRoom = reached.room ? reached.room : room;

    // Uses up the time in whole intervals, so the number of marks does not depend on the frame
    // rate: 0.05 seconds feed three marks and leave 0.005 for the next call. Time is used up even
    // when nothing was hit.
    while (m_markTimer > kMarkInterval && !m_connected) {
        m_markTimer -= kMarkInterval;
        if (m_type->marks && reached.hit)
            m_type->marks->Feed(m_end, endRoom, reached.normal, kMarkSize);
    }

    EkPosition at;
    at = m_end;
    at.room = endRoom;
    if (connected && connected->IsVehicle()) {
        if (!m_impactSound) {
            // PlayAt takes no position, so m_position is moved to the beam's end for this one call
            // and then put back. Without that the emitter would stay displaced for the next draw.
            EkPosition keep = m_position;
            m_position = at;
            m_impactSound = PlayAt(m_type->impact, kImpact, true);
            m_position = keep;
        } else if (NfSound* sound = m_type->impact ? m_type->impact->GetSoundByHandle(m_impactSound) : nullptr) {
            sound->SetPosition(at);
        }
    } else {
        Stop(m_type->impact, &m_impactSound);
    }

    // The light is made on the first draw and then reused. It starts switched off, and the block
    // below sets its room, place and colour before it shows.
    if (!m_light) {
        EkLight proto;
        proto.on = false;
        m_light = proto.AddToRoom(endRoom);
        if (m_light && m_type->lightMap)
            m_light->SetLightMap(m_type->lightMap, GT_ALPHA_ADD);
    }
    if (m_light) {
        // One random number drives both range and colour, so a wider flash is also whiter: x =
        // 0.25 gives range 0.25 and half red and green, x near 0.5 almost pure white.
        const float x = wp::Rand01() * 0.5f;
        m_light->SetRoom(endRoom, true);
        m_light->localPos = m_end;
        m_light->range = x;
        m_light->color = EkColorFlt(std::min(2.0f * x, 1.0f), std::min(2.0f * x, 1.0f), 1.0f);
        m_light->intensity = 1.0f;
        m_light->on = true;
        m_light->NotifyChange();
        m_light->Unhide(true);
    }
    for (auto* pair : {&m_sparks, &m_smoke}) {
        NfParticleCluster* c = pair->get();
        if (!c)
            continue;
        c->SetPosition(at);
        // The trigger times, 0.15 for sparks and 1.0 for smoke, equal the first value of each
        // burst's data in the constructor.
        if (!c->IsTriggered())
            c->Trigger(c == m_sparks.get() ? 0.15f : 1.0f);
    }
}
