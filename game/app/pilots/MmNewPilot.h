#pragma once
#include "voengine/gui/VoGui.h"

class GadImageListbox;
class GadTextEdit;
class NfMain;

// A new pilot: a photo from "user\save\photos" and a name; OK writes the
// roster and returns to the login with the new pilot chosen.
class MmNewPilot : public VoWindow, public VoWindowCallback {
public:
    explicit MmNewPilot(NfMain* main);

    bool WindowEvent(VoWindowEvent* event) override;
    bool ReqDeactivate() override { return false; }
    unsigned GetOk() const { return m_ok; }
    unsigned GetCancel() const { return m_cancel; }
    GadImageListbox* GetPhotos() const { return m_photos; }
    GadTextEdit* GetName() const { return m_name; }

private:
    NfMain* m_main;
    GadImageListbox* m_photos = nullptr;
    GadTextEdit* m_name = nullptr;
    unsigned m_ok = 0, m_cancel = 0;
};
