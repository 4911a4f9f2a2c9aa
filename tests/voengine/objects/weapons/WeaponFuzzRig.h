#pragma once

// What the weapon event fuzz target feeds and checks, shared with the test
// that replays the inputs it kept: arbitrary event records from a chosen
// peer to a weapon of a remote player's vehicle, to a shot waiting for its
// launch and to a shot in flight, on the host. Every record is refused
// whole or taken within bounds: a tech level of the weapon's levels,
// ammunition at most the capacity, at most two mount slots, and finite
// positions, speeds and accelerations of the shots.
// (A tech level may carry a fraction: 4.6 of five levels is kept.)
#include "ek/scene/nodes/EkWorld.h"
#include "voengine/core/event/NfEvent.h"
#include "voengine/core/event/NfEventInt64.h"
#include "voengine/core/event/NfEventProjectile.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/ids/NfUIDHeap.h"
#include "voengine/core/types/NfDatabase.h"
#include "voengine/mission/NfMission.h"
#include "voengine/core/event/VoEventCheck.h"
#include "voengine/objects/VoVehicle.h"
#include "voengine/objects/vehicles/VoVehicleType.h"
#include "voengine/objects/weapons/VoAmmo.h"
#include "voengine/objects/weapons/VoAmmoType.h"
#include "voengine/objects/weapons/VoWeapon.h"
#include "voengine/objects/weapons/VoWeaponType.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace wpfuzz {

class Unit : public VoVehicle {
public:
    Unit(NfUIDHeap* heap, NfMain* main, VoVehicleType* type) : VoVehicle(heap, main, type) {}
    bool IsAirCraft() override { return true; }
};

class UnitType : public VoVehicleType {
public:
    explicit UnitType(NfDatabase* database) : VoVehicleType(database, "AcWeaponFuzz") { SetModulePath(kInternal); }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Unit(heap, main, this); }
    bool Load() override { return true; }
    bool IsLastTypeOfModule() override { return false; }
};

class Gun : public VoWeapon {
public:
    static constexpr int kLevels = 5;
    static constexpr int kMax = 100;
    Gun(NfUIDHeap* heap, NfMain* main, VoWeaponType* type) : VoWeapon(heap, main, type) { m_showsHanging = true; }
    void Refresh(int64_t elapsed) override { VoWeapon::Refresh(elapsed); }
    int GetPickupAmmo() override { return 20; }
    int GetMaxAmmo() override { return kMax; }
    int GetNbTechLevels() override { return kLevels; }
};

class GunType : public VoWeaponType {
public:
    explicit GunType(NfDatabase* database) : VoWeaponType(database)
    {
        SetName("WpFuzz");
        SetModulePath(kInternal);
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Gun(heap, main, this); }
    bool IsLastTypeOfModule() override { return false; }
    const char* GetAmmoName() override { return "WpFuzz"; }
    const char* GetMountName() override { return "mgun"; }
};

class Shot : public VoAmmo {
public:
    Shot(NfUIDHeap* heap, NfMain* main, VoAmmoType* type) : VoAmmo(heap, main, type) { m_homing = true; }
    void Detonate() override { ++detonations; }
    void HitActor(NfActor*) override {}
    void HitWorld() override {}
    int detonations = 0;
};

class ShotType : public VoAmmoType {
public:
    ShotType(NfDatabase* database, const char* name, int level) : VoAmmoType(database, level)
    {
        SetName(name);
        SetModulePath(kInternal);
        GetDependencies()->VerifyFiles();
    }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override { return new Shot(heap, main, this); }
    bool Load() override { return m_loaded = true; }
    void Free() override { m_loaded = false; }
    bool IsLastTypeOfModule() override { return false; }
};

// The receivers, made on a framework that hosts a game with a mission.
class Rig {
public:
    // The remote player whose vehicle carries the weapon, and a third peer.
    static constexpr unsigned kOwner = 2;
    static constexpr unsigned kStranger = 3;

    explicit Rig(NfMain* main) : m_heap(main->GetServer(), kOwner, false)
    {
        NfDatabase* database = main->GetDatabase();
        UnitType* units = new UnitType(database);
        units->ObtainID();
        GunType* guns = new GunType(database);
        guns->ObtainID();
        ShotType* shots = new ShotType(database, "WpFuzzAmmoTech0", 0);
        shots->ObtainID();
        new ShotType(database, "WpFuzzAmmoTech4", 4);
        m_vehicle = new Unit(&m_heap, main, units);
        m_vehicle->ObtainUID();
        m_gun = new Gun(&m_heap, main, guns);
        m_gun->ObtainUID();
        m_waiting = static_cast<Shot*>(shots->CreatePublicInstance(nullptr));
        m_flying = static_cast<Shot*>(shots->CreatePublicInstance(nullptr));
        NfEventProjectile launch(m_flying->GetUID(), EVENT_PROJECTILE_LAUNCH);
        launch.SetStart(EkCoord3d(0, 1, 0));
        launch.SetVelocity(EkCoord3d(0, 0, 3));
        launch.Process(main);
    }
    ~Rig()
    {
        delete m_gun;
        delete m_vehicle;
    }

    // One input: byte 0 picks the receiver, byte 1 the sending peer, the
    // rest is the record. Null when all is well, else what went wrong.
    const char* Feed(const uint8_t* data, size_t size)
    {
        if (size < 2)
            return nullptr;
        NfTypeInstance* receivers[3] = {m_gun, m_waiting, m_flying};
        NfTypeInstance* target = receivers[data[0] % 3];
        const unsigned senders[3] = {0, kOwner, kStranger};
        NfEvent event(0, EVENT_DELUID);
        if (!NfEvent::Decode(data + 2, size - 2, &event))
            return nullptr;
        event.SetTarget(target->GetUID());
        event.SetSender(senders[data[1] % 3] << 24);
        target->ProcessEvent(&event);
        if (const char* fault = Check())
            return fault;
        // A tick after every record: what was taken must also run.
        m_gun->Refresh(42);
        for (Shot* s : {m_waiting, m_flying}) {
            NfEventInt64 tick(s->GetUID(), EVENT_REFRESH_LOCAL);
            tick.SetValue(12);
            s->ProcessEvent(&tick);
        }
        return Check();
    }

    Gun* GetGun() const { return m_gun; }

private:
    const char* Check() const
    {
        const float level = m_gun->GetTechLevel();
        // Fractions above the last level are kept (4.6 of five levels).
        if (!(level >= 0.0f && level < float(Gun::kLevels)))
            return "a tech level outside the weapon's levels";
        if (m_gun->GetAmmo() > Gun::kMax)
            return "ammunition above the capacity";
        if (m_gun->GetNbSlots() < 0 || m_gun->GetNbSlots() > VoWeapon::kMaxSlots)
            return "a mount slot count out of bounds";
        if (m_gun->GetHangingCount() < 0 || m_gun->GetHangingCount() > VoWeapon::kMaxSlots)
            return "a hanging model count out of bounds";
        for (Shot* s : {m_waiting, m_flying}) {
            if (!voevent::Finite(s->GetPosition()) || !voevent::Finite(s->GetSpeed()) ||
                !voevent::Finite(s->GetAcceleration()))
                return "a shot whose position, speed or acceleration is no longer finite";
        }
        return nullptr;
    }

    NfUIDHeap m_heap;
    Unit* m_vehicle = nullptr;
    Gun* m_gun = nullptr;
    Shot* m_waiting = nullptr;
    Shot* m_flying = nullptr;
};

} // namespace wpfuzz
