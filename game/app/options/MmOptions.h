#pragma once
#include "voengine/gui/VoGui.h"

class ControlsPage;
class GameOptionsPage;
class NfMain;

// The options window of the front end and the in-game menu: a graphics
// page and a controls page, each with Apply, OK and Cancel. It keeps the
// input until OK or Cancel closes it.
class MmOptions : public VoWindow, public VoWindowCallback {
public:
    // Wide enough for a binding row's action and two keys in the window font.
    static constexpr float kWidth = 540;
    static constexpr float kHeight = 360;
    // The framed areas of both pages.
    static constexpr float kPanelWidth = kWidth - 30;
    static constexpr float kButtonWidth = 165;

    MmOptions(NfMain* main, unsigned parentHandle);

    bool WindowEvent(VoWindowEvent* event) override;
    bool ReqDeactivate() override { return false; }

    // Both pages' settings, into the bindings and the console.
    void Apply();
    ControlsPage* GetControlsPage() const { return m_controls; }
    GameOptionsPage* GetGamePage() const { return m_game; }

    enum BUTTON { kApply, kOk, kCancel };
    // The handle of a page's button (page 0 the graphics page, 1 the
    // controls page).
    unsigned GetButton(int page, BUTTON button) const { return m_buttons[page][button]; }

private:
    NfMain* m_main;
    ControlsPage* m_controls = nullptr;
    GameOptionsPage* m_game = nullptr;
    unsigned m_buttons[2][3] = {};
};
