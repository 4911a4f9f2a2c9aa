/*
 * A window that refuses deactivation and exposes two handles, both zero until set, by which its
 * yes and no are told apart.
 */
#pragma once
#include "voengine/gui/VoGui.h"

class NfMain;

// Asks whether to quit the game.
class MmLoginQuit : public VoWindow, public VoWindowCallback {
public:
    explicit MmLoginQuit(NfMain* main);

    bool WindowEvent(VoWindowEvent* event) override;
    bool ReqDeactivate() override { return false; }
    unsigned GetYes() const { return m_yes; }
    unsigned GetNo() const { return m_no; }

private:
    NfMain* m_main;
    unsigned m_yes = 0, m_no = 0;
};
