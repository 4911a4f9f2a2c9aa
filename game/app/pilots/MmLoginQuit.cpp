/*
 * Asks for confirmation before ending the game: Yes closes the dialog and sends the console its
 * quit command, No just closes it. The window is as wide as the question needs, and the buttons
 * are centred once their own widths are known.
 */
#include "app/pilots/MmLoginQuit.h"

#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"

namespace {

// The Yes and No buttons' row, and the pixels between them.
constexpr float kQuitButtonsY = 25.0f;
constexpr float kQuitButtonGap = 4.0f;

} // namespace

MmLoginQuit::MmLoginQuit(NfMain* main) : VoWindow(0, 0, 200, 65, VOWINDOWSTYLE_CAPTION, this, 0), m_main(main)
{
    m_layoutName = "MmLoginQuit";
    SetDim(true);
    const NfZone& zone = main->GetZone();
    SetCaption(zone.GetText(19));
    const char* question = zone.GetText(460);
    const float w =
        float(GuiTextWidth(VoWindow::GetWindowFont(VOWINDOWFONT_TYPEWRITER, "graphics\\fonts\\typewriter.fnt"), question)) + 20.0f;
    // Only the width follows the text; one line of question fits the fixed height.
    SetSize(EkCoord2d(w, 65));
    new GadText(question, 10, 10, nullptr, GetHandle());
    auto* yes = new GadTextButton(0, kQuitButtonsY, zone.GetText(11), nullptr, GetHandle(), this);
    auto* no = new GadTextButton(0, kQuitButtonsY, zone.GetText(12), nullptr, GetHandle(), this);
    // The pair in the middle, side by side as wide as their captions make
    // them, a little apart.
    const float left = (w - yes->GetSize().x - kQuitButtonGap - no->GetSize().x) / 2;
    // With a width of 200 and buttons of 48 each, left is (200 - 48 - 4 - 48) / 2 = 50 and No
    // starts at 102.
    yes->SetPos(EkCoord2d(left, kQuitButtonsY));
    no->SetPos(EkCoord2d(left + yes->GetSize().x + kQuitButtonGap, kQuitButtonsY));
    m_yes = yes->GetHandle();
    m_no = no->GetHandle();
}

bool MmLoginQuit::WindowEvent(VoWindowEvent* event)
{
    // Events other than a button press are swallowed.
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
