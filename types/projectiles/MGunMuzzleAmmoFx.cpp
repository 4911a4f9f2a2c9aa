/*
 * Shows a flame and throws an empty case at a gun mount for a shot. The type loads both blueprints
 * into a world of its own, and a missing one only drops that half of the effect. ShowAtSlot starts
 * or renews the flame of a slot and adds a case to the shared cluster; AddTime burns the flames
 * down and moves the cases; Render puts the flames back on their mounts. A slot keeps a bare
 * pointer to its mount node, which must exist as long as the flame burns.
 */
#include "MGunMuzzleAmmoFx.h"

#include "WpModule.h"

#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/nodes/EkSrtNode.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/effects/VoVisualEffects.h"
#include "voengine/objects/effects/particles/VoParticles.h"

#include <cmath>

namespace {

constexpr int kMuzzleLoadFlags = 8192;

// Empty cases fall out and are not recycled: each one is a shot's.
class MGunMuzzleParticleCluster : public NfParticleCluster {
public:
    explicit MGunMuzzleParticleCluster(NfMain* main) : NfParticleCluster(main) {}
    ~MGunMuzzleParticleCluster() override = default;
};

class MGunMuzzleParticle : public VoScaledObjectParticle {
public:
    MGunMuzzleParticle(NfParticleCluster* cluster, EkBlueprint* blueprint) : VoScaledObjectParticle(cluster, blueprint, 1.0f)
    {
    }
    ~MGunMuzzleParticle() override = default;
};

} // namespace

MGunMuzzleAmmoFxType::MGunMuzzleAmmoFxType(NfMain* main) : AmmoFxType(main) {}

MGunMuzzleAmmoFxType::~MGunMuzzleAmmoFxType() { delete m_world; }

EkBlueprint* MGunMuzzleAmmoFxType::LoadBlueprint(const char* scene, const char* name)
{
    EkLoadedScene* loaded = m_world->LoadSceneEkf(scene, m_group, kMuzzleLoadFlags, nullptr);
    if (!loaded) {
        if (m_main)
            m_main->Write("MGunMuzzleAmmoFxType: Unable to load scene!\n");
        return nullptr;
    }
    EkBlueprint* print = loaded->GetBlueprintByName(name);
    delete loaded;
    if (!print && m_main)
        m_main->Write("MGunMuzzleAmmoFxType: Unable to find blueprint!\n");
    return print;
}

bool MGunMuzzleAmmoFxType::Load(GtTextureGroup* group)
{
    if (m_loaded)
        return true;
    if (!LoadBase(group))
        return false;
    NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
    EkRoot* root = database ? database->GetEkRoot() : nullptr;
    if (root && !m_world) {
        m_world = new EkWorld(root);
        m_world->name.SetName("MGunMuzzleAmmoFxType");
    }
    if (m_world) {
        flame = LoadBlueprint(kFlameScene, "muzzleflame_1");
        emptyCase = LoadBlueprint(kCaseScene, "emptycase_1");
    }
    // Set even when a scene or blueprint was missing, so the failed load is not tried again at the
    // next call.
    m_loaded = true;
    return true;
}

void MGunMuzzleAmmoFxType::Free()
{
    // The blueprints were loaded into m_world, so the pointers are dropped along with it; a null
    // m_world lets a later Load build a new one.
    flame = emptyCase = nullptr;
    delete m_world;
    m_world = nullptr;
    FreeBase();
}

MGunMuzzleAmmoFx::MGunMuzzleAmmoFx(MGunMuzzleAmmoFxType* type) : AmmoFx(type), m_type(type)
{
    m_cases.reset(new MGunMuzzleParticleCluster(type->GetMain()));
    m_caseBurst.reset(new NfParticleSphereBurst);
    m_caseBurst->SetData(1.0f, 0.05f, 0.4f, 0.1f, 0.2f, 0.5f, 1.0f);
    m_caseBurst->acceleration = EkCoord3d(0.0f, -1.964f, 0.0f);
    // The cluster is given a bare pointer, so the burst has to outlive it; the destructor
    // therefore resets m_cases itself, before the members go.
    m_cases->SetGenerator(m_caseBurst.get());
    m_cases->looping = true;
    // A case that has landed is gone: recycling would throw it again.
    m_cases->recycle = false;
}

