#pragma once
#include "app/options/ControlsPageModel.h"

#include "voengine/gui/VoGui.h"

#include <vector>

class ControlBindingEntry;
class GadCheckbox;
class GadHorizDragbar;
class NfMain;

// The options' controls page: the 22 actions in three lists with their
// keys, a defaults button, the mouse sensitivity and the joystick switch.
class ControlsPage : public GadFolder {
public:
    ControlsPage(GadFolderGroup* group, GadFolderButton* button, NfMain* main);

    bool WindowEvent(VoWindowEvent* event) override;
    // The defaults button: the default bindings, shown.
    void Defaults();
    void Apply() { m_model.Apply(*m_main); }
    void RefreshRows();

    ControlsPageModel& GetModel() { return m_model; }
    const std::vector<ControlBindingEntry*>& GetRows() const { return m_rows; }

private:
    NfMain* m_main;
    ControlsPageModel m_model;
    std::vector<ControlBindingEntry*> m_rows;
    unsigned m_defaults = 0;
    GadHorizDragbar* m_sensitivity = nullptr;
    GadCheckbox* m_joystick = nullptr;
};
