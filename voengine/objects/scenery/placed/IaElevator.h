#pragma once
#include "voengine/objects/scenery/placed/IaElevatorStateEvent.h"
#include "voengine/objects/scenery/placed/IaRecordedObject.h"

class EkNamedSrtNode;

// A trap of the house: a cabin ("elevator") hangs at the top of a shaft
// beside a lever ("lever"). A shot at the lever (or at "trigger") pulls
// the lever and sounds the alarm; after it the cabin drops, bounces at the
// bottom, crushes the vehicles it lands on, waits and is hauled up while the
// lever returns. A second shot during the alarm cancels the drop.
// Parameters: the lever's pull in degrees, and on the next line the drop.
class IaElevatorType : public VoInteractiveType {
public:
    static constexpr int kSoundAlarm = 10;
    static constexpr int kSoundFall = 11;
    static constexpr int kSoundSmash = 12;
    static constexpr int kSoundHaul = 13;

    explicit IaElevatorType(NfDatabase* database);
    bool Load() override;
    void Free() override;
    bool IsLastTypeOfModule() override { return false; }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;

private:
    bool m_elevatorLoaded = false;
};

class IaElevator : public IaRecordedObject<IaElevatorStateEvent> {
public:
    static constexpr float kAlarmSeconds = 8.5f;
    static constexpr float kHaulUpAt = 10.5f;
    static constexpr float kGravityPerSubStep = 0.002f;
    static constexpr int64_t kSubStepMs = 10;
    // A refresh runs at most this many fall sub-steps.
    static constexpr int kMaxSubSteps = 101;
    static constexpr float kShotPause = 2.0f;
    static constexpr float kCrushDamage = 9999.0f;

    IaElevator(NfUIDHeap* heap, NfMain* main, IaElevatorType* type);
    ~IaElevator() override;

    EkCoord3d GetPos() override;
    EkRoom* GetRoom() override;
    bool CanLockTarget() override { return true; }
    void OnShot(const IaShot& shot) override;
    void ResetWorldObjects() override;

    // Fall sub-steps of a refresh of that many milliseconds.
    static int SubSteps(int64_t ms);

    float GetHeight() const { return m_height; }
    float GetSpeed() const { return m_speed; }
    float GetBottom() const { return m_bottom; }
    float GetRestHeight() const { return m_restHeight; }
    float GetLeverAngle() const { return m_leverAngle; }
    float GetTimer() const { return m_timer; }
    bool IsAlarm() const { return m_alarm; }
    bool IsFalling() const { return m_falling; }
    bool IsRising() const { return m_rising; }
    bool IsLanded() const { return m_landed; }
    bool IsReady() const { return m_ready; }
    bool IsPulling() const { return m_pulling; }
    bool IsReturning() const { return m_returning; }

private:
    void Bind() override;
    void Animate(int64_t ms) override;
    void Step(int64_t ms);
    void StepCabin(int64_t ms, float dt);
    void StepLever(float dt);
    void Crush(float h0);
    void Cancel();
    void FillRecord(IaElevatorStateEvent& r) const override;
    void ApplyRecord(const IaElevatorStateEvent& r) override;
    void OperatingEvent(NfEvent& event) override;

    EkNamedSrtNode* m_lever = nullptr;
    EkNamedSrtNode* m_cabin = nullptr;
    float m_leverAngle = 0.0f;
    float m_leverRest = 0.0f;
    float m_leverPulled = 0.0f;
    float m_height = 0.0f;
    float m_speed = 0.0f;
    float m_restHeight = 0.0f;
    float m_bottom = 0.0f;
    float m_timer = 0.0f;
    float m_sinceShot = 1.0f;
    bool m_pulling = false;
    bool m_returning = false;
    bool m_falling = false;
    bool m_rising = false;
    bool m_alarm = false;
    bool m_landed = false;
    bool m_ready = true;
};
