#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "voengine/objects/ai/VoAISystem.h"

#include <cassert>
#include <cstdint>
#include <string>

class NfActor;

// The computer pilot of an aircraft. Every think step it copies the body
// axes, runs a look-ahead on every fifth call (obstacle ring, floor and
// ceiling probes, a slice of the target and formation sweep), then the
// flight step (formation, attack, route, steering, obstacle avoidance,
// altitude), and sends the control channels that changed to the aircraft
// as the same control events a player's input makes.
class AirCraftAI : public VoAI {
public:
    static constexpr int kRingSize = 32;
    // Coprime with the ring size, so 32 look-aheads visit every ray.
    static constexpr int kRingStep = 21;
    static constexpr int kBins = 11;
    static constexpr int kLookAheadEvery = 5;
    // Look-aheads between two floor (and two ceiling) probes, exclusive.
    static constexpr int kProbeEvery = 2;
    static constexpr int kActorsPerLookAhead = 2;
    static constexpr float kSightRangeSq = 64.0f;
    static constexpr float kTargetSquadScore = 0.04f;
    static constexpr int64_t kAttackQueuedMs = 10000;
    static constexpr int64_t kAttackActiveMs = 30000;
    static constexpr float kFlockSeconds = 10.0f;
    static constexpr int kWingmen = 2;
    static constexpr int kMinesPerSeries = 5;
    static constexpr float kMinePauseSeconds = 10.0f;
    static constexpr float kRouteBlockedSeconds = 3.0f;
    // Horizontal steering directions shorter than this are no direction.
    static constexpr float kMinHorizontalSq = 1.0e-8f;

    enum Property : int { kPropertyGroundTargetsOnly = 0, kPropertyWeapon = 1 };
    // The values of kPropertyWeapon; any other value chooses the cannon.
    enum WeaponChoice : int {
        kWeaponRocket = 2,
        kWeaponBomb = 3,
        kWeaponTeslaCoil = 4,
        kWeaponParticleBeam = 5,
        kWeaponMissile = 6,
        kWeaponParamine = 7,
        kWeaponAbomb = 8,
    };

    AirCraftAI(NfMain* main, VoVehicle* vehicle);
    // A wingman gives its formation place back.
    ~AirCraftAI() override;

    void Think(float elapsed) override;
    void SetProperty(int property, int value) override;
    int Flock() override;
    int Unflock(int slot) override;
    bool GotoUID(uint32_t) override { return true; }
    bool GotoPos(EkCoord3d*) override { return true; }
    void DoTask(VoAItask* task) override;
    bool TaskCompleted(VoAItask* task) override;
    // The changed channels as control events to the aircraft, recorded and
    // processed here.
    virtual void SendControlEvents();

    // What the tests and the tools look at.
    int GetLookAheadCounter() const { return m_lookAheadCounter; }
    int GetLookAheadCount() const { return m_lookAheads; }
    int GetRingIndex() const { return m_ringIndex; }
    const EkCoord3d& GetRingPoint(int i) const
    {
        assert(i >= 0 && i < kRingSize);
        return m_ring[i];
    }
    float GetBin(int i) const
    {
        assert(i >= 0 && i < kBins);
        return m_bins[i];
    }
    float GetGroundClearance() const { return m_groundClearance; }
    float GetCeilingClearance() const { return m_ceilingClearance; }
    float GetWantedClearance() const { return m_wantedClearance; }
    float GetDistanceSq() const { return m_distanceSq; }
    float GetHorizontalDistanceSq() const { return m_horizontalSq; }
    uint32_t GetBestCandidate() const { return m_bestCandidate; }
    float GetBestScore() const { return m_bestScore; }
    uint32_t GetFlockLeader() const { return m_flockLeader; }
    int GetFormationSlot() const { return m_formationSlot; }
    int GetWingmanCount() const { return m_wingmanCount; }
    bool IsSlotTaken(int slot) const { return slot >= 1 && slot <= kWingmen && m_slotTaken[slot - 1]; }
    const std::string& GetForwardWeapon() const { return m_forwardWeapon; }
    const std::string& GetDropWeapon() const { return m_dropWeapon; }
    bool IsBeamWeapon() const { return m_beamWeapon; }
    bool IsGroundTargetsOnly() const { return m_groundTargetsOnly; }
    float GetWeaponCooldown() const { return m_weaponCooldown; }
    float GetMinePause() const { return m_minePause; }
    float GetGunBurst() const { return m_gunBurst; }
    float GetBeamCycle() const { return m_beamCycle; }
    int GetMinesDropped() const { return m_minesDropped; }
    bool IsTargetApproaching() const { return m_targetApproaching; }
    float GetAvoidSide() const { return m_avoidSide; }
    float GetCalmTime() const { return m_calmTime; }
    float GetBlockedTime() const { return m_blockedTime; }
    const EkCoord3d& GetSteeringPoint() const { return m_steeringPoint; }
    bool IsViaLink() const { return m_viaLink; }
    const EkCoord3d& GetHorizontalRight() const { return m_xh; }
    const EkCoord3d& GetHorizontalForward() const { return m_zh; }
    // Lines that would have gone to the console but were held back.
    int GetHeldWarnings() const { return m_heldWarnings; }

