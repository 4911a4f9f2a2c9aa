#include "voengine/objects/weapons/VoWeapon.h"

#include "ek/scene/EkSrtNode.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/event/NfEventCoord3d.h"
#include "voengine/core/event/NfEventFloat.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/weapons/VoWeaponType.h"

#include <cmath>

VoWeapon::VoWeapon(NfUIDHeap* heap, NfMain* main, VoWeaponType* type)
    : NfTypeInstance(heap, main, type), m_weaponType(type)
{
}

VoWeapon::~VoWeapon()
{
    if (m_owner)
        m_owner->DetachWeapon(this);
    DestroyHangingAmmo(-1);
}

const char* VoWeapon::GetName() const { return m_weaponType ? m_weaponType->GetName() : ""; }

void VoWeapon::SetAmmo(int n)
{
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
    m_ammo = sum > most ? most : (sum < INT32_MIN ? INT32_MIN : int(sum));
}

void VoWeapon::SetTechLevel(float level)
{
    const int levels = GetNbTechLevels();
    if (!(level < float(levels)))
        level = float(levels - 1);
    m_techLevel = level;
    NfType* ammo = m_weaponType ? m_weaponType->GetAmmoType(int(level)) : nullptr;
    if (!ammo)
        return;
    m_ammoType = ammo;
    if (NfDatabase* database = m_weaponType->GetDatabase())
        database->LoadType(ammo->GetName());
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
    m_crosshairReset = true;
}

void VoWeapon::Deactivate()
{
    if (m_hangingOnlySelected)
        DestroyHangingAmmo(-1);
    m_trigger = false;
    m_selected = false;
}

bool VoWeapon::CreateHangingAmmo(int)
{
    // The hanging models come from the ammunition type's blueprint, which
    // the ammunition classes provide; a weapon without them shows none.
    return false;
}

void VoWeapon::DestroyHangingAmmo(int slot)
{
    for (int i = 0; i < kMaxSlots; ++i) {
        if ((slot != -1 && slot != i) || !m_hanging[i])
            continue;
        m_hanging[i]->DeleteHierarchy();
        m_hanging[i] = nullptr;
        --m_hangingCount;
    }
}

void VoWeapon::UpdateHangingAmmo(float seconds)
{
    const float step = m_hangingGrowTime > 0.0f ? seconds / m_hangingGrowTime : 1.0f;
    for (int i = 0; i < m_slotCount; ++i) {
        EkSrtNode* model = m_hanging[i];
        if (!model)
            continue;
        if (m_owner)
            model->SetRoom(m_owner->GetRoom(), true);
        model->nodeScale = std::fmin(1.0f, model->nodeScale + step);
        model->NotifyChange();
        model->Unhide(true);
    }
}

void VoWeapon::Refresh(int64_t elapsed)
{
    const float kTick = 1.0f / 24.0f;
    m_tickTime += float(elapsed) * 0.001f;
    while (m_tickTime >= kTick) {
        m_tickTime -= kTick;
        if (!m_selected)
            continue;
        for (int i = 0; i < 2; ++i)
            m_crosshairSize[i] = 0.9f * m_crosshairSize[i] + 0.1f * m_crosshairTarget[i];
    }
    UpdateHangingAmmo(float(elapsed) * 0.001f);
}

void VoWeapon::ProcessEvent(NfEvent* event)
{
    if (!event)
        return;
    NfServer* server = m_main ? m_main->GetServer() : nullptr;
    switch (event->GetType()) {
    case EVENT_WEAPON_SETOWNER:
        if (const NfEventInteger* e = event->As<NfEventInteger>()) {
            event->Broadcast(server, true);
            m_ownerUid = unsigned(e->GetValue());
            NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
            NfActor* actor = engine ? engine->GetActorByUID(m_ownerUid) : nullptr;
            m_owner = actor ? actor->IsVehicle() : nullptr;
            if (m_owner)
                m_owner->AttachWeapon(this);
        }
        break;
    case EVENT_WEAPON_ADDSLOTPOS:
        if (const NfEventCoord3d* e = event->As<NfEventCoord3d>()) {
            const EkCoord3d p = e->GetValue();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                break;
            event->Broadcast(server, true);
            if (m_slotCount < kMaxSlots)
                m_slots[m_slotCount++] = p;
        }
        break;
    case EVENT_WEAPON_SETTECHLEVEL:
        if (NfEventFloat* e = event->As<NfEventFloat>()) {
            float level = e->GetValue();
            if (!std::isfinite(level))
                break;
            if (!(level < float(GetNbTechLevels()))) {
                level = float(GetNbTechLevels() - 1);
                e->SetValue(level);
            }
            event->Broadcast(server, true);
            SetTechLevel(level);
        }
        break;
    case EVENT_WEAPON_SETAMMO:
        if (const NfEventInteger* e = event->As<NfEventInteger>()) {
            event->Broadcast(server, true);
            SetAmmo(e->GetValue());
        }
        break;
    case EVENT_WEAPON_ADDAMMO:
        if (const NfEventInteger* e = event->As<NfEventInteger>()) {
            event->Broadcast(server, true);
            AddAmmo(e->GetValue());
        }
        break;
    case EVENT_WEAPON_RELEASE:
        event->Broadcast(server, true);
        Remove();
        break;
    default:
        NfTypeInstance::ProcessEvent(event);
        break;
    }
}
