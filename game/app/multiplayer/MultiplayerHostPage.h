#pragma once
#include "voengine/gui/VoGui.h"

#include <string>

class GadFileListbox;
class GadFolder;
class GadFolderGroup;
class GadTextEdit;
class NfMain;
class VoWindow;

// The multiplayer window's host page: the multiplayer modes, the user
// levels, the game's name, the mode's setup and Start.
class MultiplayerHostPage : public VoWindowCallback {
public:
    // window: the multiplayer window, which Start and the close button
    // destroy.
    MultiplayerHostPage(NfMain* main, VoWindow* window, GadFolderGroup* group);

    bool WindowEvent(VoWindowEvent* event) override;
    // Starts the server with the chosen mode and level under the game name;
    // false (and nothing done) when one of them is missing.
    bool Start();

    const std::string& GetChosenMode() const { return m_mode; }
    const std::string& GetChosenLevel() const { return m_level; }
    GadFileListbox* GetModeList() const { return m_modes; }
    GadFileListbox* GetLevelList() const { return m_levels; }
    GadTextEdit* GetGameName() const { return m_name; }

private:
    void ChooseMode();
    void ChooseLevel();

    NfMain* m_main;
    VoWindow* m_window;
    GadFolder* m_page = nullptr;
    GadFileListbox* m_modes = nullptr;
    GadFileListbox* m_levels = nullptr;
    GadTextEdit* m_name = nullptr;
    unsigned m_setup = 0;
    unsigned m_start = 0;
    unsigned m_close = 0;
    std::string m_mode;
    std::string m_level;
};
