/*
 * Keeps a weapon's ammunition, tech level, slots and owner, finds it a target and draws its
 * crosshair. Events change the state, and Refresh cuts elapsed time into fixed ticks. Tick leaves
 * the target uid, aim point and colour for RenderCrosshair, which in turn sets the size that Tick
 * eases toward. Weapon and owner point at each other, so attaching and detaching must stay paired.
 * The hanging models sit one to a slot, and m_hangingCount has to match the slots in use.
 */
#include "voengine/objects/weapons/VoWeapon.h"

#include "ek/collision/PhLine.h"
#include "ek/render/camera/EkCamera.h"
#include "ek/render/device/GtScreen.h"
#include "ek/render/device/GtTexture.h"
#include "ek/scene/nodes/EkBlueprint.h"
#include "ek/scene/math/EkColorInt.h"
#include "ek/scene/nodes/EkNamedSrtNode.h"
#include "ek/scene/mesh/EkObjPolygon.h"
#include "ek/scene/nodes/EkObject.h"
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfMissionHost.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/event/VoEventCheck.h"
#include "voengine/objects/VoRotation.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/scenery/VoInteractive.h"
#include "voengine/objects/weapons/VoAmmoType.h"
#include "voengine/objects/weapons/VoOwnerCheck.h"
#include "voengine/objects/weapons/VoWeaponType.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

constexpr float kPi = 3.14159265358979f;

// A channel that falls from 255 as the closeness c (0 to 1) grows.
unsigned Fading(float c) { return 255u - unsigned(std::trunc(255.0f * c)); }

} // namespace

VoWeapon::VoWeapon(NfUIDHeap* heap, NfMain* main, VoWeaponType* type)
    : NfTypeInstance(heap, main, type), m_weaponType(type)
{
}

VoWeapon::~VoWeapon()
{
    // The owner has to drop its pointer before this object goes away.
    if (m_owner)
        m_owner->DetachWeapon(this);
    DestroyHangingAmmo(-1);
}

const char* VoWeapon::GetName() const { return m_weaponType ? m_weaponType->GetName() : ""; }

void VoWeapon::SetAmmo(int n)
{
    // Only the upper end is capped. A negative count stays as it is and simply yields no hanging
    // models.
    m_ammo = n;
    const int most = GetMaxAmmo();
    if (m_ammo > most)
        m_ammo = most;
}

void VoWeapon::AddAmmo(int n)
{
    // Summed in 64 bits: a peer's count cannot wrap the ammunition round.
    const int64_t sum = int64_t(m_ammo) + n;
    const int most = GetMaxAmmo();
    // With 5 rounds and a maximum of 20, adding INT32_MAX gives 20. The lower bound keeps the
    // conversion back to int in range.
    m_ammo = sum > most ? most : (sum < INT32_MIN ? INT32_MIN : int(sum));
}

// With 3 levels, 7.5 becomes 2, 2.5 stays 2.5, and -1 or NaN becomes 0.
float VoWeapon::ClampTechLevel(float level, int levels)
{
    if (std::isnan(level) || levels <= 0)
        return 0.0f;
    if (!(level < float(levels)))
        level = float(levels - 1);
    return level < 0.0f ? 0.0f : level;
}

void VoWeapon::SetTechLevel(float level)
{
    level = ClampTechLevel(level, GetNbTechLevels());
    m_techLevel = level;
    // The fraction is cut off: level 2.7 uses the ammunition type of level 2. If there is none,
    // the new level is kept along with the former type and models.
    NfType* ammo = m_weaponType ? m_weaponType->GetAmmoType(int(level)) : nullptr;
    if (!ammo)
        return;
    m_ammoType = ammo;
    // Loading comes before the models are rebuilt, because they are made from the type's
    // blueprint.
    if (NfDatabase* database = m_weaponType->GetDatabase())
        database->LoadType(ammo->GetName());
    // Rebuilt so that the slots show the new ammunition. Weapons that show it only while selected
    // are left to Activate and Deactivate.
    if (!m_hangingOnlySelected) {
        DestroyHangingAmmo(-1);
        if (m_showsHanging)
            CreateHangingAmmo(-1);
    }
}

