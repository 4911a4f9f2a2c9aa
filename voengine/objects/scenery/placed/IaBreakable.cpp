/*
 * Drives ornaments that shots can break, from loading the type's smoke texture and sounds to
 * moving the flying pieces. Each object binds to its placed null when it gets a name, and from
 * then on ProcessEvent steers it. Damage lowers health on the server only; at zero the object
 * handles EVENT_IA_CLEARED, which starts the particles and swaps the geometry, while the plain
 * open and closed events swap geometry alone. RefreshInteractive then carries the shard copies
 * along with their particles. The copies and their offsets are parallel lists indexed by particle
 * index, so they must stay equally long.
 */
#include "voengine/objects/scenery/placed/IaBreakable.h"

#include "ek/render/device/GtTextureGroup.h"
#include "ek/scene/nodes/EkNull.h"
#include "ek/scene/nodes/EkRoom.h"
#include "ek/scene/nodes/EkWorld.h"
#include "platform/sys/Random.h"
#include "platform/sys/NoCase.h"
#include "voengine/core/sound/NfSampleBank.h"
#include "voengine/core/console/NfConsole.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/event/VoEventCheck.h"
#include "voengine/objects/effects/particles/NfParticle.h"
#include "voengine/objects/effects/particles/NfParticleCluster.h"
#include "voengine/objects/effects/particles/NfParticleSphereBurst.h"
#include "voengine/objects/scenery/placed/IaBuiltin.h"
#include "voengine/objects/scenery/placed/IaMissionNote.h"
#include "voengine/objects/scenery/placed/IaPlacement.h"

#include <cmath>

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr int kTeamAllies = 1;
// The shards fly 20 s at the most under a gentle gravity; they shrink to
// this share of their size, never to nothing (a row of zeros cannot be
// scaled back).
constexpr float kShardLife = 20.0f;
constexpr float kShardGravity = -4.91f;
constexpr float kSmallest = 0.01f;
// Light grey, a little see-through.
constexpr uint32_t kSmokeColour = 0x6FE0E0E0;

// Pairs a material word from the placement text with the slot of its breaking sound; the slot also
// serves as the object's material value.
struct Material {
    const char* text;
    int sound;
};
// The text is both the word matched in Bind and the sample name loaded in Load, so changing one
// entry affects both.
constexpr Material kMaterials[] = {{"glass", IaBreakableType::kSoundGlass},
                                   {"stone", IaBreakableType::kSoundStone},
                                   {"pottery", IaBreakableType::kSoundPottery},
                                   {"porcelain", IaBreakableType::kSoundPorcelain}};

std::string Trimmed(const std::string& s)
{
    // For two spaces, "stone" and a line end, a is 2 and b is 6, so five characters are kept. Text
    // of blanks alone gives an empty string.
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return std::string();
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}
} // namespace

IaBreakableType::IaBreakableType(NfDatabase* database) : IaPlacedType(database)
{
    iabuiltin::Name(this, "IaBreakable");
}

// The type owns the scratch world; it is still null if Load never made it, and deleting null does
// nothing.
IaBreakableType::~IaBreakableType() { delete m_scratch; }

bool IaBreakableType::Load()
{
    // Free clears only m_placedLoaded, so a later Load just sets it again and neither textures nor
    // sounds are added twice.
    if (m_breakableLoaded) {
        m_placedLoaded = true;
        return true;
    }
    if (!VoInteractiveType::Load())
        return false;
    NfDatabase* database = GetDatabase();
    // Without a database root there is no scratch world, and Shatter then leaves out the smoke.
    if (!m_scratch && database && database->GetEkRoot()) {
        m_scratch = new EkWorld(database->GetEkRoot());
        m_scratch->name.SetName(GetName());
    }
    if (GtTextureGroup* textures = GetTextureGroup()) {
        textures->AddSearchPath("Graphics\\Effects\\Textures");
        m_smoke = textures->AddTexture("vo_smoke_white", false, false);
        // Without the texture the ornaments break without their puff of
        // smoke; they still break.
        if (!m_smoke)
            if (NfMain* main = GetMain())
                main->Write("IaBreakableType: Unable to load texture vo_smoke.\n");
    }
    if (NfSampleBank* bank = GetSampleBank()) {
        bank->AddSearchPath("Sound\\Ingame\\Breakables");
        for (const Material& m : kMaterials)
            iabuiltin::Sound(this, m.text, m.sound, 15.0f, 25.0f);
    }
    m_breakableLoaded = m_placedLoaded = true;
    return true;
}

