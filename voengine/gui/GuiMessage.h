#pragma once
#include "voengine/gui/VoWindow.h"
#include "voengine/gui/VoWindowEvent.h"
#include "voengine/core/types/NfLayers.h"

class GadTextbox;

// The system's message box: a framed window with a caption, a text and an
// "Ok" button, shown at once (it asks the game program for one more frame)
// and deleted by the framework when "Ok" is clicked. Allocate it with new;
// delete it directly only while the user has not closed it.
class GuiMessage : public VoWindow, public VoWindowCallback, public NfMessageBox {
public:
    GuiMessage(const char* caption, const char* text);
    ~GuiMessage() override;

    // Replaces the text and shows the change at once.
    void SetMessage(const char* text) override;
    bool WindowEvent(VoWindowEvent* event) override;

    GadTextbox* GetTextbox() const { return m_textbox; }

private:
    GadTextbox* m_textbox = nullptr;
    VoWindow* m_ok = nullptr;
};
