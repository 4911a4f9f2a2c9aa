#include "app/ingame/ImStandard.h"

#include "app/SoloPilot.h"
#include "app/options/MmOptions.h"

#include "platform/input/KeyCodes.h"
#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"
#include "voengine/mission/VoMission.h"

ImStandard::ImStandard(NfMain* main, unsigned parentHandle)
    : GadListbox(0, 0, 300, 100, nullptr, parentHandle, VOWINDOWSTYLE_CAPTION), m_main(main)
{
    m_layoutName = "ImStandard";
    const NfZone& zone = main->GetZone();
    SetCaption(zone.GetText(2));
    NfMission* mission = main->GetCurrentMission();
    // Each entry goes on top of the earlier ones.
    m_entries[kQuit] = new GadText(zone.GetText(526), this);
    if (mission && !mission->IsMultiplayerGame())
        m_entries[kRestart] = new GadText(zone.GetText(527), this);
    m_entries[kOptions] = new GadText(zone.GetText(487), this);
    m_entries[kContinue] = new GadText(zone.GetText(528), this);
    // The list laid its rows out as each came, the newest still without its
    // text's height: laid out again, each row stands below the one before.
    SetVertical();
    main->ShowMouseCursor();
}

void ImStandard::Render(GtScreen* screen)
{
    m_main->ShowMouseCursor();
    GadListbox::Render(screen);
}

void ImStandard::Choose()
{
    NfConsole* console = m_main->GetConsole();
    GadListboxEntry* selected = GetSelected();
    if (selected && selected == m_entries[kQuit]) {
        Destroy();
        console->Execute("shutdown");
        console->Execute("menu true");
    } else if (selected && selected == m_entries[kRestart]) {
        Destroy();
        m_main->HideMouseCursor();
        console->Execute("missionrestart");
        SoloPilot::Place(*m_main);
    } else if (selected && selected == m_entries[kOptions]) {
        m_main->ForceActiveWindow(new MmOptions(m_main, 0), true);
    } else {
        Destroy();
        m_main->HideMouseCursor();
        console->Execute("unpause");
    }
}

bool ImStandard::PreprocessInput(InputEvent* event)
{
    const bool key = event->kind == INPUT_KEY_DOWN || event->kind == INPUT_KEY_UP;
    if (key && event->code == pl::key::Escape) {
        // The release of the key that opened the menu and the next press
        // do nothing; the release after them closes it.
        if (++m_escapes >= 3) {
            Destroy();
            m_main->HideMouseCursor();
            m_main->GetConsole()->Execute("unpause");
        }
        return false;
    }
    if ((event->kind == INPUT_KEY_DOWN && (event->code == pl::key::Enter || event->code == pl::key::PadEnter))) {
        Choose();
        return false;
    }
    if (event->kind == INPUT_MOUSE_UP) {
        GadListbox::PreprocessInput(event);
        Choose();
        return false;
    }
    return GadListbox::PreprocessInput(event);
}
