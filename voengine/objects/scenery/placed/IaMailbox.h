#pragma once
#include "voengine/objects/scenery/placed/IaMailboxStateEvent.h"
#include "voengine/objects/scenery/placed/IaRecordedObject.h"
#include "voengine/objects/scenery/placed/IaSwing.h"

class EkNamedSrtNode;

// A mailbox on the wall: a shot at its lid ("hatch_1", "hatch_2") flaps
// the lid ("hatch") open with a squeak; it swings, hangs open and after ten
// seconds closes slowly. The flag ("flag") drops at the hit by the
// parameter's degrees and rises again while the lid closes.
class IaMailboxType : public VoInteractiveType {
public:
    static constexpr int kSoundSqueak = 14;

    explicit IaMailboxType(NfDatabase* database);
    bool Load() override;
    void Free() override { m_mailboxLoaded = false; }
    bool IsLastTypeOfModule() override { return false; }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;

private:
    bool m_mailboxLoaded = false;
};

class IaMailbox : public IaRecordedObject<IaMailboxStateEvent> {
public:
    static constexpr IaSwing kSwing{0.108f, 1.5707964f, 68.0f};
    static constexpr float kOpenSeconds = 10.0f;
    static constexpr float kFlagUpAt = 11.5f;
    static constexpr float kFlagSpeed = 1.5f;

    IaMailbox(NfUIDHeap* heap, NfMain* main, IaMailboxType* type);
    ~IaMailbox() override;

    EkCoord3d GetPos() override;
    EkRoom* GetRoom() override;
    void OnShot(const IaShot& shot) override;
    void ResetWorldObjects() override;

    float GetLidAngle() const { return m_lidAngle; }
    float GetFlagAngle() const { return m_flagAngle; }
    float GetFlagRest() const { return m_flagRest; }
    float GetFlagLowered() const { return m_flagLowered; }
    float GetTimer() const { return m_timer; }
    bool IsSwinging() const { return m_swinging; }
    bool IsClosing() const { return m_closing; }
    bool IsClosed() const { return m_closed; }
    bool IsFlagLowering() const { return m_flagLowering; }
    bool IsFlagRaising() const { return m_flagRaising; }

private:
    void Bind() override;
    void Animate(int64_t ms) override;
    void Step(float dt);
    void Pose();
    void FillRecord(IaMailboxStateEvent& r) const override;
    void ApplyRecord(const IaMailboxStateEvent& r) override;
    void OperatingEvent(NfEvent& event) override;

    EkNamedSrtNode* m_lid = nullptr;
    EkNamedSrtNode* m_flag = nullptr;
    float m_lidAngle = 0.0f;
    float m_lidRest = 0.0f;
    float m_speed = 0.0f;
    float m_flagAngle = 0.0f;
    float m_flagRest = 0.0f;
    float m_flagLowered = 0.0f;
    float m_timer = 0.0f;
    bool m_flagLowering = false;
    bool m_flagRaising = false;
    bool m_swinging = false;
    bool m_closing = false;
    bool m_missionTold = false;
    bool m_closed = true;
};
