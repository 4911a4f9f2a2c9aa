#pragma once
#include "ek/scene/math/EkCoord3d.h"
#include "ek/scene/math/EkMatrixRot.h"
#include "voengine/objects/ai/VoAISystem.h"

class EkRoom;
class NfActor;

// The driver of a ground unit: follows its route or drives to its goal,
// steering round what a sweep of look-ahead rays finds in front of it.
// This class is the plain unit's pilot; the tank's (GuTankAI) keeps the
// distances squared, aims its turret and backs away from what blocks it.
class LandforceAI : public VoAI {
public:
    static constexpr int kRing = 32;
    static constexpr int kRingStep = 13;
    static constexpr int kBins = 11;
    static constexpr int kLeftBins = 5;
    static constexpr float kLookAhead = 4.0f;
    static constexpr float kBlockedSeconds = 5.0f;
    // Below this horizontal distance to the target point there is no
    // direction to steer toward.
    static constexpr float kSteerMinDistance = 1.0e-3f;
    static constexpr float kLeftWeights[kLeftBins] = {3.0f, 5.0f, 7.0f, 8.0f, 9.0f};
    static constexpr float kRightWeights[kBins - kLeftBins] = {-9.0f, -8.0f, -7.0f, -5.0f, -3.0f, -3.0f};

    LandforceAI(NfMain* main, VoVehicle* vehicle);
    ~LandforceAI() override;

    void Think(float seconds) override;
    void DoTask(VoAItask* task) override;
    bool TaskCompleted(VoAItask* task) override { return VoAI::TaskCompleted(task); }

    float GetProbeSpacing() const { return m_spacing; }
    float GetBin(int i) const { return i >= 0 && i < kBins ? m_bins[i] : 0.0f; }
    const EkCoord3d& GetRingPoint(int i) const { return m_ring[i & (kRing - 1)]; }
    int GetRingIndex() const { return m_ringIndex; }
    float GetDistance() const { return m_distance; }
    float GetHorizontalDistance() const { return m_horizontal; }
    float GetBlockedTime() const { return m_blocked; }
    bool IsReversing() const { return m_reversingFlag; }
    const AIPatrolPoint* GetCurrentPoint() const { return m_currentPoint; }
    const EkCoord3d& GetMarkerStart(int i) const { return m_probeA[i & (kProbes - 1)]; }
    const EkCoord3d& GetMarkerEnd(int i) const { return m_probeB[i & (kProbes - 1)]; }

    // Test access: an obstacle point relative to the unit's last position.
    void SetRingPoint(int i, const EkCoord3d& p) { m_ring[i & (kRing - 1)] = p; }
    // The bins from the ring as it stands (the look-ahead's step 5).
    void SortIntoBins();

protected:
    enum class Style { kPlain, kTank };
    LandforceAI(NfMain* main, VoVehicle* vehicle, Style style);

    // Each Think starts with the unit's frame: X and Z flattened to the
    // horizontal and scaled to unit length.
    void CopyFrame();
    void ClearMarkers();
    // Rays from a lateral row in front of the unit; false when the unit
    // stands still (nothing was swept).
    bool LookAhead();
    void Drive(float seconds);
    // The tank's turret step (between the channel reset and the route).
    virtual void Aim() {}
    // The changed channels become control events of the unit.
    void SendControls(bool withTriggers);
    // Whether the segment is blocked by the world or another object, with
    // the unit's own model out of the query.
    bool Blocked(const EkCoord3d& from, const EkCoord3d& to) const;
    NfActor* ActorByUID(uint32_t uid) const;

    Style m_style;
    EkMatrixRot m_frame;
    EkCoord3d m_xh, m_zh;
    float m_spacing = 0.0f;
    EkCoord3d m_ring[kRing];
    int m_ringIndex = 0;
    EkCoord3d m_lastPos;
    float m_bins[kBins] = {};
    float m_distance = 0.0f;
    float m_horizontal = 0.0f;
    float m_blocked = 0.0f;
    bool m_reversingFlag = false;
    float m_reversingTimer = 0.0f;

private:
    void Route(float seconds);
    EkCoord3d TargetPoint() const;
    void Steer(const EkCoord3d& target);
    void Obstacles(float seconds);
};
