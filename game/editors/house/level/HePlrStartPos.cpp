#include "editors/house/level/HePlrStartPos.h"

#include "editors/house/HouseEditorTexts.h"
#include "editors/house/level/HouseLevelSession.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextButton.h"

namespace {
// The lines a line of the window's font apart, the buttons below them.
constexpr float kTextX = 10, kLineY[3] = {6, 20, 34};
constexpr float kYesX = 90, kNoX = 170, kButtonsY = 52;
constexpr int kLines[3] = {HOUSE_TEXT_START_LINE_1, HOUSE_TEXT_START_LINE_2, HOUSE_TEXT_START_LINE_3};
} // namespace

HePlrStartPos::HePlrStartPos(HouseLevelSession& session)
    : VoWindow(0, 0, kWidth, kHeight, VOWINDOWSTYLE_CAPTION, this, 0), m_session(session)
{
    m_layoutName = "HePlrStartPos";
    NfMain* main = NfMain::Get();
    const NfZone* zone = main ? &main->GetZone() : nullptr;
    SetCaption(NfZone::GetText(zone, HOUSE_TEXT_START_CAPTION));
    for (int i = 0; i < 3; ++i)
        new GadText(NfZone::GetText(zone, kLines[i]), kTextX, kLineY[i], nullptr, GetHandle());
    auto* yes = new GadTextButton(kYesX, kButtonsY, NfZone::GetText(zone, HOUSE_TEXT_YES), nullptr, GetHandle(), this);
    m_yes = yes->GetHandle();
    m_no = (new GadTextButton(kNoX, kButtonsY, NfZone::GetText(zone, HOUSE_TEXT_NO), nullptr, GetHandle(), this))
               ->GetHandle();
    SetActiveChild(yes);
    if (main)
        main->ForceActiveWindow(this, true);
}

bool HePlrStartPos::WindowEvent(VoWindowEvent* event)
{
    if (!event || event->event != VOWINDOWEVENT_OFF)
        return true;
    if (event->handle == m_yes) {
        m_session.AddStartMarker();
        Destroy();
    } else if (event->handle == m_no) {
        Destroy();
    }
    return true;
}