NfTypeInstance* IaBreakableType::CreateInstance(NfUIDHeap* heap, NfMain* main)
{
    return Make<IaBreakable>(this, heap, main);
}

IaBreakable::IaBreakable(NfUIDHeap* heap, NfMain* main, IaBreakableType* type) : IaPlaced(heap, main, type)
{
    // The hit flash reaches the null's colour only in the EVENT_PRERENDER case, so the object has
    // to ask for that event.
    wantsPreRender = true;
    // The splash of shards falling into water comes from this effect.
    if (NfDatabase* database = main ? main->GetDatabase() : nullptr)
        if (database->GetType("FxWaterSplash", false))
            database->LoadType("FxWaterSplash");
}

IaBreakable::~IaBreakable()
{
    for (EkSrtNode* copy : m_copies)
        if (copy)
            copy->DeleteHierarchy();
}

int IaBreakable::CopyCount(float size, int pieces)
{
    if (pieces <= 0 || !std::isfinite(size) || size < 0.0f)
        return 0;
    // Size 1.5 with 4 pieces gives (4.5 + 1) * 4 = 22 copies; size 0 still gives one of each
    // piece. The cap is tested on the double, before the conversion, so a huge size cannot
    // overflow the int.
    const double n = double(size * 3.0f + 1.0f) * pieces;
    return n >= kMaxCopies ? kMaxCopies : int(n);
}

int IaBreakable::PuffCount(float size)
{
    if (!std::isfinite(size) || size < 0.0f)
        return 0;
    // The fraction is dropped: size 1.3 gives 5 puffs, and a size below 0.25 gives none.
    const double n = double(size) * 4.0;
    return n >= kMaxCopies ? kMaxCopies : int(n);
}

// Switches visibility and dynamic BSP together, so that hidden geometry does not stay behind as an
// obstacle. Null is accepted because an ornament may lack any of its child nodes.
void IaBreakable::Show(EkSrtNode* node, bool shown)
{
    if (!node)
        return;
    if (shown) {
        node->Unhide(true);
        node->EnableDynamicBsp(true);
    } else {
        node->Hide(true);
        node->DisableDynamicBsp(true);
    }
}

// Returns whether the BSP was enabled before the call. A broken or unbound ornament refuses, since
// its whole geometry must not become solid again while hidden.
bool IaBreakable::EnableBsp()
{
    if (!m_bound || m_broken || !m_normal)
        return false;
    const bool was = m_bspEnabled;
    m_normal->EnableDynamicBsp(true);
    m_bspEnabled = true;
    return was;
}

bool IaBreakable::DisableBsp() { return NullDisableBsp(); }

// Null and an empty string both mean no hidden pickup, in which case ChooseDrop uses its random
// table.
void IaBreakable::SetPickupType(const char* type) { m_pickup = type ? type : ""; }

