/*
 * Draws lightning that jumps from the firing vehicle to a chain of others, or straight ahead when
 * there is no vehicle to strike. BuildChain finds the links and appends them to m_chain, while
 * SetChainEntry sets or cuts single links from outside. DrawArcs reads the chain and lays out arcs
 * and sparks anew each time, as long as StartSounds has set m_firing. Actors are stored by uid and
 * looked up at each use, so a link whose actor has gone is noticed instead of leaving a stale
 * pointer.
 */
#include "TeslaCoilAmmoFx.h"

#include "BeamWalk.h"
#include "WpModule.h"

#include "ek/collision/PhLine.h"
#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/file/EkLoadedScene.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/lights/EkSprite.h"
#include "ek/scene/lights/EkSpriteTemplate.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Random.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/objects/VoObjects.h"

#include <cassert>
#include <cstdio>

namespace {

constexpr int kTeslaLoadFlags = 8192;
constexpr const char* kTeslaTextures = "Graphics\\Models\\WpTeslaCoil\\textures";
constexpr WpSoundSettings kTeslaEject{3.0f, 10.0f, 1.0f};
constexpr WpSoundSettings kTeslaTravel{2.0f, 8.0f, 1.0f};
constexpr float kTeslaRollRate = 20.0f;
// Each hop reaches this share of the one before.
constexpr float kHopShrink = 0.8f;
// The arcs show in about three frames of four, a spark in about 5 of 8.
constexpr int kArcFlicker = 24576;
constexpr int kSparkFlicker = 20480;
constexpr float kPortalSkipAhead = 0.1f;
constexpr float kPortalSkipBetween = 0.01f;

// The actor's own collision is off while it lives.
class CollisionOff {
public:
    // Remembers whether DisableBsp reported a change to undo. A null actor, or one for which it
    // returned false, is left alone by the destructor.
    explicit CollisionOff(NfActor* a) : m_actor(a), m_was(a && a->DisableBsp()) {}
    ~CollisionOff()
    {
        if (m_was)
            m_actor->EnableBsp();
    }
    // A copy would switch the collision back on when the first of the two dies.
    CollisionOff(const CollisionOff&) = delete;
    CollisionOff& operator=(const CollisionOff&) = delete;

private:
    NfActor* m_actor;
    bool m_was;
};

} // namespace

TeslaCoilAmmoFxType::TeslaCoilAmmoFxType(NfMain* main) : AmmoFxType(main) {}

TeslaCoilAmmoFxType::~TeslaCoilAmmoFxType() { Free(); }

// m_loaded is set last, so a failed call can be repeated. The world and the spark template are
// then reused, not made twice.
bool TeslaCoilAmmoFxType::Load(GtTextureGroup* group)
{
    if (m_loaded)
        return true;
    if (!LoadBase(group))
        return false;
    group->AddSearchPath("%s", kTeslaTextures);
    NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
    EkRoot* root = database ? database->GetEkRoot() : nullptr;
    if (!root)
        return false;
    if (!m_world) {
        m_world = new EkWorld(root);
        m_world->name.SetName("TeslaCoilFx");
    }
    EkLoadedScene* scene = m_world->LoadSceneEkf(kScene, group, kTeslaLoadFlags, nullptr);
    if (!scene) {
        m_main->Write("TeslaCoilAmmoFxType: Unable to load scene!\n");
        return false;
    }
    for (int i = 0; i < BeamSegments::kSizes; ++i) {
        char name[32];
        // Yields tesla_coil_5, tesla_coil_10, tesla_coil_20 and so on, doubling with each index.
        std::snprintf(name, sizeof name, "tesla_coil_%d", 5 << i);
        segments[i] = scene->GetBlueprintByName(name);
    }
    delete scene;
    if (!LoadTexture(&lightMap, "vo_lightmap_1", "TeslaCoilAmmoFxType: Unable to load lightmap!\n"))
        return false;
    if (!sparkTemplate) {
        sparkTemplate = new EkSpriteTemplate(m_world);
        sparkTemplate->SetTexture(lightMap);
        sparkTemplate->SetAlphaMode(GT_ALPHA_ADD);
    }
    if (!LoadSample(&travel, "TeslaFire", "TeslaCoilAmmoFxType: Unable to load engine sample!\n") ||
        !LoadSample(&eject, "TeslaDischarge", "TeslaCoilAmmoFxType: Unable to load eject sample!\n"))
        return false;
    m_loaded = true;
    return true;
}

void TeslaCoilAmmoFxType::Free()
{
    // The template was made in m_world, so it goes before the world does.
    delete sparkTemplate;
    sparkTemplate = nullptr;
    for (EkBlueprint*& b : segments)
        b = nullptr;
    delete m_world;
    m_world = nullptr;
    lightMap = nullptr;
    FreeBase();
}

