#pragma once
#include "voengine/gui/VoGui.h"

#include <string>

class GadFileEntry;
class MmLogin;
class NfMain;

// Asks whether to delete a pilot; yes deletes the roster file and lists
// the pilots again.
class MmLoginDel : public VoWindow, public VoWindowCallback {
public:
    MmLoginDel(NfMain* main, MmLogin* login, GadFileEntry* entry);

    bool WindowEvent(VoWindowEvent* event) override;
    bool ReqDeactivate() override { return false; }
    unsigned GetYes() const { return m_yes; }
    unsigned GetNo() const { return m_no; }

    // Deletes the roster file and, when the pilot container is bound to
    // that very file, unbinds it (its data would otherwise bring the file
    // back). False when the file could not be deleted.
    static bool DeletePilot(NfMain* main, const std::string& file);

private:
    NfMain* m_main;
    unsigned m_login;
    std::string m_file;
    unsigned m_yes = 0, m_no = 0;
};
