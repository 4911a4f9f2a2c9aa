/*
 * Builds one gadget for each entry of the model's control table and feeds the gadgets' events back
 * into the model. The model is loaded first because the gadgets take their starting state from it.
 * Events find their control by window handle, and the console sees new values only when Apply
 * runs.
 */
#include "app/options/GameOptionsPage.h"

#include "app/options/MmOptions.h"

#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"

GameOptionsPage::GameOptionsPage(GadFolderGroup* group, GadFolderButton* button, NfMain* main)
    : GadFolder(group, button), m_main(main)
{
    NfZone* zone = &main->GetZone();
    m_model.Load(*main->GetConsole());
    new GadText(zone->GetText(518), 10, 10, nullptr, GetHandle());
    auto* area = new VoWindow(10, 20, MmOptions::kPanelWidth, 160, VOWINDOWSTYLE_PANEL, nullptr, GetHandle());
    const unsigned in = area->GetHandle();
    for (int i = 0; i < GameOptionsPageModel::kControls; ++i) {
        const GameOptionsPageModel::Control& c = GameOptionsPageModel::ControlAt(i);
        // Rows are 20 apart: the first at 10 and the seventh at 130, within the panel's height of
        // 160.
        const float y = 10.0f + 20.0f * float(i);
        if (c.kind == GameOptionsPageModel::kCheck) {
            auto* box = new GadCheckbox(50, y, nullptr, nullptr, in, this);
            box->SetState(m_model.value[i] != 0.0f);
            m_handles[i] = box->GetHandle();
        } else {
            auto* bar = new GadHorizDragbar(10, y, 100, in, this);
            bar->SetValue(m_model.value[i]);
            m_handles[i] = bar->GetHandle();
        }
        new GadText(zone->GetText(c.label), 120, y + 3.0f, nullptr, in);
    }
}

bool GameOptionsPage::WindowEvent(VoWindowEvent* event)
{
    if (!event)
        return true;
    for (int i = 0; i < GameOptionsPageModel::kControls; ++i) {
        if (event->handle != m_handles[i])
            continue;
        // Event 3 brings the bar's position as a float behind data; events 1 and 2 are a box going
        // on and off.
        if (event->event == 3 && event->data)
            m_model.value[i] = *static_cast<const float*>(event->data);
        else if (event->event == 1 || event->event == 2)
            m_model.value[i] = event->event == 1 ? 1.0f : 0.0f;
        return true;
    }
    // Events from other gadgets, such as the folder's own, go to the base class.
    return GadFolder::WindowEvent(event);
}

void GameOptionsPage::Apply() { m_model.Apply(*m_main->GetConsole()); }
