#pragma once
#include "voengine/objects/scenery/placed/IaSceneryObject.h"

// The house's door: the geometry under its null swings about the null's
// own vertical axis, in fixed steps of 10 ms, between the closed pose (the
// null's pose in the house) and the open one (the parameter, in degrees,
// from there). Locked doors open to shots only for players holding every
// required key.
class IaDoorType : public VoInteractiveType {
public:
    static constexpr int kSoundMoving = 4;
    static constexpr int kSoundOpen = 5;
    static constexpr int kSoundClosed = 6;

    explicit IaDoorType(NfDatabase* database);
    bool Load() override;
    void Free() override;
    bool IsLastTypeOfModule() override { return false; }
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;

private:
    bool m_doorLoaded = false;
};

// The door-key colours (VOKEYCOLOR) and the language entries of the
// message a player without that key sees.
enum IaKeyColour : int { kKeyGreen, kKeyBlue, kKeyBrown, kKeyPink, kKeyWhite, kKeyYellow, kKeyColours };

class IaDoor : public IaSceneryObject {
public:
    static constexpr int64_t kStepMs = 10;
    static constexpr float kStep = 0.005f;
    static constexpr int kKeyMessage[kKeyColours] = {122, 127, 126, 125, 124, 123};

    IaDoor(NfUIDHeap* heap, NfMain* main, IaDoorType* type);
    ~IaDoor() override;

    void ProcessEvent(NfEvent* event) override;
    bool EnableBsp() override { return NullEnableBsp(); }
    bool DisableBsp() override { return NullDisableBsp(); }
    EkCoord3d GetPos() override;
    EkMatrixRot GetMatrix() override { return NullMatrix(); }
    EkRoom* GetRoom() override;
    void OnShot(const IaShot& shot) override;
    void ResetWorldObjects() override;

    float GetAngle() const { return m_current; }
    float GetOpenAngle() const { return m_openAngle; }
    float GetClosedAngle() const { return m_closedAngle; }
    bool IsOpen() const { return m_open; }
    bool IsClosed() const { return m_closed; }
    bool IsOpening() const { return m_opening; }
    bool IsClosing() const { return m_closing; }
    bool IsLocked() const { return m_locked; }
    bool IsKeyRequired(int colour) const { return colour >= 0 && colour < kKeyColours && m_keys[colour]; }

private:
    void Bind();
    void Step();
    void Pose();
    void FillRecord(class IaDoorStateEvent& r) const;
    // A locked door lets the shot's player through when the player holds
    // every required key; otherwise it tells the player what is missing.
    bool KeysLetThrough(const IaShot& shot);
    void TellMissingKey(class NfPlayer* player, int colour);

    EkMatrixRot m_saved;
    float m_step = kStep;
    float m_openAngle = 0.0f;
    float m_closedAngle = 3.1415927f;
    float m_current = 3.1415927f;
    bool m_open = false;
    bool m_closed = true;
    bool m_opening = false;
    bool m_closing = false;
    bool m_locked = false;
    bool m_keys[kKeyColours] = {};
};
