/*
 * Shows a one-line chat prompt whose text field reports its events back to the window itself; one
 * event closes the prompt, the other also passes the typed text, quoted as one argument, to the
 * console's "message" command.
 */
#include "app/ingame/ImMpMessage.h"

#include "app/ConsoleQuote.h"

#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"

ImMpMessage::ImMpMessage(NfMain* main, unsigned parentHandle)
    : VoWindow(0, 0, 408, 30, VOWINDOWSTYLE_CAPTION, this, parentHandle), m_main(main)
{
    m_layoutName = "ImMpMessage";
    SetCaption(main->GetZone().GetText(543));
    m_field = new GadTextEdit(kMaxLength, 0, 0, 400, true, this, GetHandle());
    m_field->SetInputValidator("[A-Za-z0-9_ ]");
    SetSize(EkCoord2d(408, m_field->GetSize().y + 8));
    SetActiveChild(m_field);
}

bool ImMpMessage::WindowEvent(VoWindowEvent* event)
{
    if (!event)
        return true;
    if (event->event == 9) {
        Destroy();
    } else if (event->event == 10) {
        // Copied out before Destroy, so the command does not depend on the field once its window
        // is closed.
        const std::string text = m_field->GetText();
        Destroy();
        m_main->GetConsole()->Execute("message %s", ConsoleQuote(text.c_str()).c_str());
    }
    return true;
}
