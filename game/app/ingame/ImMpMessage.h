#pragma once
#include "voengine/gui/VoGui.h"

class GadTextEdit;
class NfMain;

// The chat line of a multiplayer game: Enter sends the text, Escape drops
// it.
class ImMpMessage : public VoWindow, public VoWindowCallback {
public:
    static constexpr int kMaxLength = 255;

    ImMpMessage(NfMain* main, unsigned parentHandle);

    bool WindowEvent(VoWindowEvent* event) override;
    bool ReqDeactivate() override { return false; }
    GadTextEdit* GetField() const { return m_field; }

private:
    NfMain* m_main;
    GadTextEdit* m_field = nullptr;
};