EkCoord3d VoWeapon::GetStandardAim()
{
    if (!m_owner)
        return EkCoord3d(0.0f, 0.0f, 1.0f);
    // The forward axis of the rotation, worked out straight from the quaternion: the identity
    // gives (0,0,1), a quarter turn about y gives (1,0,0).
    const EkQuaternion q = m_owner->GetRot();
    return EkCoord3d(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                     1.0f - 2.0f * (q.x * q.x + q.y * q.y));
}

void VoWeapon::Activate()
{
    if (m_hangingOnlySelected)
        CreateHangingAmmo(-1);
    m_trigger = false;
    m_selected = true;
    // Makes the next RenderCrosshair take the target size at once, where it would otherwise grow
    // or shrink from the size of the last selection.
    m_crosshairReset = true;
}

void VoWeapon::Deactivate()
{
    if (m_hangingOnlySelected)
        DestroyHangingAmmo(-1);
    m_trigger = false;
    m_selected = false;
}

EkNamedSrtNode* VoWeapon::GetParentMesh()
{
    if (!m_owner)
        return nullptr;
    m_owner->UpdateObjects();
    return m_owner->GetThirdPerson(0);
}

bool VoWeapon::CreateHangingAmmo(int slot)
{
    if (!m_owner)
        return false;
    // -1 stands for all slots, filled from the first: 2 rounds and 4 slots fill slots 0 and 1. The
    // call stands before "&& made", so one failure does not stop the rest from being tried.
    if (slot == -1) {
        const int n = std::min(m_ammo, m_slotCount);
        bool made = true;
        for (int i = 0; i < n; ++i)
            made = CreateHangingAmmo(i) && made;
        return made;
    }
    // Nothing to do counts as success: a slot out of range, or already as many models as rounds.
    if (slot < 0 || slot >= m_slotCount || m_hangingCount >= m_ammo)
        return true;
    VoAmmoType* ammo = VoAmmoType::FromType(m_ammoType);
    EkBlueprint* blueprint = ammo ? ammo->GetBlueprint() : nullptr;
    if (!blueprint)
        return false;
    // A second model here would overwrite the pointer to the first and count the slot twice.
    if (m_hanging[slot])
        return true;
    NfMissionHost* mission = m_main ? m_main->GetMissionHost() : nullptr;
    EkWorld* world = mission ? mission->GetWorld() : nullptr;
    EkNamedSrtNode* parent = GetParentMesh();
    if (!world)
        return false;
    EkNamedSrtNode* model = blueprint->MakeInstance(world, true);
    if (!model)
        return false;
    model->SetRoom(m_owner->GetRoom(), true);
    model->SetParent(m_owner->GetNode());
    // Stays hidden until UpdateHangingAmmo has set its room and scale for the first time.
    model->Hide(true);
    model->SetMatrixRotation();
    // Under the owner's model, turned as the model is and half a turn about
    // its own up axis, growing from a small size.
    EkMatrixRot base;
    EkCoord3d basePos;
    if (parent) {
        parent->GetRotation(base);
        basePos = parent->localPos;
    }
    EkMatrixRot r = base;
    EkMatrixRot half;
    // The half turn is applied first and the model's rotation after it, which makes it a turn
    // about the model's own up axis. The scale is set last, and UpdateHangingAmmo grows it from
    // there.
    half.RotateByYAxis(kPi);
    half.RotateByMatrixRot(r);
    half.ScaleTo(kHangingStartScale);
    model->localRot = half;
    model->localPos = (basePos + m_slots[slot]).Rotate(base);
    model->NotifyChange();
    m_hanging[slot] = model;
    ++m_hangingCount;
    assert(m_hangingCount == HangingModels());
    return true;
}

