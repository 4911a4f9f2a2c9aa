#pragma once
#include "voengine/gui/VoGui.h"

class GadListbox;

// The score list of every player of the game, most frags first, as it was
// when the window opened. One exists at a time: opening another closes the
// one before. Escape or Enter close it, but only when both the press and
// the release happened while it had the input.
class DogfightStatus : public VoWindow {
public:
    static constexpr float kWidth = 300.0f;
    static constexpr float kHeight = 200.0f;
    static constexpr int kKeyEscape = 1;
    static constexpr int kKeyEnter = 28;

    DogfightStatus();
    ~DogfightStatus() override;

    bool PreprocessInput(InputEvent* event) override;
    bool ReqActivate() override { return true; }
    bool ReqDeactivate() override { return false; }

    GadListbox* GetList() const { return m_list; }

    // The window showInfo opens: the kept one is closed first. Null without
    // a framework root.
    static VoWindow* Show();
    // Closes the kept window, if any, through the framework's window list.
    static void CloseKept();
    static DogfightStatus* GetKept() { return s_kept; }

private:
    GadListbox* m_list = nullptr;
    bool m_keyPressed = false;
    static DogfightStatus* s_kept;
};
