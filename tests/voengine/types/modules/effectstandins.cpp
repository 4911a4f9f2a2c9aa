// A type plug-in of stand-ins for the pickup and effect plug-ins: a pickup
// that every actor takes, one that nobody takes (a full tank), and an
// effect that throws a burst of sparks from a point of a wall and leaves a
// scorch mark there. The effect is placed like every effect: EVENT_SETPOS
// (the point), EVENT_SETSPEED (the wall's normal, the way the sparks fly)
// and, last, EVENT_SETROOM, which sets it off.
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfTypeInstance.h"
#include "voengine/mission/NfMission.h"
#include "voengine/core/event/VoEventCheck.h"
#include "voengine/objects/effects/VoEffects.h"
#include "voengine/objects/effects/VoImpactMark.h"
#include "voengine/objects/effects/particles/NfParticle.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"
#include "voengine/objects/effects/particles/NfParticleConeBurst.h"
#include "voengine/objects/pickups/VoPickup.h"
#include "voengine/objects/pickups/VoPickupType.h"

#include <cmath>
#include <memory>

// Keeps a symbol visible to the loader even when the module is built with hidden visibility by
// default.
#define VO_EXPORT __attribute__((visibility("default")))

namespace effectstandins {
namespace {

// Counts the living type objects of this module, not the pickups and effects made from them.
int g_liveTypes = 0;

// As a base class it counts a type in and out without any code in the type itself. The count drops
// after the derived destructor's body has run, so IsLastTypeOfModule has to be asked while the
// type still lives.
struct Counted {
    Counted() { ++g_liveTypes; }
    ~Counted() { --g_liveTypes; }
};

// --- Pickups -----------------------------------------------------------------

class Pickup : public VoPickup {
public:
    Pickup(NfUIDHeap* heap, NfMain* main, VoPickupType* type, bool accepts)
        : VoPickup(heap, main, type), m_accepts(accepts)
    {
        m_radius = 0.8f;
        m_acceleration = EkCoord3d(0.0f, -9.82f, 0.0f);
    }
    void Refresh(int64_t elapsed) override { Update(elapsed); }
    // The answer was fixed by the type when the pickup was created; the actor is not looked at.
    bool OnPickedUp(NfActor*) override { return m_accepts; }

private:
    bool m_accepts;
};

// Both wear the generated star.
class PickupType : public VoPickupType, Counted {
public:
    PickupType(NfDatabase* database, const char* name, bool accepts, void* module, const char* path)
        : VoPickupType(database), m_accepts(accepts)
    {
        SetName(name);
        SetModulePath(path);
        SetModule(module);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        // The scene has to load first; if it does not, the caller gets null instead of a pickup.
        return Load() ? new Pickup(heap, main, this, m_accepts) : nullptr;
    }
    bool OnLoad() override { return LoadScene("PuStar", "PuStar", "Star_null"); }
    bool IsLastTypeOfModule() override { return g_liveTypes == 1; }

private:
    bool m_accepts;
};

// --- Sparks and a scorch mark ------------------------------------------------

class SparksType;

// Waits until a room arrives, then burns once. m_cluster holds that state: null means not set off,
// and while it is set a further room event does nothing. A point or normal that comes after the
// room is stored but no longer moves the burst.
class Sparks : public NfTypeInstance {
public:
    static constexpr uint32_t kSparks = 48;
    static constexpr uint32_t kColour = 0xffffd040u;

    Sparks(NfUIDHeap* heap, NfMain* main, SparksType* type);
    void ProcessEvent(NfEvent* event) override;
    void Refresh(int64_t elapsed) override;

private:
    void SetOff(EkRoom* room);