void VoWeapon::DestroyHangingAmmo(int slot)
{
    // Goes over the whole array and not just m_slotCount, so no model can be left behind. An index
    // outside the array matches nothing.
    for (int i = 0; i < kMaxSlots; ++i) {
        if ((slot != -1 && slot != i) || !m_hanging[i])
            continue;
        m_hanging[i]->DeleteHierarchy();
        m_hanging[i] = nullptr;
        --m_hangingCount;
    }
    assert(m_hangingCount == HangingModels());
}

int VoWeapon::HangingModels() const
{
    // Counts afresh, for the asserts that check m_hangingCount after models are made or destroyed.
    return int(std::count_if(std::begin(m_hanging), std::end(m_hanging), [](const EkSrtNode* m) { return m != nullptr; }));
}

void VoWeapon::UpdateHangingAmmo(float seconds)
{
    // A grow time of 0 shows the model at full size at once, also on an
    // update without elapsed time.
    const float step = m_hangingGrowTime > 0.0f ? seconds / m_hangingGrowTime : 1.0f;
    for (int i = 0; i < m_slotCount; ++i) {
        EkSrtNode* model = m_hanging[i];
        if (!model)
            continue;
        // Set on each update, since the owner can move from room to room.
        if (m_owner)
            model->SetRoom(m_owner->GetRoom(), true);
        // With a grow time of 0.5 s, an update of 0.1 s adds 0.2, so a scale of 0.1 becomes 0.3. A
        // step that is not finite gives full size.
        const float grown = std::isfinite(step) ? std::min(1.0f, model->localRot.scale + step) : 1.0f;
        // A negative elapsed time can bring the sum to zero or below, and such a scale is not
        // applied.
        if (grown > 0.0f)
            model->localRot.ScaleTo(grown);
        model->NotifyChange();
        model->Unhide(true);
    }
}

void VoWeapon::Refresh(int64_t elapsed)
{
    const float kTick = 1.0f / float(kTicksPerSecond);
    if (elapsed > 0)
        m_tickTime += float(elapsed) * 0.001f;
    // Time left over carries to the next call: two and a half ticks of elapsed time run Tick twice
    // and keep the half.
    while (m_tickTime >= kTick) {
        m_tickTime -= kTick;
        Tick();
    }
    // Models under a vehicle that let the weapon go hang under nothing.
    if (!m_owner && m_hangingCount > 0)
        DestroyHangingAmmo(-1);
    // Growth uses the elapsed time itself and not the ticks, so it moves on with every refresh.
    UpdateHangingAmmo(float(elapsed) * 0.001f);
}

// Needs an owner, which Tick checks before it calls. Dynamic geometry is traced too, so the line
// may well end on the candidate itself; that counts as seen.
bool VoWeapon::InSight(NfActor* candidate, const EkCoord3d& to, bool fractionRule)
{
    PhLine sight;
    sight.start = m_owner->GetPos();
    sight.end = to;
    sight.room = m_owner->GetRoom();
    sight.testDynamic = true;
    if (!sight.GetBspCollision())
        return true;
    EkObject* object = sight.polygon ? sight.polygon->GetOwnerObject() : nullptr;
    if (object && object->objectId != 0 && object->objectId == candidate->GetUID())
        return true;
    // The lenient rule accepts a hit near the end of the way. Tick asks for it with a kept target
    // and with scenery, but not with a new vehicle.
    return fractionRule && sight.t >= kSightFraction;
}

