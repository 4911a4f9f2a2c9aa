/*
 * Builds a small window from a text box and a button, makes it the active window and has a frame
 * drawn before the constructor returns. Later text changes are drawn at once in the same way, and
 * the button's event ends the window.
 */
#include "voengine/gui/GuiMessage.h"

#include "voengine/core/console/NfConsole.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadTextButton.h"
#include "voengine/gui/GadTextbox.h"

namespace {

// The game program draws one frame from inside the caller.
void ShowNow()
{
    if (NfMain* main = NfMain::Get())
        if (NfConsole* console = main->GetConsole())
            console->Execute("invoke_update");
}

} // namespace

GuiMessage::GuiMessage(const char* caption, const char* text) : VoWindow(VOWINDOWSTYLE_CAPTION, nullptr, 0)
{
    SetSize(EkCoord2d(300.0f, 140.0f));
    m_layoutName = "GuiMessage";
    SetCaption(caption);
    const EkCoord2d size = GetSize();
    // In a 300 x 140 window the box is 280 x 95 and ends at y 105, clear of the button at y 110.
    m_textbox = new GadTextbox(text, 10.0f, 10.0f, size.x - 20.0f, size.y - 45.0f, GetHandle(), nullptr);
    m_textbox->SetWindowStyle(VOWINDOWSTYLE_PLAIN);
    m_textbox->SetFillColor(EkColorInt(0u));
    auto* ok = new GadTextButton(size.x * 0.5f - 50.0f, size.y - 30.0f, "Ok", nullptr, GetHandle(), this);
    ok->RestrictWidth(100.0f);
    m_ok = ok;
    SetActiveChild(ok);
    if (NfMain* main = NfMain::Get())
        main->ForceActiveWindow(this, true);
    ShowNow();
}

GuiMessage::~GuiMessage()
{
    // Without a framework root the gadgets could not become child windows;
    // they are still the window's.
    for (VoWindow* gadget : {static_cast<VoWindow*>(m_textbox), m_ok})
        if (gadget && gadget->GetParentWin() != this)
            delete gadget;
}

void GuiMessage::SetMessage(const char* text)
{
    m_textbox->SetText(text);
    ShowNow();
}

bool GuiMessage::WindowEvent(VoWindowEvent* event)
{
    // The constructor gives this callback to the button and none to the text box.
    if (event && event->event == VOWINDOWEVENT_OFF)
        Destroy();
    return true;
}
