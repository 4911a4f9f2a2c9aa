#pragma once
#include "voengine/objects/scenery/placed/IaPlaced.h"

// A switch on the wall that, when shot, turns its room's lights off or on:
// the room's dark flag, and the bright and dark versions of the room's
// geometry placed under the switch's null.
class IaLightSwitchType : public IaPlacedType {
public:
    static constexpr int kSoundClick = 1;

    explicit IaLightSwitchType(NfDatabase* database);
    bool Load() override;
    NfTypeInstance* CreateInstance(NfUIDHeap* heap, NfMain* main) override;

private:
    bool m_switchLoaded = false;
};

class IaLightSwitch : public IaPlaced {
public:
    // A shot restarts this pause; shots within it do nothing.
    static constexpr int64_t kShotPauseMs = 1000;

    IaLightSwitch(NfUIDHeap* heap, NfMain* main, IaLightSwitchType* type);
    ~IaLightSwitch() override;

    void ProcessEvent(NfEvent* event) override;
    bool CanLockTarget() override { return true; }
    void OnShot(const IaShot& shot) override;
    void ResetWorldObjects() override;

    // The lights of the switch's room are off.
    bool IsDark();
    bool IsEnabled() const { return m_enabled; }
    bool IsLocked() const { return m_locked; }
    int64_t GetShotPause() const { return m_pause; }

private:
    void Bind();
    // Lights on or off: the room's dark flag (with room) and the pose.
    void SetLights(bool off, bool touchRoom);

    int64_t m_pause = 0;
    bool m_enabled = true;
    bool m_locked = false;
};