void VoWeapon::Tick()
{
    if (!m_selected)
        return;
    // Each tick covers a tenth of what is left: from 100 toward 200 the size goes to 110, then
    // 119. This runs for weapons without targeting as well.
    for (int i = 0; i < 2; ++i)
        m_crosshairSize[i] = 0.9f * m_crosshairSize[i] + 0.1f * m_crosshairTarget[i];
    if (!m_targeting || !m_owner)
        return;
    NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    if (!engine)
        return;
    // Sight is traced only where the owner's player is the local one; elsewhere range and cone
    // decide alone.
    const bool local = server && m_owner->GetPlayer() && m_owner->GetPlayer() == server->GetLocalPlayer();
    // The sight lines start at the owner's position, and its own geometry would block them. A
    // return added between here and EnableBsp would leave the owner without collision.
    const bool bspWasOn = m_owner->DisableBsp();

    const EkMatrixRot r = VoMatrixOf(m_owner->GetRot());
    const EkCoord3d forward = r.row2;
    // The aim is stored in the owner's frame and turned into the world here, so between ticks it
    // swings along with the vehicle.
    const EkCoord3d aimWorld = m_aimDirection.Rotate(r);
    const EkCoord3d from = m_owner->GetPos();
    // Squared, and lowered to the distance of each accepted target, so later candidates have to be
    // at least as near.
    float best = m_lockRange * m_lockRange;
    EkCoord3d chosen = forward;

    // Near enough and inside the cone: the squared distance and direction.
    auto inCone = [&](const EkCoord3d& at, float cone, float* sq, EkCoord3d* unit) {
        EkCoord3d d = at - from;
        *sq = d.LengthSq();
        if (!(*sq <= best) || !(*sq > 0.0f))
            return false;
        d.Normalize();
        *unit = d;
        return d.Dot(forward) >= cone;
    };

    NfActor* target = nullptr;
    float sq = 0.0f;
    EkCoord3d unit;
    if (m_targetUid) {
        NfActor* kept = engine->GetActorByUID(m_targetUid);
        // The lock of the last tick is tried first and wins even over a nearer vehicle, which
        // keeps the crosshair from hopping between targets.
        if (kept && kept != m_owner && inCone(kept->GetTargetPos(), m_lockCone, &sq, &unit) &&
            (!local || InSight(kept, kept->GetTargetPos(), true))) {
            target = kept;
            chosen = unit;
            best = sq;
        }
    }
    if (!target) {
        // Cleared before the search, because RenderCrosshair takes a zero uid to mean that there
        // is no target.
        m_targetUid = 0;
        for (NfActor* a = engine->GetActorByIndex(0); a; a = a->GetNextActor()) {
            if (!a->IsActive() || a == m_owner || !a->IsVehicle() || a->GetTeamId() == m_owner->GetTeamId())
                continue;
            if (!inCone(a->GetTargetPos(), m_lockCone, &sq, &unit))
                continue;
            if (local && !InSight(a, a->GetTargetPos(), false))
                continue;
            target = a;
            m_targetUid = a->GetUID();
            chosen = unit;
            best = sq;
        }
    }
    // Scenery is considered only when no vehicle was found, only in the owner's room, and with its
    // own cone.
    if (!target) {
        EkRoom* room = m_owner->GetRoom();
        for (NfActor* a = engine->GetFirstActor(); a; a = a->GetNextActor()) {
            VoInteractive* scenery = a->IsInteractive();
            if (!scenery || a->GetRoom() != room || !scenery->CanLockTarget())
                continue;
            const EkCoord3d at = scenery->GetLockPos();
            if (!inCone(at, kSceneryCone, &sq, &unit))
                continue;
            if (local && !InSight(a, at, true))
                continue;
            target = a;
            m_targetUid = a->GetUID();
            chosen = unit;
            best = sq;
        }
    }
    if (bspWasOn)
        m_owner->EnableBsp();

    // The inertia is the share of the old aim that is kept: 0 jumps to the new direction, 0.75
    // moves a quarter of the way. Opposite directions can cancel to zero, and the chosen one is
    // then used as it is.
    EkCoord3d aim = aimWorld * m_aimInertia + chosen * (1.0f - m_aimInertia);
    if (aim.LengthSq() > 0.0f && voevent::Finite(aim))
        aim.Normalize();
    else
        aim = chosen;
    if (target) {
        // After a lock, best holds the target's squared distance, so the point lies at the
        // target's range but along the eased aim. It is relative to the owner.
        m_aimPoint = aim * std::sqrt(best);
        // How well the aim lies on the target, 0 at the cone's edge; kept
        // within 0..1 so that one colour channel never spills into another.
        float c = m_lockCone < 1.0f ? (chosen.Dot(aim) - m_lockCone) / (1.0f - m_lockCone) : 1.0f;
        // With a cone of 0.95, a dot product of 0.975 gives 0.5. A NaN becomes 0 before the clamp,
        // which would let it through.
        c = std::isnan(c) ? 0.0f : std::clamp(c, 0.0f, 1.0f);
        // At c = 0.5 Fading gives 128, so a vehicle colours the crosshair 0x7FFF8000 and scenery
        // 0x7FFFFF80.
        if (target->IsVehicle())
            m_crosshairColour = 0x7F000000u | (255u << 16) | (Fading(c) << 8);
        else
            m_crosshairColour = 0x7F000000u | (255u << 16) | (255u << 8) | Fading(c);
    } else {
        m_aimPoint = aim * m_lockRange;
        m_crosshairColour = kCrosshairWhite;
    }
    // Back into the owner's frame, ready for the next tick.
    m_aimDirection = aim.InverseRotate(r);
}

