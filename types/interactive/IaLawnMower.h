#pragma once
#include "voengine/objects/scenery/VoScenery.h"

#include <memory>

class EkNamedSrtNode;
class VoPathRecord;

// A lawn mower that a hit starts: it speeds up over two seconds with its
// own sounds, drives along the recorded path "game\missions\path.dat"
// turning its wheels and steering its front ones, and the next hit stops
// it over two seconds. Hits while it starts or stops are ignored. It is
// not simulated: only its path moves it.
class IaLawnMower : public VoInteractive {
public:
    static constexpr const char* kPathFile = "game\\missions\\path.dat";
    static constexpr float kPathInterval = 0.1f;
    // Speed factor change per second while starting or stopping.
    static constexpr float kSpeedRate = 0.5f;
    enum Wheel : int { kWheelFL, kWheelFR, kWheelBL, kWheelBR, kWheels };
    static const char* const kWheelNames[kWheels];

    IaLawnMower(NfUIDHeap* heap, NfMain* main, VoInteractiveType* type);
    ~IaLawnMower() override;

    EkCoord3d GetSpeed() override { return EkCoord3d(0.0f, 1.0f, 0.0f); }
    EkCoord3d GetPos() override;
    EkRoom* GetRoom() override;
    // Start, or stop; nothing while starting or stopping.
    void ProjectileCollision(NfProjectile* projectile) override;
    void WorldCollision(PhCollidedPolyList*) override {}
    void ActorCollisionEx(PhCollidedPolyList*) override {}
    // Path playback.
    void RefreshInteractive(float seconds) override;

    bool IsRunning() const { return m_running; }
    bool IsStarting() const { return m_starting; }
    bool IsStopping() const { return m_stopping; }
    float GetSpeedFactor() const { return m_speed; }
    bool IsPathLoaded() const { return m_pathLoaded; }
    bool HasPath() const { return m_path != nullptr; }
    bool HasWheels() const { return m_wheelsFound; }
    float GetSteering() const { return m_steering; }
    EkNamedSrtNode* GetWheel(int i) const { return m_wheels[i]; }
    float GetRestSteering(int i) const { return m_restSteer[i]; }

private:
    void LoadPath();
    void TurnWheels(float seconds);

    std::unique_ptr<VoPathRecord> m_path;
    bool m_pathLoaded = false;
    bool m_running = false;
    bool m_starting = false;
    bool m_stopping = false;
    float m_speed = 0.0f;
    EkNamedSrtNode* m_wheels[kWheels] = {};
    float m_restSteer[kWheels] = {};
    bool m_wheelsFound = false;
    // Each mower steers its own front wheels.
    float m_steering = 0.0f;
};
