#pragma once
// The shots of the weapon plug-in: what all share (model, effect node,
// damage, explosion, splash, impact notice, proximity fuse, the host's
// launch check) and the seven families.
#include "AmmoFxParts.h"

#include "voengine/objects/weapons/VoWeapons.h"

class EkSrtNode;
class NfEventProjectile;
class WpAmmoType;
class MGunAmmoType;
class RocketAmmoType;
class BombAmmoType;
class CannonAmmoType;
class MissileAmmoType;
class ParaMineAmmoType;
class ABombAmmoType;

// The effect types the shots make.
namespace wpfx {
constexpr const char* kExplosion = "FxExplosionAnim";
constexpr const char* kUnderwater = "FxUwExplosionAnim";
constexpr const char* kABomb = "FxABombExplosion";
constexpr const char* kDebris = "FxDebrisBurst";
constexpr const char* kSplash = "FxWaterSplash";
constexpr const char* kRicochet = "FxRicochet";
} // namespace wpfx

// Whether the host takes a launch record from a peer: the shot lies on the
// sender's heap, its creator is a vehicle of the sender, and it starts near
// that vehicle at a bounded speed. reason says what was wrong.
struct WpLaunchCheck {
    // Farther from its vehicle a shot does not start (the vehicle's place on
    // the host lags behind the sender's).
    static constexpr float kReach = 8.0f;
    // The fastest shot with the fastest carrier stays far below this.
    static constexpr float kMaxSpeed = 200.0f;
    static bool Allowed(NfMain* main, const NfTypeInstance& shot, const NfEventProjectile& record, const char** reason);
};

class WpAmmo : public VoAmmo {
public:
    WpAmmo(NfUIDHeap* heap, NfMain* main, WpAmmoType* type);
    // The host's launch check, then the framework's handling.
    void ProcessEvent(NfEvent* event) override;

    float GetStrength() const;
    bool IsDead() const { return m_dead; }
    bool HasSplashed() const { return m_splashed; }
    EkCoord3d GetHitNormal() const { return m_hitNormal; }
    EkCoord3d GetVelocity() const { return m_velocity; }
    EkCoord3d GetEffectOffset() const { return m_effectOffset; }
    float GetTurnBlend() const { return m_turnBlend; }
    int GetDetonations() const { return m_detonations; }
    // The ammunition as one of this plug-in's, or null.
    static WpAmmo* From(NfTypeInstance* instance);
    // How long a client's ended shot waits for the host's end of it.
    static constexpr int64_t kHostGraceMs = 2000;

protected:
    // The model of the type's blueprint in the mission world, and the
    // offset of its node effectNode (none: null).
    void MakeModel(const char* effectNode);
    // The point of the effect node in the world.
    EkCoord3d EffectPoint() const;
    void SendDamage(NfActor* actor);
    // The explosion effect, when it exists, with this shot's place.
    void Explode(const char* effect, float radius, float complexity, float maxDamage);
    void Debris(float lifetime, float radius, float complexity);
    void BroadcastImpact();
    // Once, in water: a splash effect where the segment met the surface;
    // keepLifetime leaves the lifetime (bombs sink), else the shot ends half
    // a second later.
    void Splash(bool keepLifetime);
    // The hit polygon belongs to the shot's own vehicle.
    bool HitsCreatorObject() const;
    // The hit's normal, kept for the explosion's direction.
    void NoteHit() { m_hitNormal = m_body.normal; }
    // The nearest vehicle the step passes within sqrt(radiusSq); the shot is
    // moved to the closest approach and hits it.
    bool RunFuse(float radiusSq, NFEVENT code);
    // The hit polygon is water.
    bool HitWater() const;
    // Where the segment met the water surface.
    EkCoord3d WaterPoint() const;
    void HideModel();
    // Ends the shot. A client's own shot waits, unseen and still, until the
    // host has ended its copy: the host alone judges what a shot hits, and
    // the end of the client's copy (on a wall beyond a target it only flew
    // through) would otherwise delete the host's before it reached that
    // target. A shot the host never flew goes after kHostGraceMs.
    void Finish();
    // At the top of a refresh: true while the shot waits for the host (the
    // refresh is then all done).
    bool WaitsForHost(int64_t elapsed);

    WpAmmoType* m_type;
    EkCoord3d m_effectOffset;
    EkCoord3d m_hitNormal;
    bool m_splashed = false;
    bool m_dead = false;
    int m_detonations = 0;
    bool m_waitsForHost = false;
    int64_t m_waitedMs = 0;
};