void VoWeapon::RenderCrosshair()
{
    if (!m_main || m_main->GetActiveWindow() || !m_selected || !m_crosshair || !m_owner)
        return;
    NfEngine* engine = m_main->GetEngine();
    EkCamera* camera = engine ? engine->GetCamera() : nullptr;
    GtScreen* screen = m_main->GetScreen();
    if (!camera || !screen)
        return;
    float f = 1.0f;
    const EkCoord3d from = m_owner->GetPos();
    // Without a target the crosshair follows the owner's nose and stops at the first static wall
    // within lock range. With one, Tick's aim point is used in full and f stays 1.
    if (!m_targetUid) {
        m_aimPoint = GetStandardAim() * m_lockRange;
        PhLine probe;
        probe.start = from;
        probe.end = from + m_aimPoint;
        probe.room = m_owner->GetRoom();
        probe.testDynamic = false;
        if (probe.GetBspCollision())
            f = std::clamp(probe.t, 0.0f, 1.0f);
    }
    EkCoord3d p = from + m_aimPoint * f;
    // Turns p into screen coordinates in place; if that fails, nothing is drawn and the sizes stay
    // as they were.
    if (!camera->ScalePoint(p))
        return;
    // The nearer the wall, the larger the crosshair: at f = 0.25 a width of 64 becomes 112, at f =
    // 1 it stays 64.
    m_crosshairTarget[0] = float(m_crosshair->GetOriginalWidth()) * (2.0f - f);
    m_crosshairTarget[1] = float(m_crosshair->GetOriginalHeight()) * (2.0f - f);
    if (m_crosshairReset) {
        m_crosshairSize[0] = m_crosshairTarget[0];
        m_crosshairSize[1] = m_crosshairTarget[1];
        m_crosshairReset = false;
    }
    const float w = m_crosshairSize[0], h = m_crosshairSize[1];
    screen->BlitStretch(m_crosshair, p.x - w * 0.5f, p.y - h * 0.5f, w, h, EkColorInt(m_crosshairColour));
}

