/*
 * Shows one text with an Ok button in a window that takes its size from the text. The order in the
 * constructor matters: the label is measured first, then the window is sized, and only then can
 * the button be placed.
 */
#include "editors/paint/PrMessageWindow.h"

#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextButton.h"

namespace {
constexpr float kTextX = 10, kTextY = 5;
constexpr float kExtraW = 20, kExtraH = 40;
constexpr float kButtonFromBottom = 30;
} // namespace

PrMessageWindow::PrMessageWindow(const char* text, const char* caption)
    : VoWindow(VOWINDOWSTYLE_CAPTION, this, 0)
{
    m_layoutName = "PrMessageWindow";
    SetCaption(caption);
    auto* label = new GadText(text, kTextX, kTextY, nullptr, GetHandle());
    const EkCoord2d textSize = label->GetSize();
    SetSize(EkCoord2d(textSize.x + kExtraW, textSize.y + kExtraH));
    auto* ok = new GadTextButton(0, 0, "Ok", nullptr, GetHandle(), this);
    // Centred across the window: a width of 220 and a button of 60 give x = 80.
    ok->SetPos(EkCoord2d((GetSize().x - ok->GetSize().x) * 0.5f, GetSize().y - kButtonFromBottom));
    m_ok = ok->GetHandle();
    SetActiveChild(ok);
    if (NfMain* main = NfMain::Get())
        main->ForceActiveWindow(this, true);
}

bool PrMessageWindow::WindowEvent(VoWindowEvent* event)
{
    if (event && event->event == VOWINDOWEVENT_OFF && event->handle == m_ok)
        Destroy();
    return true;
}
