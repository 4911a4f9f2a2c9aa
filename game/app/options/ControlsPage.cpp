/*
 * Builds the options page for key bindings, mouse sensitivity and the joystick switch, all backed
 * by one m_model. The model is filled before any gadget is made, because rows, slider and checkbox
 * take their first values from it. Afterwards the gadgets write back into the model, and
 * RefreshRows redraws the rows whenever bindings change.
 */
#include "app/options/ControlsPage.h"

#include "app/options/ControlBindingEntry.h"
#include "app/options/MmOptions.h"

#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"

ControlsPage::ControlsPage(GadFolderGroup* group, GadFolderButton* button, NfMain* main)
    : GadFolder(group, button), m_main(main)
{
    NfZone* zone = &main->GetZone();
    const unsigned me = GetHandle();
    m_model.Fill(*main);
    m_model.LoadSettings(*main->GetConsole());

    new GadText(zone->GetText(490), 10, 10, nullptr, me);
    auto* lists = new VoWindow(10, 20, MmOptions::kPanelWidth, 150, VOWINDOWSTYLE_PANEL, nullptr, me);
    auto* tabs = new GadFolderGroup(0, 0, lists->GetHandle(), this);
    GadFolderButton* selected = nullptr;
    // Indexed by model row across all groups, not by position in a list, so a row's slot is the
    // same whichever tab it is on.
    m_rows.assign(ControlsPageModel::kRows, nullptr);
    for (int g = 0; g < ControlsPageModel::kGroups; ++g) {
        auto* tab = new GadFolderButton(zone->GetText(ControlsPageModel::GroupLabel(g)), tabs);
        auto* page = new GadFolder(tabs, tab);
        auto* list = new GadListbox(10, 10, MmOptions::kPanelWidth - 110, 120, this, page->GetHandle(), VOWINDOWSTYLE_PLAIN);
        // Each new row goes to the top of its list: made last row first.
        for (int r = ControlsPageModel::kRows - 1; r >= 0; --r)
            if (m_model.RowAt(r).group == g)
                m_rows[size_t(r)] = new ControlBindingEntry(list, &m_model, r, zone, [this] { RefreshRows(); });
        list->Select(nullptr, true);
        if (g == ControlsPageModel::kGroups - 1)
            selected = tab;
    }
    // The last group's tab is switched on only after the loop, once every tab has its page and
    // rows.
    if (selected)
        selected->SetState(true);

    auto* defaults = new GadTextButton(135, 180, zone->GetText(418), nullptr, me, this);
    m_defaults = defaults->GetHandle();
    new GadText(zone->GetText(516), 10, 220, nullptr, me);
    auto* mouse = new VoWindow(10, 230, MmOptions::kPanelWidth, 40, VOWINDOWSTYLE_PANEL, nullptr, me);
    m_sensitivity = new GadHorizDragbar(10, 5, 100, mouse->GetHandle(), this);
    m_sensitivity->SetValue(m_model.sensitivity);
    // The two labels one above the other, a line of the font apart.
    new GadText(zone->GetText(517), 110, 4, nullptr, mouse->GetHandle());
    m_joystick = new GadCheckbox(50, 20, nullptr, nullptr, mouse->GetHandle(), this);
    m_joystick->SetState(m_model.joystick);
    new GadText("Joystick", 110, 22, nullptr, mouse->GetHandle());
}

void ControlsPage::RefreshRows()
{
    for (ControlBindingEntry* row : m_rows)
        if (row)
            row->Refresh();
}

void ControlsPage::Defaults()
{
    NfConsole* console = m_main->GetConsole();
    // The order matters: the bindings are cleared, then the defaults are set, and only then is the
    // model refilled, so that the rows show the new keys rather than the old ones.
    console->Execute("controls_reset");
    console->Execute("controls_default");
    m_model.Fill(*m_main);
    RefreshRows();
}

bool ControlsPage::WindowEvent(VoWindowEvent* event)
{
    if (!event)
        return true;
    if (event->event == 2 && event->handle == m_defaults) {
        Defaults();
        return true;
    }
    // The slider passes its value as a pointer to a float; an event without data falls through to
    // the base class.
    if (m_sensitivity && event->handle == m_sensitivity->GetHandle() && event->event == 3 && event->data) {
        m_model.sensitivity = *static_cast<const float*>(event->data);
        return true;
    }
    // The checkbox reports 1 when switched on and 2 when switched off. The Defaults button also
    // sends 2, so the handle has to be compared as well.
    if (m_joystick && event->handle == m_joystick->GetHandle() && (event->event == 1 || event->event == 2)) {
        m_model.joystick = event->event == 1;
        return true;
    }
    return GadFolder::WindowEvent(event);
}
