#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"

class GadFileListbox;
class GadTextEdit;
class HouseLevelSession;

// "Save level": a name field (letters, digits, "_" and blanks, which are
// saved as "_"), the levels saved so far with the current one selected,
// Save and Cancel. A save that fails keeps the window open.
class HeSaveLevel : public VoWindow, public VoWindowCallback {
public:
    // Wider than the list and its bar plus a button in the game's font.
    static constexpr float kWidth = 400, kHeight = 230;

    explicit HeSaveLevel(HouseLevelSession& session);
    bool WindowEvent(VoWindowEvent* event) override;

    GadTextEdit* GetField() const { return m_field; }
    GadFileListbox* GetList() const { return m_list; }
    unsigned GetSaveHandle() const { return m_save; }
    unsigned GetCancelHandle() const { return m_cancel; }

private:
    void Save();

    HouseLevelSession& m_session;
    bool m_building = true;
    GadTextEdit* m_field = nullptr;
    GadFileListbox* m_list = nullptr;
    unsigned m_save = 0, m_cancel = 0;
};
