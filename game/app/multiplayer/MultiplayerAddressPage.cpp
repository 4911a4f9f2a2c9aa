/*
 * Shows the stored server addresses in a sorted list and lets the player add or remove them. The
 * console variables hold the data and the list is a copy of them: Fill rebuilds it from the
 * console, Add writes a variable and appends one row, and Remove deletes a variable and rebuilds.
 * Button presses reach WindowEvent, which tells them apart by the handles saved in the
 * constructor.
 */
#include "app/multiplayer/MultiplayerAddressPage.h"

#include "app/ConsoleQuote.h"
#include "app/multiplayer/MmMultiplayer.h"

#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/gui/VoGui.h"

#include <string>

namespace {

constexpr int kAddressLength = 64;
constexpr const char* kPrefix = "address_";

} // namespace

MultiplayerAddressPage::MultiplayerAddressPage(NfMain* main, VoWindow* window, GadFolderGroup* group)
    : m_main(main), m_window(window)
{
    const NfZone& zone = main->GetZone();
    GadFolderButton* tab = nullptr;
    m_page = MmMultiplayer::MakePage(group, zone.GetText(467), &tab);
    const unsigned page = m_page->GetHandle();
    new GadText(zone.GetText(484), 10.0f, 10.0f, nullptr, page);
    m_list = new GadListbox(10.0f, 20.0f, 190.0f, 240.0f, this, page, VOWINDOWSTYLE_PANEL);
    m_list->SetSortedAttach();
    // Addresses are typed by the player, up to the field's length.
    m_list->KeepSizeMarkingCutRows();
    new GadText(zone.GetText(485), 242.0f, 10.0f, nullptr, page);
    m_field = new GadTextEdit(kAddressLength, 240.0f, 20.0f, 150.0f, true, this, page);
    m_field->SetInputValidator("[0-9a-zA-Z._\\-\xE5\xE4\xF6\xC5\xC4\xD6\xF8\xE6\xD8\xC6]");
    auto* add = new GadTextButton(230.0f, 40.0f, zone.GetText(24), nullptr, page, this);
    add->RestrictWidth(100.0f);
    // Beside Add, not over its right edge.
    auto* remove = new GadTextButton(335.0f, 40.0f, zone.GetText(25), nullptr, page, this);
    remove->RestrictWidth(100.0f);
    m_add = add->GetHandle();
    m_remove = remove->GetHandle();
    new GadTextbox(zone.GetText(486), 240.0f, 80.0f, 190.0f, 150.0f, page, nullptr);
    MmMultiplayer::AddCloseButton(m_page, zone.GetText(10), this, &m_close);
    // Comes last because Fill writes into m_list, which has to exist by then.
    Fill();
}

void MultiplayerAddressPage::Fill()
{
    m_list->ClearList();
    NfConsole* console = m_main->GetConsole();
    NfConsoleVariable* cursor = nullptr;
    // The cursor carries the position from one call to the next, so it has to start as null. The
    // row keeps the variable's name as its filename, which is what Remove later deletes by.
    for (const char* value = console->GetVariableByPrefix(kPrefix, &cursor); value && cursor;
         value = console->GetVariableByPrefix(kPrefix, &cursor))
        m_list->Select(new GadFileEntry(cursor->GetName(), value, m_list), true);
}

bool MultiplayerAddressPage::Add()
{
    const std::string address = m_field->GetText();
    if (address.empty())
        return false;
    NfConsole* console = m_main->GetConsole();
    std::string name;
    // Takes the lowest unused number, so gaps are filled: with address_0 and address_2 present, n
    // stops at 1 and the new entry becomes address_1.
    for (int n = 0;; ++n) {
        name = kPrefix + std::to_string(n);
        if (!console->GetVariable(name.c_str()))
            break;
    }
    console->Execute("sets %s %s", name.c_str(), ConsoleQuote(address.c_str()).c_str());
    // The row shows what the console holds after the command; the typed text stands in only when
    // the variable can't be read back.
    const char* kept = console->GetStringVariable(name.c_str());
    m_list->Select(new GadFileEntry(name.c_str(), kept ? kept : address.c_str(), m_list), true);
    return true;
}

bool MultiplayerAddressPage::Remove()
{
    auto* entry = dynamic_cast<GadFileEntry*>(m_list->GetSelected());
    if (!entry)
        return false;
    const std::string name = entry->GetFilename();
    m_main->GetConsole()->DelVariable(name.c_str());
    // Rebuilding empties the list, so entry must not be used after this call.
    Fill();
    return true;
}

bool MultiplayerAddressPage::WindowEvent(VoWindowEvent* event)
{
    if (!event)
        return true;
    if (event->event == 2 && event->handle == m_add) {
        Add();
        return true;
    }
    if (event->event == 2 && event->handle == m_remove) {
        Remove();
        return true;
    }
    if (event->event == 2 && event->handle == m_close) {
        // Returns straight after destroying the window, so that no member of the page is touched
        // afterwards.
        m_window->Destroy();
        return true;
    }
    return m_page->WindowEvent(event);
}
