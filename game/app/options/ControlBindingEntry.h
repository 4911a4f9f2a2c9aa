#pragma once
#include "voengine/gui/VoGui.h"

#include <functional>

class ControlsPageModel;
class GadText;
class NfZone;

// One action of the options' controls page in its list: its label, its two
// keys with "or" between them, and the capture of a new key (Enter or a
// click on the selected row, then the key or joystick button).
class ControlBindingEntry : public GadListboxEntry {
public:
    // changed is called when a captured key changed the rows.
    ControlBindingEntry(GadListbox* listbox, ControlsPageModel* model, int row, NfZone* zone,
                        std::function<void()> changed);

    // Shows the row's keys as the model holds them.
    void Refresh();
    bool IsCapturing() const;
    int GetRow() const { return m_row; }

    void Select() override;
    void Deselect() override;
    void Input(InputEvent* event) override;
    bool ReqDeactivate() override;
    void Render(GtScreen* screen) override;

private:
    // The action's name, then two keys of up to 11 letters with "or"
    // between them, in the window font.
    static constexpr float kFirstX = 176.0f, kSeparatorX = 312.0f, kSecondX = 344.0f;
    static constexpr float kRowWidth = 485.0f, kMinRowHeight = 10.0f;

    ControlsPageModel* m_model;
    int m_row;
    NfZone* m_zone;
    GadText* m_first = nullptr;
    GadText* m_second = nullptr;
    GadText* m_separator = nullptr;
    std::function<void()> m_changed;
};
