#pragma once
#include "voengine/objects/ai/VoAISystem.h"

#include <memory>

class GuCannonAI;

// The pilot of the gun emplacement: never drives. While its attack
// priority is not 0 it sweeps the actor list (three actors a Think, each
// with a line of sight) for the nearest visible enemy vehicle within its
// fire range and asks its own scheduler for an attack task on it; the
// task's target is aimed at 0.7 s ahead, a little high with distance.
class GuGunEmplacementAI : public VoAI {
public:
    static constexpr int kActorsPerThink = 3;
    static constexpr float kSquadBonus = 0.2f;
    static constexpr float kLead = 0.7f;
    static constexpr float kDrop = 0.07f;
    static constexpr int64_t kTaskLifeMs = 5000;

    GuGunEmplacementAI(NfMain* main, VoVehicle* vehicle);
    ~GuGunEmplacementAI() override;

    void Think(float seconds) override;
    void SetAggression(int percent) override;
    void DoTask(VoAItask* task) override;
    bool TaskCompleted(VoAItask* task) override { return VoAI::TaskCompleted(task); }

    GuCannonAI* GetGun() const { return m_gun.get(); }
    float FireRange() const { return m_aggression * 16.0f + 8.0f; }
    float GetBestScore() const { return m_bestScore; }
    uint32_t GetBestCandidate() const { return m_best; }
    // The point the turret is told to aim at for a target.
    static EkCoord3d AimPoint(const EkCoord3d& unit, const EkCoord3d& target, const EkCoord3d& velocity);
    void Search();

private:
    void EndSweep();
    void AimStep();

    std::unique_ptr<GuCannonAI> m_gun;
    uint32_t m_cursor = 0;
    uint32_t m_best = 0;
    float m_bestScore = 0.0f;
};