void IaBreakable::Bind()
{
    // Cleared before BindPlaced, so that a failed binding leaves no pointers from an earlier one.
    m_normal = m_brokenNode = m_shards = nullptr;
    if (!BindPlaced())
        return;
    GiveObjectId();
    const std::string material = Trimmed(m_placementText);
    // Unknown or missing text leaves 0, and Shatter then plays no material sound. The comparison
    // ignores case, so "Glass" works like "glass".
    m_material = 0;
    for (const Material& m : kMaterials)
        if (pl::EqualNoCase(material.c_str(), m.text))
            m_material = m.sound;
    m_node.localPos = IaPlacement::WorldPos(m_null);
    m_node.SetRoom(m_null->GetRoom(), false);
    m_node.NotifyChange();

    m_normal = IaPlacement::Child(m_null, "normal", true);
    m_brokenNode = IaPlacement::Child(m_null, "broken", true);
    m_shards = m_copiesShards ? IaPlacement::Child(m_null, "shards", true) : nullptr;
    if (m_normal) {
        EkCoord3d half, centre;
        m_normal->CalcBox(half, centre, true);
        // Full detail applies when there is no console or no such variable. The clamp to 1..100
        // keeps the setting from removing the effects entirely or enlarging them.
        int detail = 100;
        NfConsole* console = m_main ? m_main->GetConsole() : nullptr;
        if (console && console->GetVariable("detail_effects"))
            detail = console->GetValueVariable("detail_effects");
        detail = detail < 1 ? 1 : detail > 100 ? 100 : detail;
        const float length = std::sqrt(half.LengthSq());
        // At detail 50, a half vector of length 5 gives 2.5. This one factor sets the number of
        // shard copies as well as the number and size of the smoke puffs.
        m_size = float(detail) * 0.01f * (std::isfinite(length) ? length : 0.0f);
        Show(m_normal, true);
    }
    if (m_brokenNode) {
        Show(m_brokenNode, false);
        m_brokenNode->SetObjectID(0, true);
    }
    if (!m_shards)
        return;
    Show(m_shards, false);
    // The copies are made once: a second name must not make them again.
    if (m_copiesMade)
        return;
    // Set before any copy exists, so a binding that yields none is not retried either.
    m_copiesMade = true;
    std::vector<EkSrtNode*> pieces;
    for (EkSrtNode* c = m_shards->firstChild; c; c = c->nextSibling)
        pieces.push_back(c);
    // With no pieces the count is 0, so the modulo in the loop below never divides by zero.
    const int count = CopyCount(m_size, int(pieces.size()));
    m_shards->GetWorldRelation();
    const EkSRT& frame = m_shards->world;
    for (int i = 0; i < count; ++i) {
        // The pieces are used in turn: 7 copies of 3 pieces take 0, 1, 2, 0, 1, 2, 0.
        EkSrtNode* piece = pieces[size_t(i) % pieces.size()];
        const EkCoord3d p = piece->localPos;
        // The piece's place is turned into world axes but kept relative to the shards node, so
        // that in flight it can simply be added to a particle's position.
        m_offsets.push_back(frame.row0 * p.x + frame.row1 * p.y + frame.row2 * p.z);
        piece->GetWorldRelation();
        EkSrtNode* copy = piece->Duplicate(nullptr, true, nullptr);
        // The offset was pushed first; taking it off again keeps m_offsets in step with m_copies.
        if (!copy) {
            m_offsets.pop_back();
            continue;
        }
        copy->SetMatrixRotation();
        copy->localPos = frame.pos;
        // A copy is no longer placed through the shards node, so it takes the piece's world
        // rotation as its own local one.
        copy->localRot = static_cast<const EkMatrixRot&>(piece->world);
        copy->SetRoom(m_null->GetRoom(), true);
        copy->Hide(true);
        // Flying shards are no obstacle.
        copy->DisableDynamicBsp(true);
        copy->NotifyChange();
        m_copies.push_back(copy);
    }
}

void IaBreakable::BrokenPose()
{
    // Recorded even when unbound, so that the answer to EVENT_INIT_REQ is right whatever geometry
    // was found.
    m_broken = true;
    if (!m_bound)
        return;
    Show(m_normal, false);
    // Only unhidden, not passed to Show: the remains keep the dynamic BSP off, as Bind left it.
    if (m_brokenNode)
        m_brokenNode->Unhide(true);
    Show(m_shards, false);
}

void IaBreakable::IntactPose()
{
    m_broken = false;
    if (!m_bound)
        return;
    Show(m_normal, true);
    if (m_brokenNode) {
        Show(m_brokenNode, false);
        m_brokenNode->SetObjectID(0, true);
    }
    Show(m_shards, false);
}