    SparksType* m_sparksType;
    EkCoord3d m_point;
    // Straight up, used when no usable EVENT_SETSPEED has come before the room.
    EkCoord3d m_normal{0.0f, 1.0f, 0.0f};
    std::unique_ptr<NfParticleCluster> m_cluster;
    NfParticleConeBurst m_burst;
};

class SparksType : public NfType, Counted {
public:
    SparksType(NfDatabase* database, void* module, const char* path) : NfType(database)
    {
        SetName("FxTestSparks");
        SetModulePath(path);
        SetModule(module);
    }
    ~SparksType() override { Free(); }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        return Load() ? new Sparks(heap, main, this) : nullptr;
    }
    // Can be called again at no cost, since an existing group is kept. Without a main object or
    // texture bank it still returns true and leaves the group empty-handed, so a later call tries
    // once more.
    bool Load() override
    {
        NfMain* main = GetMain();
        if (!m_textures && main && main->GetTextureBank()) {
            m_textures.reset(new GtTextureGroup(main->GetTextureBank()));
            m_textures->AddSearchPath("Graphics\\Effects\\Textures");
            m_spark = m_textures->AddTexture("vo_smoke_white", false, false);
        }
        return true;
    }
    void Free() override
    {
        // The reference came from the group, so it is dropped together with it; a Load after this
        // builds both anew.
        m_spark = nullptr;
        m_textures.reset();
    }
    bool IsLastTypeOfModule() override { return g_liveTypes == 1; }
    GtTexture* GetSpark() const { return GtTextureReference::GetTexture(m_spark); }

private:
    std::unique_ptr<GtTextureGroup> m_textures;
    GtTextureReference* m_spark = nullptr;
};

Sparks::Sparks(NfUIDHeap* heap, NfMain* main, SparksType* type) : NfTypeInstance(heap, main, type), m_sparksType(type)
{
    // Sparks fly fast, fall and bounce, and live about a second.
    m_burst.SetData(1.2f, 0.5f, 0.0f, 1.0f, 1.1f, 6.0f, 0.4f, 1.0f);
    m_burst.acceleration = EkCoord3d(0.0f, -9.82f, 0.0f);
}

// Events handled here end with a return and do not reach the base class. One with the wrong class
// or an unusable value leaves the stored state as it was.
void Sparks::ProcessEvent(NfEvent* event)
{
    switch (event->GetType()) {
    case EVENT_SETPOS:
        if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event))
            if (voevent::Finite(e->GetValue()))
                m_point = e->GetValue();
        return;
    case EVENT_SETSPEED:
        if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event)) {
            EkCoord3d n = e->GetValue();
            // A vector shorter than about 0.001 has no usable direction: a length of 0.0005 gives
            // 2.5e-7, below the limit, and the earlier normal stays. Normalizing makes the offset
            // in SetOff a true distance.
            if (voevent::Finite(n) && n.LengthSq() > 1e-6f)
                m_normal = n.Normalize();
        }
        return;
    case EVENT_SETROOM:
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
            NfMission* mission = m_main ? m_main->GetCurrentMission() : nullptr;
            EkWorld* world = mission ? mission->GetWorld() : nullptr;
            // With no mission, world or matching room nothing is set off, and a later room event
            // can still do it.
            if (EkRoom* room = world ? world->GetRoomById(e->GetValue()) : nullptr)
                SetOff(room);
        }
        return;
    default:
        NfTypeInstance::ProcessEvent(event);
    }
}

// Relies on ProcessEvent having found the room through m_main and its current mission, so neither
// is checked again.
void Sparks::SetOff(EkRoom* room)
{
    if (m_cluster)
        return;
    NfMission* mission = m_main->GetCurrentMission();
    m_cluster.reset(new NfParticleCluster(m_main));
    m_cluster->CreateTemplate(mission->GetWorld(), m_sparksType->GetSpark(), GT_ALPHA_ADD);
    EkPosition at;
    // Just off the wall, so the first trace starts in the room.
    at = m_point + m_normal * 0.05f;
    at.room = room;
    m_cluster->SetPosition(at);
    // Set here and not in the constructor, because the normal arrives by event after construction.
    m_burst.axis = m_normal;
    m_cluster->SetGenerator(&m_burst);
    m_cluster->CreateParticles(kSparks);
    // Has to follow CreateParticles, which makes the particles this loop walks through.
    for (NfParticle* p = m_cluster->GetFirstParticle(); p; p = p->GetNext()) {
        p->collides = true;
        p->bounce = 0.3f;
    }
    m_cluster->InitSprites(kColour, 0.12f, false);
    m_cluster->Trigger(0.1f);
    // The mark is optional; the sparks fly without it. It takes the point itself, not the shifted
    // position, so that it lies on the wall.
    if (VoEffects* effects = mission->GetVoEffects()) {
        VoImpactMark painter(effects, m_main);
        painter.Feed(m_point, room, m_normal, 0.6f);
    }
}

// Does nothing before the effect is set off. When the cluster's Refresh returns false, the cluster
// is released and the effect removes itself.
void Sparks::Refresh(int64_t elapsed)
{
    if (m_cluster && !m_cluster->Refresh(elapsed)) {
        m_cluster.reset();
        Remove();
    }
}

} // namespace
} // namespace effectstandins

extern "C" {
VO_EXPORT int nfVersion = 101;
// Exports a pointer, so whoever looks the symbol up reads the current count through it and not a
// copy from load time.
VO_EXPORT int* liveTypes = &effectstandins::g_liveTypes;

// Makes three types, so the count goes from 0 to 3; once two are destroyed, the one left answers
// true to IsLastTypeOfModule.
VO_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    using namespace effectstandins;
    new PickupType(database, "PuTestAccept", true, module, path);
    new PickupType(database, "PuTestRefuse", false, module, path);
    new SparksType(database, module, path);
    return true;
}
}