MGunMuzzleAmmoFx::~MGunMuzzleAmmoFx()
{
    for (Slot& s : m_slots)
        DeleteFlame(s);
    m_cases.reset();
}

void MGunMuzzleAmmoFx::DeleteFlame(Slot& s)
{
    if (s.flame)
        s.flame->DeleteHierarchy();
    s.flame = nullptr;
}

void MGunMuzzleAmmoFx::Place(Slot& s)
{
    if (!s.flame || !s.node)
        return;
    s.node->GetWorldRelation();
    const EkSRT& w = s.node->world;
    const float a = 4.0f * s.life;
    // The second row points along the mount's negative z axis; the other two are at right angles
    // to it and turn by a radians, so the flame spins as its life runs down. A life of 0.5 gives
    // an angle of 2 radians.
    const EkCoord3d x(std::cos(a), -std::sin(a), 0.0f), y(0.0f, 0.0f, -1.0f), z(std::sin(a), std::cos(a), 0.0f);
    EkMatrixRot r;
    r.row0 = x.Rotate(w);
    r.row1 = y.Rotate(w);
    r.row2 = z.Rotate(w);
    s.flame->SetMatrixRotation();
    s.flame->localRot = r;
    // The flame is an instance in the mission world, not under the mount, so its place is worked
    // out in world terms and has to be renewed as the gun moves.
    s.flame->localPos = w.pos + s.offset.Rotate(w);
    if (s.node->GetRoom())
        s.flame->SetRoom(s.node->GetRoom(), true);
    s.flame->NotifyChange();
}

void MGunMuzzleAmmoFx::ShowAtSlot(EkSrtNode* node, const EkCoord3d& offset, int slot)
{
    // A model may carry three mounts; the part has two flames.
    if (!node || slot < 0 || slot >= kSlots)
        return;
    node->GetWorldRelation();
    const EkCoord3d point = node->world.pos + offset.Rotate(node->world);
    Slot& s = m_slots[slot];
    if (m_type->flame) {
        EkWorld* world = wp::MissionWorld(m_type->GetMain());
        // A slot still burning from an earlier shot keeps its flame and only gets a fresh life.
        if (!s.flame && world)
            s.flame = m_type->flame->MakeInstance(world, true);
        s.life = kFlameLife;
        s.node = node;
        s.offset = offset;
        // Placed before it is unhidden, so that it is not shown at an old or default place.
        Place(s);
        if (s.flame)
            s.flame->Unhide(true);
    }
    if (m_type->emptyCase && m_cases) {
        EkPosition at;
        at = point;
        at.room = node->GetRoom();
        m_cases->SetPosition(at);
        // One trigger starts the cluster; further shots only add a case to it.
        if (!m_cases->IsTriggered())
            m_cases->Trigger(0.0f);
        MGunMuzzleParticle* p = new MGunMuzzleParticle(m_cases.get(), m_type->emptyCase);
        m_caseBurst->Generate(p);
        p->Trigger();
        p->age = 0.001f;
    }
}

bool MGunMuzzleAmmoFx::AddTime(float seconds)
{
    AmmoFx::AddTime(seconds);
    for (Slot& s : m_slots) {
        if (!s.flame || !s.node)
            continue;
        s.life -= kBurnRate * seconds;
        if (s.life <= 0.0f)
            DeleteFlame(s);
    }
    // The cluster counts whole milliseconds: 0.0255 seconds is passed on as 25.
    if (m_cases && m_cases->IsTriggered())
        m_cases->Refresh(int64_t(seconds * 1000.0f));
    return true;
}

void MGunMuzzleAmmoFx::Render()
{
    for (Slot& s : m_slots) {
        if (!s.flame || !s.node)
            continue;
        if (s.life <= 0.0f) {
            DeleteFlame(s);
            continue;
        }
        Place(s);
    }
}