// A hidden pickup overrides the draw. Otherwise, of 11 equally likely values, two give repairs,
// one fuel, two ammo, two a group of 2 to 5 team pickups, and the remaining four a single one. For
// example, r11 = 5 with r4 = 3 on the allied side gives five PuStar.
IaPickupDrop IaBreakable::ChooseDrop(const std::string& hidden, int r11, int r4, bool allied)
{
    if (!hidden.empty())
        return {hidden, 1};
    const char* tech = allied ? "PuStar" : "PuCross";
    switch (r11) {
    case 0:
    case 1:
        return {"PuRepairs", 1};
    case 2:
        return {"PuFuel", 1};
    case 3:
    case 4:
        return {"PuAmmo", 1};
    case 5:
    case 6:
        return {tech, r4 + 2};
    default:
        return {tech, 1};
    }
}

float IaBreakable::DropAngle(float start, int i, int count)
{
    // With start 0, pickup 1 of 4 leaves at a quarter turn. A count of 0 returns the start angle
    // instead of dividing by zero.
    return count > 0 ? start + float(i) / float(count) * kTwoPi : start;
}

// Reached only through Damage, thus on the server, and needs m_null to be bound. The side is taken
// from the local player's primary actor; without one the PuCross kind is chosen.
void IaBreakable::DropPickups()
{
    NfServer* server = Server();
    NfPlayer* local = server ? server->GetLocalPlayer() : nullptr;
    NfActor* primary = local ? local->GetPrimaryActor() : nullptr;
    const bool allied = primary && primary->GetTeamId() == kTeamAllies;
    const int r11 = pl::Rand() % 11;
    const int r4 = pl::Rand() % 4;
    const IaPickupDrop drop = ChooseDrop(m_pickup, r11, r4, allied);
    NfDatabase* database = m_main ? m_main->GetDatabase() : nullptr;
    NfType* type = database ? database->GetType(drop.type.c_str(), false) : nullptr;
    // A pickup type that is unknown or fails to load drops nothing; the ornament still breaks.
    if (!type || !type->Load())
        return;
    const float start = float(pl::Rand() % 10000) * 0.0001f * kTwoPi;
    // One unit above the null's origin.
    const EkCoord3d at = IaPlacement::WorldPos(m_null) + EkCoord3d(0.0f, 1.0f, 0.0f);
    EkRoom* room = m_null->GetRoom();
    for (int i = 0; i < drop.count; ++i) {
        const float a = DropAngle(start, i, drop.count);
        NfTypeInstance* pickup = type->CreatePublicInstance(nullptr);
        if (!pickup)
            continue;
        // The new pickup is set up through events addressed to its UID and sent to the server, not
        // by direct calls.
        const unsigned id = pickup->GetUID();
        NfEventCoord3d pos(id, EVENT_SETPOS);
        pos.SetValue(at);
        pos.SendToServer(server, true);
        NfEventInteger inRoom(id, EVENT_SETROOM);
        inRoom.SetValue(room ? room->GetRoomId() : 0);
        inRoom.SendToServer(server, true);
        NfEventCoord3d speed(id, EVENT_SETSPEED);
        // Speed 1 outwards along the angle and 5 upwards, so two pickups part in opposite
        // directions.
        speed.SetValue(EkCoord3d(std::cos(a), 5.0f, std::sin(a)));
        speed.SendToServer(server, true);
    }
}

void IaBreakable::Damage(float amount)
{
    // Clients never count damage themselves. A value that is not finite is refused because it
    // would spoil the health for good.
    if (!IsServer() || m_locked || m_broken || !std::isfinite(amount))
        return;
    ProcessOwn(EVENT_PROJECTILE_IMPACT);
    m_health -= amount;
    // Clamping makes the exact comparison with zero below reliable: two hits of 12 take 20 to 8,
    // then to -4, which becomes 0 and breaks the ornament.
    if (m_health < 0.0f)
        m_health = 0.0f;
    if (m_health != 0.0f)
        return;
    IaMissionNote::TellCleared(m_main, IaPlacement::WorldPos(m_null));
    IaMissionNote::Tell(m_main, EVENT_IA_OPEN, GetUID());
    // Its handling runs Shatter and then BrokenPose, which sets m_broken and so makes Damage
    // ignore further hits.
    ProcessOwn(EVENT_IA_CLEARED);
    if (m_bound && m_dropsPickups)
        DropPickups();
}