    // Test access: clearances as a probe would have found them.
    void SetClearances(float ground, float ceiling)
    {
        m_groundClearance = ground;
        m_ceilingClearance = ceiling;
    }

protected:
    void CopyAxes();
    void LookAhead(float elapsed);
    void ScanRing(const EkCoord3d& position, float spacing);
    void RebuildBins(const EkCoord3d& position, float spacing);
    void SearchTargets(float elapsed);
    // One candidate within sight range; true when it ended the slice.
    void ExamineCandidate(NfActor* actor, float distanceSq, float elapsed);
    void FlightStep(float elapsed);
    void Timers(float elapsed);
    void Formation();
    void Attack(float elapsed);
    void Route(float elapsed);
    void ChooseSteeringPoint();
    void Steer();
    void Avoid(float elapsed);
    void KeepAltitude();
    void UseWeapon(const char* name);
    // Whether the segment from the aircraft to a point is free of
    // everything but `ignore` (own model already out of the queries).
    bool SegmentFree(const EkCoord3d& to, float maxFraction, uint32_t ignore) const;
    // Formation bookkeeping beyond Flock/Unflock: which aircraft holds
    // each place, so that a place whose wingman is gone comes back.
    void BindWingman(int slot, uint32_t uid);
    void CheckWingmen();
    void LeaveFormation();
    // A console line while a player flies with this pilot, at most one of
    // a kind every few seconds.
    void Warn(int kind, const char* text);
    AirCraftAI* AIOf(NfActor* actor) const;
    NfActor* Actor(uint32_t uid) const;

private:
    enum WarningKind : int { kWarnFarLeft, kWarnFarRight, kWarnDanger, kWarnKinds };

    // The formation places taken; the wingman count always equals it.
    int TakenSlots() const;

    EkCoord3d m_x{1.0f, 0.0f, 0.0f}, m_y{0.0f, 1.0f, 0.0f}, m_z{0.0f, 0.0f, 1.0f};
    EkCoord3d m_xh{1.0f, 0.0f, 0.0f}, m_zh{0.0f, 0.0f, 1.0f};
    int m_lookAheadCounter = 0;
    int m_lookAheads = 0;
    int m_floorCounter = 0;
    int m_ceilingCounter = 0;
    float m_groundClearance = 0.0f;
    float m_ceilingClearance = 0.0f;
    float m_wantedClearance = 0.8f;
    EkCoord3d m_ring[kRingSize];
    int m_ringIndex = 0;
    EkCoord3d m_lastPosition;
    float m_bins[kBins] = {};
    float m_distanceSq = 0.0f;
    float m_horizontalSq = 0.0f;
    uint32_t m_sweepCursor = 0;
    uint32_t m_bestCandidate = 0;
    float m_bestScore = 0.0f;
    uint32_t m_flockLeader = 0;
    int m_formationSlot = 0;
    float m_flockTimer = 0.0f;
    bool m_slotTaken[kWingmen] = {false, false};
    uint32_t m_wingman[kWingmen] = {0, 0};
    int m_wingmanCount = 0;
    std::string m_forwardWeapon = "rocket";
    std::string m_dropWeapon = "bomb";
    bool m_beamWeapon = false;
    bool m_groundTargetsOnly = false;
    float m_weaponCooldown = 0.0f;
    float m_minePause = 0.0f;
    float m_gunBurst = 0.0f;
    float m_beamCycle = 0.0f;
    int m_minesDropped = 0;
    bool m_hasMineLauncher = false;
    bool m_targetApproaching = false;
    float m_avoidSide = 0.0f;
    float m_calmTime = 0.0f;
    float m_blockedTime = 0.0f;
    EkCoord3d m_steeringPoint;
    bool m_viaLink = false;
    float m_warnTimer[kWarnKinds] = {};
    int m_heldWarnings = 0;
};
