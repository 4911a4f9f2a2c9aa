#pragma once
#include "voengine/gui/VoGui.h"

class GadFileListbox;
class GadImage;
class NfMain;

// The pilot login: the roster files by pilot name with the chosen pilot's
// photo, and buttons for a new pilot, deleting one, the roster, logging in
// and quitting the game.
class MmLogin : public VoWindow, public VoWindowCallback {
public:
    enum BUTTON { kNew, kDelete, kRoster, kLogin, kQuit, kButtons };

    // Opens the login modal and centred, selecting file ("x.roster") or,
    // without one, the pilot named by "playername"; with newWhenEmpty and no
    // pilots at all the new-pilot dialog opens instead. The window shown.
    static VoWindow* Open(NfMain* main, const char* file, bool newWhenEmpty);

    MmLogin(NfMain* main, const char* file);

    bool WindowEvent(VoWindowEvent* event) override;
    bool ReqDeactivate() override { return false; }

    unsigned GetButton(BUTTON b) const { return m_buttons[b]; }
    GadFileListbox* GetList() const { return m_list; }
    GadImage* GetPhoto() const { return m_photo; }
    // Shows the selected pilot's photo ("unknown" when it has none that
    // loads).
    void ShowSelectedPhoto();

private:
    // Reads the selected roster into the pilot container; false when it
    // could not be read.
    bool LoadSelected();

    NfMain* m_main;
    GadImage* m_photo = nullptr;
    GadFileListbox* m_list = nullptr;
    unsigned m_buttons[kButtons] = {};
};