void IaBreakable::Shatter()
{
    // An ornament without copies breaks without sound, shards or smoke; only its geometry changes.
    if (m_copies.empty() || !m_null)
        return;
    if (m_material)
        PlaySoundA(m_material);
    if (!m_shards)
        return;
    EkPosition at;
    at = IaPlacement::WorldPos(m_shards);
    at.room = m_shards->GetRoom();

    // The copies burst out in every direction, fall and bounce off the room
    // (each particle traced from its copy's place in the ornament).
    if (!m_shardCluster) {
        // Generator and cluster are built at the first break and reused at later ones.
        m_shardBurst.reset(new NfParticleSphereBurst);
        m_shardCluster.reset(new NfParticleCluster(m_main));
    }
    m_shardBurst->SetData(kShardLife, 1.0f, 5.0f, 1.0f, 4.0f, 0.3f, 1.0f);
    m_shardBurst->acceleration.y = kShardGravity;
    m_shardCluster->SetGenerator(m_shardBurst.get());
    // Particles left from an earlier break go first, then one is made for each copy, so that index
    // i finds copy i.
    m_shardCluster->DestroyParticles();
    m_shardCluster->CreateParticles(uint32_t(m_copies.size()));
    m_shardCluster->SetPosition(at);
    m_shardCluster->Trigger(0.0f);
    for (NfParticle* p = m_shardCluster->GetFirstParticle(); p; p = p->GetNext()) {
        if (p->index >= 0 && size_t(p->index) < m_offsets.size())
            p->collisionOffset = m_offsets[size_t(p->index)];
        p->collides = true;
    }

    // A puff of smoke the size of the ornament, where the type has its
    // texture.
    auto* type = static_cast<IaBreakableType*>(GetType());
    GtTexture* smoke = type ? GtTextureReference::GetTexture(type->GetSmokeTexture()) : nullptr;
    EkWorld* scratch = type ? type->GetScratchWorld() : nullptr;
    if (!smoke || !scratch)
        return;
    // The sprite template is created once, together with the cluster, in the type's scratch world.
    if (!m_smokeCluster) {
        m_smokeBurst.reset(new NfParticleSphereBurst);
        m_smokeCluster.reset(new NfParticleCluster(m_main));
        m_smokeCluster->CreateTemplate(scratch, smoke, GT_ALPHA_BLEND);
    }
    m_smokeBurst->SetData(1.0f, 0.2f, 1.0f, 0.1f, m_size * 0.2f, m_size * 0.05f, 0.1f);
    m_smokeCluster->SetGenerator(m_smokeBurst.get());
    m_smokeCluster->DestroyParticles();
    m_smokeCluster->CreateParticles(uint32_t(PuffCount(m_size)));
    m_smokeCluster->SetPosition(at);
    m_smokeCluster->InitSprites(kSmokeColour, m_size * 2.0f, false);
    m_smokeCluster->Trigger(0.0f);
}