TeslaCoilAmmoFx::TeslaCoilAmmoFx(TeslaCoilAmmoFxType* type) : AmmoFx(type), m_type(type)
{
    m_segments.SetBlueprints(type->segments);
}

TeslaCoilAmmoFx::~TeslaCoilAmmoFx()
{
    StopSounds();
    m_segments.DeleteAll();
}

NfActor* TeslaCoilAmmoFx::Actor(unsigned uid) const
{
    NfMain* main = m_type->GetMain();
    NfEngine* engine = main ? main->GetEngine() : nullptr;
    return engine && uid ? engine->GetActorByUID(uid) : nullptr;
}

void TeslaCoilAmmoFx::Advance(float dt)
{
    if (m_firing) {
        m_phase += dt;
        Follow(m_type->travel, m_travelSound);
    } else {
        Stop(m_type->travel, &m_travelSound);
    }
}

// A uid of 0 means the first link is still to be found, along the line ahead. A known uid is added
// directly, and the search goes on from that actor. New links are appended at m_length, so what
// the chain already holds stays in front.
void TeslaCoilAmmoFx::BuildChain(unsigned uid, float range)
{
    // Each hop is shorter than the one before, and the chain is bounded:
    // this ends after at most kMaxLinks calls.
    if (m_length >= kMaxLinks)
        return;
    if (!uid) {
        EkObject* object =
            BeamWalk::FirstObject(m_position, m_position.room, m_position + m_orientation.row2 * -range, m_owner);
        NfActor* hit = object ? Actor(object->objectId) : nullptr;
        if (hit && hit->IsActive())
            uid = hit->GetUID();
        if (!uid)
            return;
    }
    NfActor* actor = Actor(uid);
    if (!actor)
        return;
    // Something other than a vehicle can only be the first link, and the chain ends with it.
    if (!actor->IsVehicle() && m_length > 0)
        return;
    m_chain[m_length++] = uid;
    assert(m_length <= kMaxLinks && kMaxLinks <= kStorage);
    if (!actor->IsVehicle())
        return;
    NfMain* main = m_type->GetMain();
    NfEngine* engine = main ? main->GetEngine() : nullptr;
    if (!engine)
        return;
    NfActor* best = nullptr;
    // The nearest vehicle strictly inside the range wins. The owner and vehicles already linked
    // are passed over, so the chain cannot loop back.
    float bestSq = range * range;
    for (NfActor* a = engine->GetActorByIndex(0); a; a = a->GetNextActor()) {
        if (!a->IsActive() || !a->IsVehicle() || a == m_owner)
            continue;
        bool linked = false;
        for (int i = 0; i < m_length; ++i)
            linked = linked || m_chain[i] == a->GetUID();
        if (linked)
            continue;
        const float sq = (a->GetPos() - actor->GetPos()).LengthSq();
        if (sq < bestSq) {
            bestSq = sq;
            best = a;
        }
    }
    if (!best)
        return;
    // A line that meets nothing counts as clear, and so does an actor without a room. If something
    // is met, it has to be the chosen vehicle itself. A blocked line ends the chain; the next
    // nearest vehicle is not tried.
    bool clear = true;
    {
        // The line starts inside this actor, so its own collision is off for the test. The block
        // ends before the recursion, which puts the collision back first.
        CollisionOff off(actor);
        PhLine q;
        q.start = actor->GetPos();
        q.end = best->GetPos();
        q.room = actor->GetRoom();
        if (q.room && q.GetBspCollision()) {
            EkObject* object = q.polygon ? q.polygon->GetOwnerObject() : nullptr;
            clear = object && object->objectId == best->GetUID();
        }
    }
    // The next range comes from the distance just jumped, not from the old range: after a hop of 5
    // the next vehicle must be closer than 4.
    if (clear)
        BuildChain(best->GetUID(), kHopShrink * std::sqrt(bestSq));
}

bool TeslaCoilAmmoFx::SetChainEntry(unsigned uid, int index)
{
    // A link names one of the eight; a cut may name the end of a full chain.
    if (index < 0 || index > kMaxLinks || (uid != 0 && index == kMaxLinks))
        return false;
    // A uid of 0 cuts the chain at index: a chain of 5 cut at 2 keeps links 0 and 1. A uid just
    // past the end, say index 3 in a chain of 3, makes it 4 long, while one inside the chain
    // replaces that link and leaves the length alone.
    if (uid == 0 || index >= m_length)
        m_length = uid ? index + 1 : index;
    // A cut at kMaxLinks has no entry to clear, so nothing is stored for it.
    if (index < kMaxLinks)
        m_chain[index] = uid;
    assert(m_length >= 0 && m_length <= kMaxLinks);
    return true;
}

