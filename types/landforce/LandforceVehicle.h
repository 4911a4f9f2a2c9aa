#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/objects/VoObjects.h"

class LandforceType;

// Common base of the ground units: a box on four bottom corners that grip
// the floor, driven at the rear and steered at the front, that rests,
// tips and rights itself, pushes out of the world's walls and plays its
// engine sound. The framework calls RefreshPhysics before its integration
// step and RefreshVehicle after the collision pass, every 25 ms.
class LandforceVehicle : public VoVehicle {
public:
    // The corners of the box's bottom, in the order they are probed.
    enum Corner : int { kFrontRight, kFrontLeft, kRearRight, kRearLeft, kCornerCount };
    // The faces probed while no corner touches, in this order.
    enum Face : int { kTop, kLeft, kRight, kFront, kRear, kFaceCount };

    static constexpr float kGravity = 1.0911111f;
    static constexpr float kProbeLength = 0.02f;
    static constexpr float kCornerHeight = -0.98f;
    // How far inside the box a probe starts, as a share of its distance
    // from the centre.
    static constexpr float kProbeInset = 1.0f + kCornerHeight;
    static constexpr float kDriveFactor = 0.0034f;
    static constexpr float kFriction = 0.3f;
    static constexpr float kSteerFactor = 0.15f;
    // A wreck stops once its squared speed falls below this.
    static constexpr float kWreckRestSpeedSq = 0.1f;
    static constexpr float kRightingInterval = 1.0f;
    static constexpr float kRightingStart = 9.0f;
    static constexpr float kRightingMost = 50.0f;
    static constexpr float kUprightEnough = 0.8f;
    // Uprightness of a unit lying flat on its tracks.
    static constexpr float kSettled = 0.999f;
    // How long one righting push lasts. A single tick's torque is too short
    // an impulse to lift a unit off its roof, and the contact's jitter
    // spends what little it gives before the next push a second later.
    static constexpr float kRightingPushSeconds = 0.25f;
    static constexpr float kEngineQuiet = 0.001f;

    LandforceVehicle(LandforceType* type, NfUIDHeap* heap, NfMain* main);
    ~LandforceVehicle() override;

    void Initialize() override;
    void ProjectileCollision(NfProjectile*) override {}
    void ActorCollisionEx(PhCollidedPolyList*) override {}
    void WorldCollision(PhCollidedPolyList* list) override;
    // Only the first skin is taken; later requests are ignored.
    void SetSkin(const char* name) override;
    void RefreshVehicle(float dt) override;
    void RefreshPhysics(float dt) override;
    void PreRenderVehicle() override {}
    void PostRenderVehicle() override;
    void PrimaryWeaponAttack(bool) override {}
    void SecondaryWeaponAttack(bool) override {}
    void PreRenderWeapons() override {}
    bool IsLandforce() override { return true; }
    VoAI* CreateAI(VoVehicle* vehicle) override;

    // The status line of the unit's own screen ("Throttle: ..  Health: ..").
    static void FormatStatus(char* out, int size, float throttle, float health);
    // The world offset of a bottom corner from the position.
    EkCoord3d CornerOffset(Corner corner) const;
    // The four driving forces of one corner for the current state, without
    // applying them: drive (rear) or steering (front), and friction.
    struct CornerForces {
        EkCoord3d push;
        EkCoord3d friction;
    };
    CornerForces ForcesAt(Corner corner) const;
    // The righting step (once a second while not static); public for the
    // tests of its strength cycle.
    void Righting();

    LandforceType* GetLandforceType() const { return m_type; }
    float GetRightingStrength() const { return m_rightingStrength; }
    float GetRightingTimer() const { return m_rightingTimer; }
    bool IsEngineSoundOn() const { return m_engineSoundOn; }
    // The actor extent of the unit's box (five times its half diagonal).
    float GetActorExtent() const { return m_actorExtent; }

    // Test access to the state the events and the framework set.
    void SetControls(float throttle, float throttleRate, float steering)
    {
        m_throttle = throttle;
        m_thrust = throttleRate;
        m_bank = steering;
    }
    void SetHealth(float health) { m_health = health; }
    void SetDestroyed(bool on) { m_destroyed = on; }
    void SetOnGround(bool on) { m_onGround = on; }
    void SetRightingStrength(float s) { m_rightingStrength = s; }
    void SetLastUprightness(float u) { m_lastUprightness = u; }
    void SetRestTime(int64_t ms) { m_restTime = ms; }

protected:
    LandforceType* m_type;

private:
    void Probes();
    void FaceProbes();
    bool ProbeHits(const EkCoord3d& from, const EkCoord3d& to) const;
    void EngineSound(float dt);

    float m_rightingStrength = kRightingStart;
    float m_rightingTimer = 0.0f;
    float m_lastUprightness = 0.0f;
    // The torque of the running righting push and how long it still acts.
    EkCoord3d m_rightingTorque;
    float m_rightingPushLeft = 0.0f;
    bool m_engineSoundOn = false;
    float m_actorExtent = 0.0f;
};
