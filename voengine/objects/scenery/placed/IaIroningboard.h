/*
 * Declares the ironing board's type, which loads its sound, and the object that falls and rises.
 * The object keeps its angles in radians and its phase in flags; Step advances them, while the
 * record methods copy them to and from IaIroningboardStateEvent.
 */
#pragma once
#include "voengine/objects/scenery/placed/IaIroningboardStateEvent.h"
#include "voengine/objects/scenery/placed/IaRecordedObject.h"
#include "voengine/objects/scenery/placed/IaSwing.h"

class EkNamedSrtNode;

// An ironing board that tips over when shot: the board ("board") falls to
// the parameter's angle in degrees with a thud, lies there for ten seconds
// and rights itself slowly; its support ("support") turns against it.
class IaIroningboardType : public VoInteractiveType {
public:
    static constexpr int kSoundThud = 15;

    explicit IaIroningboardType(NfDatabase* database);
    bool Load() override;
    void Free() override;
    bool IsLastTypeOfModule() override { return false; }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;

private:
    // Set once the sound is added; while it is false, CreateInstance calls Load first.
    bool m_boardLoaded = false;
};

class IaIroningboard : public IaRecordedObject<IaIroningboardStateEvent> {
public:
    static constexpr IaSwing kSwing{0.08100001f, 1.5707964f, 54.0f};
    static constexpr float kDownSeconds = 10.0f;
    // Radians per second: rising from 90 degrees takes about 1.5708 / 0.3 = 5.2 seconds.
    static constexpr float kRiseSpeed = 0.3f;

    IaIroningboard(NfUIDHeap* heap, NfMain* main, IaIroningboardType* type);
    ~IaIroningboard() override;

    EkCoord3d GetPos() override;
    EkRoom* GetRoom() override;
    void OnShot(const IaShot& shot) override;
    void ResetWorldObjects() override;

    float GetAngle() const { return m_angle; }
    float GetFallenAngle() const { return m_fallen; }
    float GetTimer() const { return m_timer; }
    bool IsFalling() const { return m_falling; }
    bool IsRising() const { return m_rising; }
    bool IsAtRest() const { return m_atRest; }
    bool IsThudPlayed() const { return m_thud; }

private:
    void Bind() override;
    void Animate(int64_t ms) override;
    void Step(float dt);
    void Pose();
    void FillRecord(IaIroningboardStateEvent& r) const override;
    void ApplyRecord(const IaIroningboardStateEvent& r) override;
    void OperatingEvent(NfEvent& event) override;

    EkNamedSrtNode* m_board = nullptr;
    EkNamedSrtNode* m_support = nullptr;
    float m_angle = 0.0f;
    float m_rest = 0.0f;
    // Rest angle plus the parameter in radians; the upper limit of the fall.
    float m_fallen = 0.0f;
    float m_speed = 0.0f;
    float m_supportRest = 0.0f;
    // Seconds since the last down event; it stands still while the board rises.
    float m_timer = 0.0f;
    // The down event and Step never leave falling and rising set together.
    bool m_falling = false;
    bool m_rising = false;
    bool m_thud = false;
    bool m_atRest = true;
};
