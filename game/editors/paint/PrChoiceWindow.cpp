/*
 * Shows a list of names and reports the one the player takes through two callbacks. A selection in
 * the list arrives at WindowEvent as an entry event and updates m_remembered, which the Select
 * button then passes to m_chosen. Both buttons run m_closed and destroy the window afterwards, so
 * the order on Select is chosen, closed, Destroy.
 */
#include "editors/paint/PrChoiceWindow.h"

#include "editors/paint/PaintTexts.h"
#include "voengine/core/console/NfZone.h"
#include "voengine/core/root/NfMain.h"
#include "voengine/gui/GadListbox.h"
#include "voengine/gui/GadText.h"
#include "voengine/gui/GadTextButton.h"
#include "voengine/gui/screens/GuiScrollList.h"

namespace {
// The list as wide as the longest aircraft name; the buttons beside its
// scroll bar, one button face apart.
constexpr float kListX = 10, kListY = 10, kListW = 240, kListH = 150;
constexpr float kButtonW = 70;
constexpr float kButtonsX = 280, kSelectY = 116, kCancelY = 140;
} // namespace

PrChoiceWindow::PrChoiceWindow(int caption, const std::vector<std::string>& names, const std::string& current,
                               std::function<void(const std::string&)> chosen, std::function<void()> closed)
    : VoWindow(0, 0, kWidth, kHeight, VOWINDOWSTYLE_CAPTION, this, 0), m_chosen(std::move(chosen)),
      m_closed(std::move(closed))
{
    m_layoutName = "PrChoiceWindow";
    NfMain* main = NfMain::Get();
    const NfZone* zone = main ? &main->GetZone() : nullptr;
    SetCaption(NfZone::GetText(zone, caption));
    m_list = new GadListbox(kListX, kListY, kListW, kListH, this, GetHandle(), VOWINDOWSTYLE_PANEL);
    GuiScrollList::Fit(m_list, kListH, kListW, kListH);
    // Attaching selects each new line: the current one is selected last.
    m_list->SetPostalAttach();
    // Stays null when current is not among the names; if a name occurs twice, the last matching
    // line wins.
    GadListboxEntry* selected = nullptr;
    for (const std::string& name : names) {
        auto* line = new GadText(name.c_str(), m_list);
        if (name == current)
            selected = line;
    }
    m_list->Select(selected, true);
    // Set here as well, so that Select can hand on the current name without a new pick.
    if (selected)
        m_remembered = current;
    auto* select =
        new GadTextButton(kButtonsX, kSelectY, NfZone::GetText(zone, PAINT_TEXT_SELECT), nullptr, GetHandle(), this);
    auto* cancel =
        new GadTextButton(kButtonsX, kCancelY, NfZone::GetText(zone, PAINT_TEXT_CANCEL), nullptr, GetHandle(), this);
    select->RestrictWidth(kButtonW);
    cancel->RestrictWidth(kButtonW);
    m_select = select->GetHandle();
    m_cancel = cancel->GetHandle();
    SetActiveChild(m_list);
    if (main)
        main->ForceActiveWindow(this, true);
}

bool PrChoiceWindow::WindowEvent(VoWindowEvent* event)
{
    if (!event)
        return true;
    // An entry that is not a GadText, or one without text, clears the remembered name.
    if (GadListboxEntry* entry = event->GetEntry()) {
        auto* line = dynamic_cast<GadText*>(entry);
        m_remembered = line && line->GetText() ? line->GetText() : "";
        return true;
    }
    // Told apart by handle: missing texts read alike.
    if (event->event != VOWINDOWEVENT_OFF || (event->handle != m_select && event->handle != m_cancel))
        return true;
    // With nothing remembered, Select does the same as Cancel.
    if (event->handle == m_select && m_chosen && !m_remembered.empty())
        m_chosen(m_remembered);
    if (m_closed)
        m_closed();
    // Comes last because both callbacks are members of this window.
    Destroy();
    return true;
}
