#include "app/pilots/MmLoginQuit.h"

#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"

MmLoginQuit::MmLoginQuit(NfMain* main) : VoWindow(0, 0, 200, 65, VOWINDOWSTYLE_CAPTION, this, 0), m_main(main)
{
    m_layoutName = "MmLoginQuit";
    SetDim(true);
    const NfZone& zone = main->GetZone();
    SetCaption(zone.GetText(19));
    const char* question = zone.GetText(460);
    const float w =
        float(GuiTextWidth(VoWindow::GetWindowFont(VOWINDOWFONT_TYPEWRITER, "graphics\\fonts\\typewriter.fnt"), question)) + 20.0f;
    SetSize(EkCoord2d(w, 65));
    new GadText(question, 10, 10, nullptr, GetHandle());
    m_yes = (new GadTextButton(w / 2 - 44, 25, zone.GetText(11), nullptr, GetHandle(), this))->GetHandle();
    m_no = (new GadTextButton(w / 2 - 2, 25, zone.GetText(12), nullptr, GetHandle(), this))->GetHandle();
}

bool MmLoginQuit::WindowEvent(VoWindowEvent* event)
{
    if (!event || event->event != 2)
        return true;
    if (event->handle == m_yes) {
        Destroy();
        m_main->GetConsole()->Execute("quit");
    } else if (event->handle == m_no) {
        Destroy();
    }
    return true;
}
