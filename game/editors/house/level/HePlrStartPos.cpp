#include "editors/house/level/HePlrStartPos.h"

#include "editors/house/HouseEditorTexts.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextButton.h"

#include <algorithm>

namespace {
// The lines one below the other, the buttons below them.
constexpr float kTextX = 10, kFirstLineY = 6, kLineStep = 14;
constexpr float kYesX = 90, kNoX = 170, kButtonsBelowText = 4, kButtonsAboveBottom = 38;
constexpr int kLines[3] = {HOUSE_TEXT_START_LINE_1, HOUSE_TEXT_START_LINE_2, HOUSE_TEXT_START_LINE_3};
} // namespace

HePlrStartPos::HePlrStartPos(std::function<void()> place)
    : VoWindow(0, 0, kWidth, kHeight, VOWINDOWSTYLE_CAPTION, this, 0), m_place(std::move(place))
{
    m_layoutName = "HePlrStartPos";
    NfMain* main = NfMain::Get();
    const NfZone* zone = main ? &main->GetZone() : nullptr;
    SetCaption(NfZone::GetText(zone, HOUSE_TEXT_START_CAPTION));
    // The window font's lines are taller, and a language's wording may be
    // wider, than the window's least size: a line widens the window and
    // moves the next line down rather than running over its frame or the
    // line below.
    float width = kWidth, y = kFirstLineY;
    for (int i = 0; i < 3; ++i) {
        auto* line = new GadText(NfZone::GetText(zone, kLines[i]), kTextX, y, nullptr, GetHandle());
        width = std::max(width, line->GetSize().x + 2.0f * kTextX);
        y += std::max(kLineStep, line->GetSize().y);
    }
    const float buttonsY = y + kButtonsBelowText;
    SetSize(EkCoord2d(width, std::max(kHeight, buttonsY + kButtonsAboveBottom)));
    const float shift = (width - kWidth) * 0.5f;
    auto* yes = new GadTextButton(kYesX + shift, buttonsY, NfZone::GetText(zone, HOUSE_TEXT_YES), nullptr,
                                  GetHandle(), this);
    m_yes = yes->GetHandle();
    m_no = (new GadTextButton(kNoX + shift, buttonsY, NfZone::GetText(zone, HOUSE_TEXT_NO), nullptr, GetHandle(),
                              this))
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
        if (m_place)
            m_place();
        Destroy();
    } else if (event->handle == m_no) {
        Destroy();
    }
    return true;
}