void VoWeapon::SendState(const NfEvent& request)
{
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    // The top byte of the sender is the player's id; a request from an unknown player gets no
    // answer.
    NfPlayer* player = server ? server->GetPlayerByID(int(request.GetSender() >> 24)) : nullptr;
    if (!player)
        return;
    // Slots, owner and ammunition go out before the tech level, because SetTechLevel may build the
    // hanging models and needs all three for that.
    for (int i = 0; i < m_slotCount; ++i) {
        NfEventCoord3d slot(GetUID(), EVENT_WEAPON_ADDSLOTPOS);
        slot.SetValue(m_slots[i]);
        slot.SendToClient(server, player, true);
    }
    // A weapon without an owner tells the peer so (uid 0 names none).
    NfEventInteger owner(GetUID(), EVENT_WEAPON_SETOWNER);
    owner.SetValue(int32_t(m_owner ? m_owner->GetUID() : 0u));
    owner.SendToClient(server, player, true);
    NfEventInteger ammo(GetUID(), EVENT_WEAPON_SETAMMO);
    ammo.SetValue(m_ammo);
    ammo.SendToClient(server, player, true);
    NfEventFloat level(GetUID(), EVENT_WEAPON_SETTECHLEVEL);
    level.SetValue(m_techLevel);
    level.SendToClient(server, player, true);
}

void VoWeapon::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    const uint32_t code = event->GetType();
    const bool configuration = code == EVENT_WEAPON_SETOWNER || code == EVENT_WEAPON_ADDSLOTPOS ||
                               code == EVENT_WEAPON_SETTECHLEVEL || code == EVENT_WEAPON_SETAMMO ||
                               code == EVENT_WEAPON_ADDAMMO || code == EVENT_WEAPON_RELEASE;
    // Only the weapon's own peer (or the host) configures, refills or
    // releases it: another client could empty or delete it.
    if (configuration && !VoFromOwnerOrHost(*this, *event))
        return;
    switch (code) {
    case EVENT_INIT_REQ:
        SendState(*event);
        break;
    case EVENT_WEAPON_SETOWNER:
        // In each case that reads a value, the exact type is checked before the broadcast, so a
        // malformed event is not passed on.
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
            event->Broadcast(server, true);
            // The hanging models belong under the old owner's node.
            DestroyHangingAmmo(-1);
            // The former vehicle lets go before the new one is looked up. A uid that names no
            // vehicle leaves the weapon without an owner, though the uid itself is kept.
            if (m_owner)
                m_owner->DetachWeapon(this);
            m_ownerUid = unsigned(e->GetValue());
            NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
            NfActor* actor = engine && m_ownerUid ? engine->GetActorByUID(m_ownerUid) : nullptr;
            m_owner = actor ? actor->IsVehicle() : nullptr;
            if (m_owner)
                m_owner->AttachWeapon(this);
        }
        break;
    case EVENT_WEAPON_ADDSLOTPOS:
        if (const NfEventCoord3d* e = voevent::Exact<NfEventCoord3d>(event)) {
            const EkCoord3d p = e->GetValue();
            if (!voevent::Finite(p))
                break;
            event->Broadcast(server, true);
            // Slots are only ever added here; once the array is full, further positions are not
            // stored.
            if (m_slotCount < kMaxSlots)
                m_slots[m_slotCount++] = p;
        }
        break;
    case EVENT_WEAPON_SETTECHLEVEL:
        if (NfEventFloat* e = voevent::Exact<NfEventFloat>(event)) {
            // Every peer keeps the same level: the event carries the kept one.
            const float level = ClampTechLevel(e->GetValue(), GetNbTechLevels());
            e->SetValue(level);
            event->Broadcast(server, true);
            SetTechLevel(level);
        }
        break;
    case EVENT_WEAPON_SETAMMO:
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
            event->Broadcast(server, true);
            SetAmmo(e->GetValue());
        }
        break;
    case EVENT_WEAPON_ADDAMMO:
        if (const NfEventInteger* e = voevent::Exact<NfEventInteger>(event)) {
            event->Broadcast(server, true);
            AddAmmo(e->GetValue());
        }
        break;
    case EVENT_WEAPON_RELEASE:
        event->Broadcast(server, true);
        // The base class call after the switch still runs on this object, so Remove has to leave
        // it alive until then.
        Remove();
        break;
    default:
        break;
    }
    // The base class comes last here, after the weapon's own reaction. Configuration events
    // refused above never reach it.
    NfTypeInstance::ProcessEvent(event);
}
