#pragma once
#include "types/landforce/LandforceAI.h"

#include <memory>

class GuCannonAI;

// The pilot of the tanks and the anti-aircraft gun: the ground driver with
// squared distances and a reversing timer, a sweep of the actor list for
// the nearest visible enemy vehicle (six actors and one line of sight a
// Think), and its turret aimed half a second ahead of the target.
class GuTankAI : public LandforceAI {
public:
    static constexpr int kActorsPerThink = 6;
    static constexpr float kSearchRadiusSq = 256.0f;
    static constexpr float kSquadBonus = 0.04f;
    static constexpr float kLead = 0.5f;

    GuTankAI(NfMain* main, VoVehicle* vehicle);
    ~GuTankAI() override;

    void Think(float seconds) override;
    void SetAggression(int percent) override;
    void DoTask(VoAItask* task) override;

    GuCannonAI* GetGun() const { return m_gun.get(); }
    uint32_t GetBestCandidate() const { return m_best; }
    float GetBestScore() const { return m_bestScore; }
    // The squared distance beyond which the sweep takes no enemy but of the
    // target squad.
    float SearchLimit() const;
    float GetReversingTimer() const { return m_reversingTimer; }
    // One Think's share of the sweep (public for the tests).
    void Search();

protected:
    void Aim() override;

private:
    void EndSweep();

    std::unique_ptr<GuCannonAI> m_gun;
    uint32_t m_cursor = 0;
    uint32_t m_best = 0;
    float m_bestScore = 0.0f;
};
