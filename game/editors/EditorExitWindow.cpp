/*
 * Builds a small question window from a Layout and runs a callback when Yes is clicked. The
 * constructor keeps the two button handles, and WindowEvent compares them with the handle of each
 * event; either button closes the window.
 */
#include "editors/EditorExitWindow.h"

#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextButton.h"

#include <algorithm>

namespace {
constexpr float kTextX = 30, kTextY = 10, kButtonsY = 30;
} // namespace

EditorExitWindow::EditorExitWindow(const Layout& layout, std::function<void()> leave)
    : VoWindow(0, 0, kWidth, kHeight, VOWINDOWSTYLE_CAPTION, this, 0), m_leave(std::move(leave))
{
    m_layoutName = layout.name;
    NfMain* main = NfMain::Get();
    // The window can be built without an NfMain: the text lookup then gets a null zone, and the
    // window is not forced active.
    const NfZone* zone = main ? &main->GetZone() : nullptr;
    SetCaption(NfZone::GetText(zone, layout.caption));
    // The question centred when it is too wide for its place.
    auto* question = new GadText(NfZone::GetText(zone, layout.question), kTextX, kTextY, nullptr, GetHandle());
    // The place is 130 wide. A question of 150 moves to x 5; one of 180 would start at -10 and is
    // held at 0.
    if (question->GetSize().x > kWidth - kTextX)
        question->SetPos(EkCoord2d(std::max(0.0f, (kWidth - question->GetSize().x) * 0.5f), kTextY));
    auto* yes = new GadTextButton(layout.yesX, kButtonsY, NfZone::GetText(zone, layout.yes), nullptr, GetHandle(), this);
    auto* no = new GadTextButton(layout.noX, kButtonsY, NfZone::GetText(zone, layout.no), nullptr, GetHandle(), this);
    if (layout.buttonWidth > 0) {
        yes->RestrictWidth(layout.buttonWidth);
        no->RestrictWidth(layout.buttonWidth);
    }
    m_yes = yes->GetHandle();
    m_no = no->GetHandle();
    SetActiveChild(yes);
    if (main)
        main->ForceActiveWindow(this, true);
}

bool EditorExitWindow::WindowEvent(VoWindowEvent* event)
{
    if (!event || event->event != VOWINDOWEVENT_OFF)
        return true;
    if (event->handle == m_yes) {
        Destroy();
        // The callback may be empty; Yes then only closes the window.
        if (m_leave)
            m_leave();
    } else if (event->handle == m_no) {
        Destroy();
    }
    return true;
}
