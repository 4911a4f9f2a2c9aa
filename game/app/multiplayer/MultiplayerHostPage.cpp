#include "app/multiplayer/MultiplayerHostPage.h"

#include "app/ConsoleQuote.h"
#include "app/multiplayer/MmMultiplayer.h"

#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/NfServer.h"
#include "voengine/core/types/VoTypeDatabase.h"
#include "voengine/gui/VoGui.h"
#include "voengine/mission/files/VoLevelScript.h"

namespace {

constexpr int kGameNameLength = 32;
constexpr const char* kLevelFolder = "user\\save\\levels";

// Drops the levels no game can be hosted on: a level's name goes to every
// joiner and becomes a file name there, so only names of the house editor's
// rule play.
void DropUnplayableLevels(GadFileListbox* list)
{
    for (GadListboxEntry* entry = list->GetFirstEntry(); entry;) {
        GadListboxEntry* next = entry->GetNextEntry();
        auto* file = dynamic_cast<GadFileEntry*>(entry);
        const std::string name = file && file->GetFilename() ? file->GetFilename() : "";
        if (!VoLevelScript::IsLevelName(name.substr(0, name.rfind('.'))))
            delete entry;
        entry = next;
    }
}

// The first entry of a list, chosen.
void SelectFirst(GadFileListbox* list)
{
    if (GadListboxEntry* first = list->GetFirstEntry())
        list->Select(first, true);
}

const char* FileOf(GadFileListbox* list)
{
    auto* entry = dynamic_cast<GadFileEntry*>(list->GetSelected());
    return entry ? entry->GetFilename() : nullptr;
}

} // namespace

MultiplayerHostPage::MultiplayerHostPage(NfMain* main, VoWindow* window, GadFolderGroup* group)
    : m_main(main), m_window(window)
{
    const NfZone& zone = main->GetZone();
    GadFolderButton* tab = nullptr;
    m_page = MmMultiplayer::MakePage(group, zone.GetText(469), &tab);
    const unsigned page = m_page->GetHandle();
    new GadText(zone.GetText(470), 12.0f, 10.0f, nullptr, page);
    m_modes = new GadFileListbox(10.0f, 20.0f, 190.0f, 100.0f, this, page);
    m_modes->SetSortedAttach();
    m_modes->KeepSizeMarkingCutRows();
    if (NfDatabase* database = main->GetDatabase())
        for (NfMissionInfo* mode = database->GetNextMission(nullptr); mode; mode = database->GetNextMission(mode))
            if (mode->IsMultiplayer())
                new GadFileEntry(mode->GetDllName(), mode->GetName(), m_modes);
    SelectFirst(m_modes);
    new GadText(zone.GetText(471), 12.0f, 135.0f, nullptr, page);
    m_levels = new GadFileListbox(10.0f, 145.0f, 190.0f, 100.0f, this, page);
    m_levels->SetSortedAttach();
    // Level names are the players' own, up to the house editor's length.
    m_levels->KeepSizeMarkingCutRows();
    m_levels->ListFiles(kLevelFolder, "*.level", 0, false, true, true);
    DropUnplayableLevels(m_levels);
    SelectFirst(m_levels);
    new GadText(zone.GetText(472), 242.0f, 10.0f, nullptr, page);
    m_name = new GadTextEdit(kGameNameLength, 242.0f, 20.0f, 150.0f, true, this, page);
    m_name->SetInputValidator("[A-Za-z0-9_\xE5\xE4\xF6\xC5\xC4\xD6\xF8\xE6\xD8\xC6]");
    const char* name = main->GetConsole()->GetStringVariable("gamename");
    m_name->SetText(name ? name : zone.GetText(473));
    auto* setup = new GadTextButton(230.0f, 40.0f, zone.GetText(21), nullptr, page, this);
    setup->RestrictWidth(100.0f);
    auto* start = new GadTextButton(345.0f, MmMultiplayer::kAboveCloseY, zone.GetText(22), nullptr, page, this);
    start->RestrictWidth(100.0f);
    m_setup = setup->GetHandle();
    m_start = start->GetHandle();
    // Short enough to end before the Close button beside it in the
    // window font, and high enough to end inside the page.
    new GadText("\xA4" "2Wingbrawl server (v1.01)", 12.0f, 262.0f, nullptr, page);
    MmMultiplayer::AddCloseButton(m_page, zone.GetText(10), this, &m_close);
    ChooseMode();
    ChooseLevel();
}

void MultiplayerHostPage::ChooseMode()
{
    const char* file = FileOf(m_modes);
    m_mode = file ? file : "";
}

void MultiplayerHostPage::ChooseLevel()
{
    const char* file = FileOf(m_levels);
    m_level = file ? file : "";
    m_level = m_level.substr(0, m_level.rfind('.'));
}

bool MultiplayerHostPage::Start()
{
    const std::string name = m_name->GetText();
    if (m_mode.empty() || m_level.empty() || name.empty())
        return false;
    NfMain* main = m_main;
    NfConsole* console = main->GetConsole();
    const std::string mode = m_mode.substr(0, m_mode.find('.'));
    console->Execute("set force_mission false");
    console->Execute("sets gamename %s", ConsoleQuote(name.c_str()).c_str());
    console->Execute("sets userlevel %s", ConsoleQuote(m_level.c_str()).c_str());
    console->Execute("set mission Multiplayer");
    console->Execute("set network true");
    console->Execute("server");
    // A game that could not be hosted (its port is taken) has shown the
    // front end again with the reason, and closed every window, this page
    // with them: nothing of it may be touched, and no mode is loaded.
    NfServer* server = main->GetServer();
    if (!server || !server->IsConnected())
        return false;
    console->Execute("mode %s", ConsoleQuote(mode.c_str()).c_str());
    return true;
}

bool MultiplayerHostPage::WindowEvent(VoWindowEvent* event)
{
    if (!event)
        return true;
    if (event->event == 7) {
        if (event->handle == m_modes->GetHandle())
            ChooseMode();
        else if (event->handle == m_levels->GetHandle())
            ChooseLevel();
        else
            ChooseMode(), ChooseLevel();
    } else if (event->event == 2 && event->handle == m_setup) {
        NfDatabase* database = m_main->GetDatabase();
        const std::string mode = m_mode.substr(0, m_mode.find('.'));
        NfMissionInfo* info = database && !mode.empty() ? database->GetMission(mode.c_str()) : nullptr;
        if (info)
            info->SetupServer();
        return true;
    } else if (event->event == 2 && event->handle == m_start) {
        if (Start())
            m_window->Destroy();
        return true;
    } else if (event->event == 2 && event->handle == m_close) {
        m_window->Destroy();
        return true;
    }
    return m_page->WindowEvent(event);
}
