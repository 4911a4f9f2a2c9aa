#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "voengine/objects/ai/AIControls.h"

class NfMain;
class VoCannon;

// Aims and fires one turret at a target point. The pilot that owns it
// chooses the target and calls SetTargetPos and Refresh on every think
// step. It steers through its own channels: pitch (barrel), bank (turn)
// and primary (trigger, a one-step pulse per shot).
class VoCannonAI {
public:
    static constexpr float kDefaultThreshold = 0.98f;
    static constexpr float kDefaultRange = 1000.0f;
    // Demand per unit of direction difference; full demand maps onto the
    // channel limit 3.
    static constexpr float kSteerGain = 140.0f;

    VoCannonAI(NfMain* main, VoCannon* cannon);
    virtual ~VoCannonAI() = default;
    VoCannonAI(const VoCannonAI&) = delete;
    VoCannonAI& operator=(const VoCannonAI&) = delete;

    // (0, 0, 0) means no target.
    void SetTargetPos(const EkCoord3d& p);
    // The first shot may come at a random time within one interval, so
    // that several cannons do not fire in step.
    void SetFireInterval(float seconds);
    void SetFireRange(float range) { m_fireRange = range; }
    void SetFireThreshold(float cosine) { m_fireThreshold = cosine; }
    bool TargetOutOfRange() const { return m_outOfRange; }
    VoCannon* GetCannon() const { return m_cannon; }
    AIControls& GetControls() { return m_controls; }
    float GetFireTimer() const { return m_fireTimer; }
    NfMain* GetMain() const { return m_main; }

    // Sends what the last step decided to the cannon, then decides anew.
    void Refresh(float dt);
    // The changed channels to the cannon.
    void UpdateControls();

private:
    float m_fireInterval = 0.0f;
    float m_fireTimer = 0.0f;
    float m_fireThreshold = kDefaultThreshold;
    float m_fireRange = kDefaultRange;
    VoCannon* m_cannon;
    NfMain* m_main;
    EkCoord3d m_targetPos;
    EkCoord3d m_targetDir;
    EkCoord3d m_targetOffset;
    EkCoord3d m_targetDirH;
    EkCoord3d m_sideH;
    float m_distanceSq = 0.0f;
    bool m_outOfRange = false;
    EkMatrixRot m_rotation;
    AIControls m_controls;
};
