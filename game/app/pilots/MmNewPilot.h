#pragma once
#include "voengine/gui/VoGui.h"

class GadImageListbox;
class GadText;
class GadTextEdit;
class NfMain;

// A new pilot: a photo from "user\save\photos" (the first one chosen at
// the start) and a name; OK or Enter writes the roster and returns to the
// login with the new pilot chosen, or says in the dialog why it cannot.
class MmNewPilot : public VoWindow, public VoWindowCallback {
public:
    explicit MmNewPilot(NfMain* main);

    bool WindowEvent(VoWindowEvent* event) override;
    bool ReqDeactivate() override { return false; }
    // Escape leaves the dialog as Cancel does, wherever the focus is: on
    // its release, and only when the dialog saw its press.
    bool PreprocessInput(InputEvent* event) override;
    unsigned GetOk() const { return m_ok; }
    unsigned GetCancel() const { return m_cancel; }
    GadImageListbox* GetPhotos() const { return m_photos; }
    GadTextEdit* GetName() const { return m_name; }
    // The line that says why OK made no pilot; empty until it did.
    const char* GetAnswer() const;

private:
    // OK (or Enter in the name field): the pilot, or the reason why not.
    void Accept();
    // Cancel (or Escape): back to the login.
    void Leave();

    NfMain* m_main;
    GadImageListbox* m_photos = nullptr;
    GadTextEdit* m_name = nullptr;
    GadText* m_answer = nullptr;
    unsigned m_ok = 0, m_cancel = 0;
    bool m_escapePressed = false;
};