void IaBreakable::RefreshInteractive(float seconds)
{
    if (m_copies.empty())
        return;
    // The fraction is cut off: 0.0166 s becomes 16 ms. The tumbling below uses the uncut seconds.
    const int64_t ms = int64_t(seconds * 1000.0f);
    if (m_smokeCluster && m_smokeCluster->IsTriggered())
        m_smokeCluster->Refresh(ms);
    if (!m_shardCluster || !m_shardCluster->IsTriggered())
        return;
    m_shardCluster->Refresh(ms);
    // All copies are hidden first and only those with a particle in the list are shown again, so a
    // copy whose particle has gone disappears.
    for (EkSrtNode* copy : m_copies)
        if (copy)
            copy->Hide(true);
    for (NfParticle* p = m_shardCluster->GetFirstParticle(); p; p = p->GetNext()) {
        if (p->index < 0 || size_t(p->index) >= m_copies.size() || size_t(p->index) >= m_offsets.size())
            continue;
        EkSrtNode* copy = m_copies[size_t(p->index)];
        if (!copy)
            continue;
        copy->Unhide(true);
        EkMatrixRot& r = copy->localRot;
        // A halted piece stops tumbling and moving but goes on shrinking.
        if (!p->halted) {
            // Odd and even copies tumble opposite ways.
            const float a = (p->index % 2 ? 1.0f : -1.0f) * seconds * p->spin;
            r.RotateByXAxis(a);
            r.RotateByYAxis(a);
            r.RotateByZAxis(seconds * p->spin * -0.66f);
        }
        // The pieces shrink away over their life.
        const float left = p->life > 0.0f ? 1.0f - p->age / p->life : 0.0f;
        // At age 5 of 20 s the scale is 0.75; at 19.9 s the share of 0.005 is raised to kSmallest.
        if (r.scale > 0.0f)
            r.ScaleTo(left < kSmallest ? kSmallest : left > 1.0f ? 1.0f : left);
        if (!p->halted) {
            // The particle supplies the moving centre and the offset restores the piece's own
            // place around it; the room follows the particle too.
            copy->localPos = p->position + m_offsets[size_t(p->index)];
            copy->SetRoom(p->position.room, true);
        }
        copy->NotifyChange();
    }
}

void IaBreakable::ProcessEvent(NfEvent* event)
{
    // Events that the authority check does not admit change nothing, so this must stay ahead of
    // every case.
    if (!event || !m_authority.Admit(*this, *event))
        return;
    const uint32_t code = event->GetType();
    if (iabuiltin::IsRefresh(code)) {
        int64_t ms = 0;
        if (m_flash > 0.0f && iabuiltin::Elapsed(event, &ms)) {
            // The flash fades by 6 per second: a 100 ms step takes 1.0 to 0.4, and it is out after
            // about 167 ms.
            m_flash -= float(ms) * 0.001f * 6.0f;
            if (m_flash < 0.0f)
                m_flash = 0.0f;
            m_colourPending = true;
        }
        // The base class gets each refresh as well, whether or not a flash is fading.
        IaPlaced::ProcessEvent(event);
        return;
    }
    switch (code) {
    case EVENT_INIT_REQ:
        if (NfPlayer* player = Asker(*event)) {
            // The asking player is sent the plain state rather than EVENT_IA_CLEARED, so a
            // latecomer sees the broken pose without the burst being played again.
            NfEvent state(GetUID(), m_broken ? EVENT_IA_SETOPEN : EVENT_IA_SETCLOSED);
            state.SendToClient(Server(), player, true);
        }
        break;
    case EVENT_PRERENDER:
        // The colour is written only after a change. While unbound the flag stays set, and the
        // colour is applied once there is a null.
        if (m_bound && m_colourPending) {
            EkColorFltA colour(m_flash, m_flash, m_flash, 0.0f);
            m_null->SetColor(colour, true);
            m_colourPending = false;
        }
        break;
    case EVENT_SETNAME:
        // The name is handled before Bind, which looks up the geometry; the call goes straight to
        // VoInteractive, past IaPlaced.
        VoInteractive::ProcessEvent(event);
        Bind();
        break;
    case EVENT_APPLYDAMAGE:
        if (const NfEventDamage* e = voevent::Exact<NfEventDamage>(event))
            Damage(e->GetDamage());
        break;
    case EVENT_PROJECTILE_IMPACT:
        PassOn(*event);
        m_flash = 1.0f;
        m_colourPending = true;
        break;
    // A fresh break plays the effects and then falls through to the same pose change that
    // EVENT_IA_SETOPEN makes alone.
    case EVENT_IA_CLEARED:
        Shatter();
        [[fallthrough]];
    case EVENT_IA_SETOPEN:
        PassOn(*event);
        BrokenPose();
        break;
    case EVENT_IA_SETCLOSED:
        PassOn(*event);
        IntactPose();
        break;
    case EVENT_IA_LOCK:
    case EVENT_IA_UNLOCK:
        // While locked, Damage returns early, so hits cost no health.
        m_locked = code == EVENT_IA_LOCK;
        break;
    default:
        IaPlaced::ProcessEvent(event);
        break;
    }
}
