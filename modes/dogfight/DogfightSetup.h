#pragma once
#include "voengine/gui/VoGui.h"

class GadTextButton;
class GadTextEdit;

// The host's settings before a dogfight server starts: player limit, time
// limit in minutes and frag limit. OK writes them as saved console
// variables; Cancel leaves them. Modal until closed.
class DogfightSetup : public VoWindow, public VoWindowCallback {
public:
    static constexpr float kWidth = 355.0f;
    static constexpr float kHeight = 190.0f;
    // The player limit the field and OK both keep to.
    static constexpr int kMinPlayers = 1;
    static constexpr int kMaxPlayers = 8;
    static constexpr int kDefaultPlayers = 4;
    // The module's version as the window shows it.
    static constexpr int kVersionMajor = 1;
    static constexpr int kVersionMinor = 1;

    DogfightSetup();

    bool WindowEvent(VoWindowEvent* event) override;
    bool ReqActivate() override { return true; }
    bool ReqDeactivate() override { return false; }

    GadTextEdit* GetPlayerField() const { return m_players; }
    GadTextEdit* GetTimeField() const { return m_time; }
    GadTextEdit* GetFragField() const { return m_frags; }
    GadTextButton* GetOkButton() const { return m_ok; }
    GadTextButton* GetCancelButton() const { return m_cancel; }

    // What OK writes: the console lines, in order.
    void Apply();

private:
    GadTextEdit* m_players = nullptr;
    GadTextEdit* m_time = nullptr;
    GadTextEdit* m_frags = nullptr;
    GadTextButton* m_ok = nullptr;
    GadTextButton* m_cancel = nullptr;
};
