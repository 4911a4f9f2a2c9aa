// Stand-ins for the weapon plug-in in runs of the game's modes: every
// weapon an aircraft carries or a refill gives ("WpMgun", "WpCannon",
// "WpRocket", ...), each on its mounts of the aircraft models, holding 100
// rounds and saying on the console what it holds whenever that changes.
// The machine gun needs no aim: while its trigger is held it hits the
// nearest aircraft of another player every fire interval, on behalf of its
// owner, so that a run can shoot a player down without flying. A computer
// pilot's gun hits the nearest other computer pilot's aircraft instead:
// the mission's units fight among themselves and leave the players'
// scores to the run's script.
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/event/NfEventDamage.h"
#include "voengine/core/event/NfEventInteger.h"
#include "voengine/core/root/NfEngine.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfPlayer.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/core/types/NfActor.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/weapons/VoWeapon.h"
#include "voengine/objects/weapons/VoWeaponType.h"

#include <cstring>

#define VO_EXPORT __attribute__((visibility("default")))

namespace modestandins {
namespace {

int g_liveTypes = 0;

constexpr int kMaxAmmo = 100;
constexpr float kFireInterval = 0.25f;
// Past what any aircraft can take: one hit brings it down.
constexpr float kHitDamage = 1000.0f;

struct Kind {
    const char* name;
    const char* mount;
    bool hitsNearest;
};

const Kind kKinds[] = {
    {"WpMgun", "mgun", true},          {"WpCannon", "cannon", false},  {"WpRocket", "rocket", false},
    {"WpMissile", "rocket", false},    {"WpBomb", "bomb", false},      {"WpABomb", "bomb", false},
    {"WpParamine", "bomb", false},     {"WpTeslacoil", "special", false}, {"WpParticlebeam", "special", false},
};

class Gun : public VoWeapon {
public:
    Gun(NfUIDHeap* heap, NfMain* main, VoWeaponType* type, const Kind& kind) : VoWeapon(heap, main, type), m_kind(kind)
    {
        m_fireInterval = kFireInterval;
    }
    void ProcessEvent(NfEvent* event) override
    {
        const int before = m_ammo;
        const bool ammo = event && (event->GetType() == EVENT_WEAPON_ADDAMMO || event->GetType() == EVENT_WEAPON_SETAMMO);
        VoWeapon::ProcessEvent(event);
        if (ammo && m_main && m_ammo != before)
            m_main->Write("%s holds %d of %d rounds\n", m_kind.name, m_ammo, GetMaxAmmo());
    }
    void Refresh(int64_t elapsed) override
    {
        VoWeapon::Refresh(elapsed);
        if (m_shotTimer < m_fireInterval)
            m_shotTimer += float(elapsed) * 0.001f;
        if (!m_kind.hitsNearest || !m_trigger || m_ammo <= 0 || !m_owner || !m_owner->IsOwnedHere() ||
            m_shotTimer < m_fireInterval)
            return;
        m_shotTimer = 0.0f;
        if (m_owner->GetPlayer())
            HitNearest();
        else
            HitNearestUnit();
    }
    int GetPickupAmmo() override { return 25; }
    int GetMaxAmmo() override { return kMaxAmmo; }
    int GetNbTechLevels() override { return 1; }

private:
    void HitNearest()
    {
        NfServer* server = m_main ? m_main->GetServer() : nullptr;
        if (!server)
            return;
        NfActor* nearest = nullptr;
        NfPlayer* victim = nullptr;
        float best = 0.0f;
        for (NfPlayer* p = server->GetNextPlayer(nullptr); p; p = server->GetNextPlayer(p)) {
            NfActor* actor = p->GetPrimaryActor();
            if (!actor || actor == static_cast<NfActor*>(m_owner))
                continue;
            const float d = (actor->GetPos() - m_owner->GetPos()).LengthSq();
            if (!nearest || d < best) {
                nearest = actor;
                victim = p;
                best = d;
            }
        }
        if (!nearest)
            return;
        m_main->Write("%s hits %s\n", m_kind.name, victim->GetName());
        Hit(nearest);
    }
    void HitNearestUnit()
    {
        NfEngine* engine = m_main ? m_main->GetEngine() : nullptr;
        NfActor* nearest = nullptr;
        float best = 0.0f;
        for (NfActor* a = engine ? engine->GetFirstActor() : nullptr; a; a = a->GetNextActor()) {
            VoVehicle* vehicle = a->IsVehicle();
            if (!vehicle || vehicle == m_owner || a->GetPlayer() || vehicle->IsDestroyed())
                continue;
            const float d = (a->GetPos() - m_owner->GetPos()).LengthSq();
            if (!nearest || d < best) {
                nearest = a;
                best = d;
            }
        }
        if (!nearest)
            return;
        m_main->Write("%s hits %s\n", m_kind.name, nearest->Name().GetString() ? nearest->Name().GetString() : "");
        Hit(nearest);
    }
    void Hit(NfActor* target)
    {
        NfServer* server = m_main->GetServer();
        NfEventDamage hit(target->GetUID(), EVENT_APPLYDAMAGE);
        hit.SetDamage(kHitDamage);
        hit.SetSourceUID(m_owner->GetUID());
        hit.Process(m_main);
        NfEventInteger spent(GetUID(), EVENT_WEAPON_ADDAMMO);
        spent.SetValue(-1);
        spent.Process(m_main);
        if (server)
            spent.SendToServerOnly(server, true);
    }

    const Kind& m_kind;
};

class GunType : public VoWeaponType {
public:
    GunType(NfDatabase* database, const Kind& kind, void* module, const char* path)
        : VoWeaponType(database), m_kind(kind)
    {
        ++g_liveTypes;
        SetName(kind.name);
        SetModulePath(path);
        SetModule(module);
    }
    ~GunType() override { --g_liveTypes; }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override
    {
        return new Gun(heap, main, this, m_kind);
    }
    bool IsLastTypeOfModule() override { return g_liveTypes == 1; }
    const char* GetAmmoName() override { return m_kind.name; }
    const char* GetMountName() override { return m_kind.mount; }

private:
    const Kind& m_kind;
};

} // namespace
} // namespace modestandins

extern "C" {
VO_EXPORT int nfVersion = 101;

VO_EXPORT bool typeCreate(NfDatabase* database, void* module, const char* path)
{
    for (const modestandins::Kind& kind : modestandins::kKinds)
        new modestandins::GunType(database, kind, module, path);
    return true;
}
}
