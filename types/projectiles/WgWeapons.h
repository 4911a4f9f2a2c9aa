#pragma once
// The weapons that shoot ammunition: the shared fire cycle (one shot banked,
// the mounts in turn or all at once, the ammunition spent first, the launch
// record to the host) and each family's launch velocity.
#include "MGunMuzzleAmmoFx.h"
#include "WgWeaponType.h"

#include "voengine/core/event/NfEvents.h"
#include "voengine/objects/weapons/VoWeapons.h"

class WgWeapon : public VoWeapon {
public:
    WgWeapon(NfUIDHeap* heap, NfMain* main, WgWeaponType* type);
    void Refresh(int64_t elapsed) override;
    int GetPickupAmmo() override { return m_constants.pickupAmmo; }
    int GetMaxAmmo() override { return m_constants.maxAmmo; }
    int GetNbTechLevels() override { return m_constants.techLevels; }

    float GetAccumulator() const { return m_shotTimer; }
    float GetFireInterval() const { return m_fireInterval; }
    float GetLaunchSpeed() const { return m_launchSpeed; }
    float GetSpread() const { return m_spread; }
    float GetRegrowTime() const { return m_hangingGrowTime; }
    int GetMountCounter() const { return m_mountCounter; }
    float GetLockCone() const { return m_lockCone; }
    float GetLockRange() const { return m_lockRange; }
    // The last launch record this weapon sent (tests and tools read it).
    const NfEventProjectile* GetLastLaunch() const;
    int GetShots() const { return m_shots; }

    // The aim vector: from the vehicle toward the aim point, in the world.
    EkCoord3d AimVector() const;
    // The slot's offset turned by the vehicle's rotation.
    EkCoord3d TurnedSlot(int slot) const;

protected:
    // The slot of the next shot, the counter advanced; -1 without slots.
    int NextSlot();
    // One shot from slot: a unit spent (when spend), the shot made and
    // launched. False when no shot was made.
    bool ShootFrom(int slot, bool spend);
    // Lead on the locked target for a shot from start at speed.
    EkCoord3d Lead(const EkCoord3d& start, float speed) const;
    virtual EkCoord3d LaunchVelocity(int slot, const EkCoord3d& start) = 0;
    virtual unsigned LaunchTarget() const { return m_targetUid; }
    virtual void AfterLaunch(int slot) { (void)slot; }
    // Whether this peer makes the shots: the vehicle's own peer (the host
    // for the mission's vehicles).
    bool ShootsHere() const;

    const WgConstants& m_constants;
    int m_mountCounter = 0;
    float m_launchSpeed = 0.0f;
    float m_spread = 0.0f;
    int m_shots = 0;

private:
    NfEventProjectile m_lastLaunch{0, EVENT_PROJECTILE_LAUNCH};
    bool m_hasLaunch = false;
};

// The four five-level families share the level handling.
class WgLevelledWeapon : public WgWeapon {
public:
    struct Level {
        float interval;
        float speed;
        float spread;
    };
    // Clamped to 0..4 (not a number: 0), truncated; the level's values, the
    // weapon ready at once.
    void SetTechLevel(float level) override;

protected:
    WgLevelledWeapon(NfUIDHeap* heap, NfMain* main, WgWeaponType* type, const Level* levels, float regrow,
                     bool resetsCounter);

    const Level* m_levels;
    float m_regrowFactor;
    bool m_resetsCounter;
};

class WgMGunType : public WgWeaponType {
public:
    explicit WgMGunType(NfDatabase* database);
    MGunMuzzleAmmoFxType& Muzzle() { return m_muzzle; }

protected:
    NfTypeInstance* MakeWeapon(NfUIDHeap* heap, NfMain* main) override;
    bool LoadOwn() override { return m_muzzle.Load(m_textures); }
    void FreeOwn() override { m_muzzle.Free(); }

private:
    MGunMuzzleAmmoFxType m_muzzle;
};

class WgMGun : public WgLevelledWeapon {
public:
    // An empty gun fires at this fraction of its rate, without ammunition.
    static constexpr float kEmptySlowdown = 10.0f;
    WgMGun(NfUIDHeap* heap, NfMain* main, WgMGunType* type);
    void Refresh(int64_t elapsed) override;
    void WeaponPreRender() override;
    MGunMuzzleAmmoFx& Muzzle() { return m_muzzle; }

protected:
    EkCoord3d LaunchVelocity(int slot, const EkCoord3d& start) override;
    unsigned LaunchTarget() const override { return 0; }
    void AfterLaunch(int slot) override;

private:
    MGunMuzzleAmmoFx m_muzzle;
};

class WgRocket : public WgLevelledWeapon {
public:
    WgRocket(NfUIDHeap* heap, NfMain* main, WgWeaponType* type);

protected:
    EkCoord3d LaunchVelocity(int slot, const EkCoord3d& start) override;
    void AfterLaunch(int slot) override;
};

class WgBomb : public WgLevelledWeapon {
public:
    WgBomb(NfUIDHeap* heap, NfMain* main, WgWeaponType* type);
    EkCoord3d GetStandardAim() override;

protected:
    EkCoord3d LaunchVelocity(int slot, const EkCoord3d& start) override;
};

class WgCannon : public WgLevelledWeapon {
public:
    WgCannon(NfUIDHeap* heap, NfMain* main, WgWeaponType* type);

protected:
    EkCoord3d LaunchVelocity(int slot, const EkCoord3d& start) override;
};

// The three single-level families report level 4.
class WgSingleLevelWeapon : public WgWeapon {
public:
    float GetTechLevel() override { return 4.0f; }

protected:
    WgSingleLevelWeapon(NfUIDHeap* heap, NfMain* main, WgWeaponType* type, float interval, float regrow);
};

class WgMissile : public WgSingleLevelWeapon {
public:
    static constexpr float kSpeed = 10.0f;
    WgMissile(NfUIDHeap* heap, NfMain* main, WgWeaponType* type);

protected:
    EkCoord3d LaunchVelocity(int slot, const EkCoord3d& start) override;
};

class WgParaMine : public WgSingleLevelWeapon {
public:
    WgParaMine(NfUIDHeap* heap, NfMain* main, WgWeaponType* type);
    // A hanging mine shows only its canister.
    void UpdateHangingAmmo(float seconds) override;

protected:
    EkCoord3d LaunchVelocity(int slot, const EkCoord3d& start) override;
};

class WgABomb : public WgSingleLevelWeapon {
public:
    WgABomb(NfUIDHeap* heap, NfMain* main, WgWeaponType* type);
    EkCoord3d GetStandardAim() override;

protected:
    EkCoord3d LaunchVelocity(int slot, const EkCoord3d& start) override;
};

// The bombs' aim: where a bomb dropped now falls, from the carrier's speed
// and its height over the floor below.
EkCoord3d WgBombAim(VoWeapon& weapon, VoVehicle* owner, float range);
