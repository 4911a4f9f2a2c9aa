#include "editors/house/HeExit.h"

#include "editors/house/HouseEditorTexts.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextButton.h"

namespace {
constexpr float kTextX = 30, kTextY = 10;
constexpr float kYesX = 30, kNoX = 80, kButtonsY = 30;
} // namespace

HeExit::HeExit(std::function<void()> leave)
    : VoWindow(0, 0, kWidth, kHeight, VOWINDOWSTYLE_CAPTION, this, 0), m_leave(std::move(leave))
{
    m_layoutName = "HeExit";
    NfMain* main = NfMain::Get();
    const NfZone* zone = main ? &main->GetZone() : nullptr;
    SetCaption(NfZone::GetText(zone, HOUSE_TEXT_EXIT_CAPTION));
    new GadText(NfZone::GetText(zone, HOUSE_TEXT_EXIT_QUESTION), kTextX, kTextY, nullptr, GetHandle());
    auto* yes = new GadTextButton(kYesX, kButtonsY, NfZone::GetText(zone, HOUSE_TEXT_YES), nullptr, GetHandle(), this);
    auto* no = new GadTextButton(kNoX, kButtonsY, NfZone::GetText(zone, HOUSE_TEXT_NO), nullptr, GetHandle(), this);
    m_yes = yes->GetHandle();
    m_no = no->GetHandle();
    SetActiveChild(yes);
    if (main)
        main->ForceActiveWindow(this, true);
}

bool HeExit::WindowEvent(VoWindowEvent* event)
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
