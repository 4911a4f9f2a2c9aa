#pragma once
#include "voengine/objects/scenery/placed/IaHatchStateEvent.h"
#include "voengine/objects/scenery/placed/IaRecordedObject.h"
#include "voengine/objects/scenery/placed/IaSwing.h"

class EkNamedSrtNode;

// A loft hatch that a shot knocks open once: the flap (the null) swings
// down about its Z axis and settles hanging; pieces 1 and 2 ("piece1",
// "piece2") slide out along their Z axis one after the other, the
// parameter's distance. Explosions push the swinging flap.
class IaHatchType : public VoInteractiveType {
public:
    static constexpr int kSoundOpen = 9;

    explicit IaHatchType(NfDatabase* database);
    bool Load() override;
    void Free() override;
    bool IsLastTypeOfModule() override { return false; }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;

private:
    bool m_hatchLoaded = false;
};

class IaHatch : public IaRecordedObject<IaHatchStateEvent> {
public:
    static constexpr IaSwing kSwing{0.108f, 0.0f, 36.0f};
    static constexpr int kPieces = 3;

    IaHatch(NfUIDHeap* heap, NfMain* main, IaHatchType* type);
    ~IaHatch() override;

    EkCoord3d GetPos() override;
    EkRoom* GetRoom() override;
    void OnShot(const IaShot& shot) override;
    void ResetWorldObjects() override;

    float GetAngle() const { return m_angle; }
    float GetSlideTime() const { return m_slideTime; }
    float GetPieceZ(int i) const;
    bool IsAtRest() const { return m_atRest; }
    bool IsSwinging() const { return m_swinging; }
    bool IsSliding() const { return m_sliding; }
    bool IsPassed() const { return m_passed; }
    bool IsLocked() const { return m_locked; }

private:
    void Bind() override;
    void Animate(int64_t ms) override;
    void Step(float dt);
    void PosePieces(float slideTime);
    void FillRecord(IaHatchStateEvent& r) const override;
    void ApplyRecord(const IaHatchStateEvent& r) override;
    void OperatingEvent(NfEvent& event) override;

    EkNamedSrtNode* m_pieces[kPieces] = {};
    float m_restAngle = 0.0f;
    float m_angle = 0.0f;
    float m_speed = 0.0f;
    float m_slideDistance = 0.0f;
    float m_slideTime = 0.0f;
    float m_rest[kPieces] = {};
    bool m_passed = false;
    bool m_atRest = true;
    bool m_swinging = false;
    bool m_sliding = false;
    bool m_locked = false;
};
