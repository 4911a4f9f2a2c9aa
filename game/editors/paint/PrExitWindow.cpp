#include "editors/paint/PrExitWindow.h"

#include "editors/paint/PaintTexts.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextButton.h"

namespace {
constexpr float kTextX = 30, kTextY = 10;
// Two buttons side by side that fit the window.
constexpr float kYesX = 15, kNoX = 85, kButtonsY = 30, kButtonW = 60;
} // namespace

PrExitWindow::PrExitWindow(std::function<void()> leave)
    : VoWindow(0, 0, kWidth, kHeight, VOWINDOWSTYLE_CAPTION, this, 0), m_leave(std::move(leave))
{
    m_layoutName = "PrExit";
    NfMain* main = NfMain::Get();
    const NfZone* zone = main ? &main->GetZone() : nullptr;
    SetCaption(NfZone::GetText(zone, PAINT_TEXT_EXIT_CAPTION));
    new GadText(NfZone::GetText(zone, PAINT_TEXT_EXIT_QUESTION), kTextX, kTextY, nullptr, GetHandle());
    auto* yes = new GadTextButton(kYesX, kButtonsY, NfZone::GetText(zone, PAINT_TEXT_YES), nullptr, GetHandle(), this);
    auto* no = new GadTextButton(kNoX, kButtonsY, NfZone::GetText(zone, PAINT_TEXT_NO), nullptr, GetHandle(), this);
    yes->RestrictWidth(kButtonW);
    no->RestrictWidth(kButtonW);
    m_yes = yes->GetHandle();
    m_no = no->GetHandle();
    SetActiveChild(yes);
    if (main)
        main->ForceActiveWindow(this, true);
}

bool PrExitWindow::WindowEvent(VoWindowEvent* event)
{
    if (!event || event->event != VOWINDOWEVENT_OFF)
        return true;
    if (event->handle == m_yes) {
        Destroy();
        if (m_leave)
            m_leave();
    } else if (event->handle == m_no) {
        Destroy();
    }
    return true;
}