void TeslaCoilAmmoFx::StartSounds()
{
    if (m_firing)
        return;
    // Only the start of a firing plays the discharge; while m_firing is set, calls return above.
    if (m_type->ejectEnabled && m_type->eject)
        m_ejectSound = PlayAt(m_type->eject, kTeslaEject, false);
    if (!m_travelSound && m_type->travelEnabled && !m_travelPlayed) {
        m_travelSound = PlayAt(m_type->travel, kTeslaTravel, true);
        m_travelPlayed = true;
    }
    m_firing = true;
}

void TeslaCoilAmmoFx::StopSounds()
{
    Stop(m_type->travel, &m_travelSound);
    m_travelPlayed = false;
    m_firing = false;
}

int TeslaCoilAmmoFx::CountSparks() const
{
    int n = 0;
    for (const auto& s : m_sparks)
        n += s && s->visible ? 1 : 0;
    return n;
}

void TeslaCoilAmmoFx::DrawArcs()
{
    m_segments.HideAll();
    for (auto& s : m_sparks)
        if (s)
            s->visible = false;
    // Everything was hidden above, so leaving here shows an empty frame, which makes the flicker.
    if (!m_firing || pl::Rand() > kArcFlicker)
        return;
    NfActor* first = m_length > 0 ? Actor(m_chain[0]) : nullptr;
    // With no link, or a single one that is no vehicle, the arc runs straight ahead. If the single
    // actor no longer exists, the loop below draws nothing instead.
    if (m_length == 0 || (m_length == 1 && first && !first->IsVehicle())) {
        DrawArcAhead();
        return;
    }
    // The first arc starts at the owner's position, not at the emitter's. Each later arc starts at
    // the link before, so a missing actor ends the drawing there and the links behind it stay
    // dark.
    NfActor* previous = m_owner;
    for (int i = 0; i < m_length; ++i) {
        NfActor* actor = Actor(m_chain[i]);
        if (!actor || !previous)
            return;
        DrawArcBetween(previous, actor);
        ShowSpark(actor, i);
        previous = actor;
    }
}

void TeslaCoilAmmoFx::DrawArcAhead()
{
    const float roll = kTeslaRollRate * m_phase;
    BeamWalk::Walk(m_position, m_position.room, m_position + m_orientation.row2 * -kArcReach, m_owner,
                   kPortalSkipAhead, false,
                   [&](const EkCoord3d& a, const EkCoord3d& b, EkRoom* r) { m_segments.Place(a, b, r, roll); });
}

void TeslaCoilAmmoFx::DrawArcBetween(NfActor* a, NfActor* b)
{
    // The roll follows the firing time: half a second of m_phase turns the arc by 10. No owner is
    // passed to the walk, unlike for the arc ahead.
    const float roll = kTeslaRollRate * m_phase;
    BeamWalk::Walk(a->GetPos(), a->GetRoom(), b->GetPos(), nullptr, kPortalSkipBetween, false,
                   [&](const EkCoord3d& p, const EkCoord3d& q, EkRoom* r) { m_segments.Place(p, q, r, roll); });
}

void TeslaCoilAmmoFx::ShowSpark(NfActor* actor, int i)
{
    if (i < 0 || i >= kStorage)
        return;
    if (!actor || pl::Rand() > kSparkFlicker) {
        if (m_sparks[i])
            m_sparks[i]->visible = false;
        return;
    }
    if (!m_type->sparkTemplate || !actor->GetRoom())
        return;
    // Sprites are made the first time a link sparks and kept by chain index, so later frames only
    // move and resize them.
    if (!m_sparks[i]) {
        m_sparks[i].reset(new EkSprite);
        m_sparks[i]->SetTemplate(m_type->sparkTemplate);
    }
    EkSprite& s = *m_sparks[i];
    const float size = wp::Rand01();
    s.SetSize(size, size);
    s.position.localPos = actor->GetPos();
    s.position.NotifyChange();
    s.rotation = float(pl::Rand()) / 12287.0f;
    // A new sprite has no room yet and must be attached; one that has a room is moved when its
    // actor has changed rooms.
    if (s.GetRoom() != actor->GetRoom()) {
        if (s.GetRoom())
            s.SetRoom(actor->GetRoom());
        else
            s.AttachToRoom(actor->GetRoom());
    }
    s.color = EkColorFltA(0.533f, 0.533f, 1.0f, 1.0f);
    s.visible = true;
}
