/*
 * Puts two tabbed pages in one window and gives each the same three buttons. The pages hold the
 * edited values; this window passes Apply on to both, whichever page's button was pressed. The
 * pages must exist before the buttons, which are created as their children.
 */
#include "app/options/MmOptions.h"

#include "app/options/ControlsPage.h"
#include "app/options/GameOptionsPage.h"

#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"

MmOptions::MmOptions(NfMain* main, unsigned parentHandle)
    : VoWindow(0, 0, kWidth, kHeight, VOWINDOWSTYLE_CAPTION, nullptr, parentHandle), m_main(main)
{
    m_layoutName = "MmOptions";
    NfZone* zone = &main->GetZone();
    SetCaption(zone->GetText(487));
    auto* group = new GadFolderGroup(0, 0, GetHandle(), this);
    auto* gameTab = new GadFolderButton("Game Options", group);
    m_game = new GameOptionsPage(group, gameTab, main);
    auto* controlsTab = new GadFolderButton("Controls", group);
    m_controls = new ControlsPage(group, controlsTab, main);
    // Told apart by handle: with texts missing from the language table all
    // three would read the same.
    VoWindow* pages[2] = {m_game, m_controls};
    const int texts[3] = {26, 13, 14};
    for (int p = 0; p < 2; ++p)
        for (int b = 0; b < 3; ++b) {
            // The step is (540 - 30 - 165) / 2 = 172.5, so the buttons start at 0, 172.5 and 345,
            // and the last ends at 510, the panel's width.
            auto* button = new GadTextButton((kWidth - 30 - kButtonWidth) / 2 * float(b), 300, zone->GetText(texts[b]), nullptr,
                                             pages[p]->GetHandle(), this);
            button->RestrictWidth(kButtonWidth);
            m_buttons[p][b] = button->GetHandle();
        }
    controlsTab->SetState(true);
}

void MmOptions::Apply()
{
    m_game->Apply();
    m_controls->Apply();
}

bool MmOptions::WindowEvent(VoWindowEvent* event)
{
    // Only event 2, a button press, is acted on; the rest is swallowed.
    if (!event || event->event != 2)
        return true;
    for (const auto& page : m_buttons) {
        if (event->handle == page[kApply]) {
            Apply();
        } else if (event->handle == page[kOk]) {
            // The settings are taken from the pages before the window that owns them is destroyed.
            Apply();
            Destroy();
        } else if (event->handle == page[kCancel]) {
            Destroy();
        }
    }
    return true;
}
