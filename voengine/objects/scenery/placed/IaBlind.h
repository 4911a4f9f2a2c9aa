#pragma once
#include "voengine/objects/scenery/placed/IaBlindStateEvent.h"
#include "voengine/objects/scenery/placed/IaRecordedObject.h"

#include <string>

class EkNamedSrtNode;

// A roller blind: its shade slides up (opening) and down (closing) with an
// accelerating motion while the roller turns with it. A shot brings an
// open blind down; a closed one goes up again by itself after the reopen
// delay, on the host.
class IaBlindType : public VoInteractiveType {
public:
    static constexpr int kSoundDown = 7;
    static constexpr int kSoundUp = 8;

    // Accelerations in shade travel per second squared, the roll factor in
    // radians per unit of travel, the delay in seconds (0: never).
    IaBlindType(NfDatabase* database, const char* shade, const char* roll, float openAcceleration,
                float closeAcceleration, float rollFactor, float reopenDelay);
    bool Load() override;
    void Free() override;
    bool IsLastTypeOfModule() override { return false; }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;

    const std::string shadeName;
    const std::string rollName;
    const float openAcceleration;
    const float closeAcceleration;
    const float rollFactor;
    const float reopenDelay;

private:
    bool m_blindLoaded = false;
};

class IaBlind : public IaRecordedObject<IaBlindStateEvent> {
public:
    IaBlind(NfUIDHeap* heap, NfMain* main, IaBlindType* type);
    ~IaBlind() override;

    bool EnableBsp() override { return NullEnableBsp(); }
    bool DisableBsp() override { return NullDisableBsp(); }
    EkCoord3d GetPos() override;
    EkMatrixRot GetMatrix() override { return NullMatrix(); }
    EkRoom* GetRoom() override;
    bool CanLockTarget() override { return true; }
    void OnShot(const IaShot& shot) override;
    void ResetWorldObjects() override;

    float GetHeight() const;
    float GetSpeed() const { return m_speed; }
    float GetOpenHeight() const { return m_openHeight; }
    float GetRestHeight() const { return m_restHeight; }
    bool IsOpen() const { return m_open; }
    bool IsClosed() const { return m_closed; }
    bool IsOpening() const { return m_opening; }
    bool IsClosing() const { return m_closing; }
    bool IsLocked() const { return m_locked; }

private:
    void Bind() override;
    bool Animates(uint32_t code) const override;
    void Animate(int64_t ms) override;
    bool TakesRecords() const override;
    void Step(int64_t ms);
    void Turn(float angle);
    void SetHeight(float h);
    void FillRecord(IaBlindStateEvent& r) const override;
    void ApplyRecord(const IaBlindStateEvent& r) override;
    void OperatingEvent(NfEvent& event) override;

    EkNamedSrtNode* m_shade = nullptr;
    EkNamedSrtNode* m_roll = nullptr;
    IaBlindType* m_blindType;
    float m_speed = 0.0f;
    float m_acceleration;
    float m_openHeight = 0.0f;
    float m_restHeight = 0.0f;
    bool m_open = false;
    bool m_closed = true;
    bool m_opening = false;
    bool m_closing = false;
    bool m_locked = false;
    int64_t m_closedTime = 0;
};
