/*
 * Shows a text with one button below it and closes when that button is clicked. The window has no
 * size at first: the text is made, measured and used to size the window, and only then can the
 * button be placed.
 */
#include "editors/house/HeMessageWindow.h"

#include "editors/house/HouseEditorTexts.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextButton.h"

namespace {
constexpr float kTextX = 10, kTextY = 5;
constexpr float kExtraW = 20, kExtraH = 40;
constexpr float kButtonFromBottom = 30;
} // namespace

HeMessageWindow::HeMessageWindow(const char* text, const char* caption) : VoWindow(VOWINDOWSTYLE_CAPTION, this, 0)
{
    m_layoutName = "HeMessageWindow";
    NfMain* main = NfMain::Get();
    SetCaption(caption ? caption : "");
    auto* label = new GadText(text ? text : "", kTextX, kTextY, nullptr, GetHandle());
    const EkCoord2d textSize = label->GetSize();
    // A text of 100 by 16 makes a window of 120 by 56. That leaves 10 on either side of the text,
    // which ends at y 21, and the button starts at 26.
    SetSize(EkCoord2d(textSize.x + kExtraW, textSize.y + kExtraH));
    auto* ok = new GadTextButton(0, 0, NfZone::GetText(main ? &main->GetZone() : nullptr, HOUSE_TEXT_OK), nullptr,
                                 GetHandle(), this);
    ok->SetPos(EkCoord2d((GetSize().x - ok->GetSize().x) * 0.5f, GetSize().y - kButtonFromBottom));
    m_ok = ok->GetHandle();
    SetActiveChild(ok);
    if (main)
        main->ForceActiveWindow(this, true);
}

bool HeMessageWindow::WindowEvent(VoWindowEvent* event)
{
    if (event && event->event == VOWINDOWEVENT_OFF && event->handle == m_ok)
        Destroy();
    return true;
}