class MGunAmmo : public WpAmmo {
public:
    MGunAmmo(NfUIDHeap* heap, NfMain* main, MGunAmmoType* type);
    void Refresh(int64_t elapsed) override;
    void ProcessEvent(NfEvent* event) override;
    void Detonate() override;
    void HitActor(NfActor* actor) override;
    void HitWorld() override;
    MGunAmmoFx& Part() { return m_part; }

private:
    MGunAmmoType* m_mgunType;
    MGunAmmoFx m_part;
};

// Rockets and missiles: one detonation, then only the trail until it is gone.
class RocketAmmo : public WpAmmo {
public:
    // A dead rocket that is never drawn (a host without a screen) goes
    // after this long.
    static constexpr float kMaxTrailTime = 6.0f;

    RocketAmmo(NfUIDHeap* heap, NfMain* main, RocketAmmoType* type);
    void Refresh(int64_t elapsed) override;
    void ProcessEvent(NfEvent* event) override;
    void PreRender() override;
    void Detonate() override;
    void HitActor(NfActor* actor) override;
    void HitWorld() override;
    NfActor* GetHitActor() const { return m_hitActor; }
    RocketAmmoFx& Part() { return m_part; }

protected:
    RocketAmmo(NfUIDHeap* heap, NfMain* main, WpAmmoType* type, RocketAmmoFxType* part);
    // Debris lifetime, radius and complexity per unit of strength.
    virtual void MakeDebris();

    RocketAmmoFx m_part;
    NfActor* m_hitActor = nullptr;
    float m_deadTime = 0.0f;
};

class MissileAmmo : public RocketAmmo {
public:
    static constexpr float kHoming = 10.0f;
    MissileAmmo(NfUIDHeap* heap, NfMain* main, MissileAmmoType* type);

protected:
    void MakeDebris() override;
};

class CannonAmmo : public WpAmmo {
public:
    CannonAmmo(NfUIDHeap* heap, NfMain* main, CannonAmmoType* type);
    void Refresh(int64_t elapsed) override;
    void ProcessEvent(NfEvent* event) override;
    void PreRender() override;
    void Detonate() override;
    void HitActor(NfActor* actor) override;
    void HitWorld() override;
    int GetBounces() const { return m_bounces; }
    int GetAllowedBounces() const { return m_allowedBounces; }
    float GetFuseRadius() const { return GetStrength() * 0.05f; }
    CannonAmmoFx& Part() { return m_part; }

private:
    CannonAmmoFx m_part;
    int m_bounces = 0;
    int m_allowedBounces = 0;
};

// Bombs and the atomic bomb: gravity with drag.
class BombAmmo : public WpAmmo {
public:
    static constexpr float kGravity = 9.82f;
    BombAmmo(NfUIDHeap* heap, NfMain* main, BombAmmoType* type);
    void Refresh(int64_t elapsed) override;
    void PreRender() override;
    void Detonate() override;
    void HitActor(NfActor* actor) override;
    void HitWorld() override;
    int GetBomblets() const { return m_bomblets; }
    int GetBombletsMade() const { return m_bombletsMade; }

protected:
    BombAmmo(NfUIDHeap* heap, NfMain* main, WpAmmoType* type, BombAmmoFxType* part);
    virtual bool IsAtomic() const { return false; }
    void DropBomblets();

    BombAmmoFx m_part;
    int m_bomblets = 0;
    int m_bombletsMade = 0;
};

class ABombAmmo : public BombAmmo {
public:
    ABombAmmo(NfUIDHeap* heap, NfMain* main, ABombAmmoType* type);

protected:
    bool IsAtomic() const override { return true; }
};

class ParaMineAmmo : public WpAmmo {
public:
    // Unarmed for this long after release.
    static constexpr float kArmTime = 2.0f;
    // From the trigger to the blast.
    static constexpr float kFuseTime = 2.0f;

    ParaMineAmmo(NfUIDHeap* heap, NfMain* main, ParaMineAmmoType* type);
    void Refresh(int64_t elapsed) override;
    void ProcessEvent(NfEvent* event) override;
    void Detonate() override;
    void HitActor(NfActor* actor) override;
    void HitWorld() override;
    ParaMineAmmoFx& Part() { return m_part; }
    // The canister, chute and sticks as the age shows them.
    void Animate();

private:
    void MineLogic();

    ParaMineAmmoFx m_part;
    float m_sway;
};
