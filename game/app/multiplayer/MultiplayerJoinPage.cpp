#include "app/multiplayer/MultiplayerJoinPage.h"

#include "app/ConsoleQuote.h"
#include "app/multiplayer/MmMultiplayer.h"

#include "voengine/core/console/VoConsole.h"
#include "voengine/core/root/VoRoot.h"
#include "voengine/core/session/VoSession.h"
#include "voengine/gui/VoGui.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The text colour escape of the GUI's font: the byte 0xA4 and a digit.
std::string Colour(int n) { return std::string("\xA4") + char('0' + n); }

std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

} // namespace

MultiplayerJoinPage::MultiplayerJoinPage(NfMain* main, VoWindow* window, GadFolderGroup* group, GadFolderButton** tab)
    : m_main(main), m_window(window)
{
    const NfZone& zone = main->GetZone();
    m_page = MmMultiplayer::MakePage(group, zone.GetText(23), tab);
    const unsigned page = m_page->GetHandle();
    new GadText(zone.GetText(474), 10.0f, 10.0f, nullptr, page);
    m_servers = new GadServerList(10.0f, 20.0f, 400.0f, 100.0f, this, page);
    m_information = new GadTextbox("", 10.0f, 140.0f, kInformationWidth, kInformationHeight, page, nullptr);
    auto* refresh = new GadTextButton(345.0f, 130.0f, zone.GetText(475), nullptr, page, this);
    refresh->RestrictWidth(100.0f);
    auto* join = new GadTextButton(345.0f, MmMultiplayer::kAboveCloseY, zone.GetText(23), nullptr, page, this);
    join->RestrictWidth(100.0f);
    m_refresh = refresh->GetHandle();
    m_join = join->GetHandle();
    MmMultiplayer::AddCloseButton(m_page, zone.GetText(10), this, &m_close);
}

void MultiplayerJoinPage::Refresh()
{
    m_refreshPending = false;
    m_servers->ClearList();
    NfServer* server = m_main->GetServer();
    if (!server)
        return;
    void* list = reinterpret_cast<void*>(uintptr_t(m_servers->GetHandle()));
    NfConsole* console = m_main->GetConsole();
    NfConsoleVariable* cursor = nullptr;
    for (const char* address = console->GetVariableByPrefix("address_", &cursor); address;
         address = console->GetVariableByPrefix("address_", &cursor))
        server->ListServers(&MultiplayerJoinPage::OnServer, list, address);
    server->ListServers(&MultiplayerJoinPage::OnServer, list, nullptr);
}

void MultiplayerJoinPage::OnServer(NetServerInfo* info, void* user)
{
    NfMain* main = NfMain::Get();
    VoWindow* window = main ? main->GetWindow(unsigned(reinterpret_cast<uintptr_t>(user))) : nullptr;
    auto* list = dynamic_cast<GadServerList*>(window);
    if (!list || !info)
        return;
    // One server answers each way it was asked (an address of the book,
    // the whole network, over IPX and UDP): it is one game, listed once,
    // the way it answered first.
    for (GadListboxEntry* e = list->GetFirstEntry(); e; e = e->GetNextEntry())
        if (auto* row = dynamic_cast<GadServerEntry*>(e))
            if (std::memcmp(row->GetServerId(), info->guid, sizeof info->guid) == 0)
                return;
    list->AddServer(info);
}

const char* MultiplayerJoinPage::Protocol(const GadServerEntry& s)
{
    // An IPX address is the network and the node with a colon between; a
    // UDP one is the host's dotted address.
    return s.AddressHasColon() ? "IPX" : "UDP";
}

std::vector<std::string> MultiplayerJoinPage::Description(const NfZone& zone, const GadServerEntry& s)
{
    const std::string c3 = Colour(3), c4 = Colour(4);
    char version[32];
    std::snprintf(version, sizeof version, "v%u.%02u", s.GetVersion() / 100, s.GetVersion() % 100);
    const char* status = s.GetVersion() != kVersion ? "Version mismatch" : s.AcceptsConnections() ? "Online" : "Loading";
    // The status label's text begins with its separating blank.
    std::string statusLabel = zone.GetText(483);
    if (!statusLabel.empty() && statusLabel[0] == ' ')
        statusLabel.erase(0, 1);
    // Seven lines of the window font fill the box: the network and the
    // address share one, the protocol naming the kind of address (an IPX
    // one is as wide as the box allows).
    return {
        c3 + zone.GetText(480),
        c3 + zone.GetText(479) + " " + c4 + Field(s.GetGameName(), 32) + " " + c3 + "(" + c4 + version + c3 + ")",
        c3 + statusLabel + " " + c4 + status,
        Colour(5) + Protocol(s) + " " + c4 + Field(s.GetAddress(), 32),
        c3 + zone.GetText(477) + " " + c4 + Field(s.GetMissionName(), 32),
        c3 + zone.GetText(481) + " " + c4 + Field(s.GetLevelName(), 32),
        c3 + zone.GetText(476) + " " + c4 + std::to_string(s.GetPlayers()) + c3 + " / " + c4 +
            std::to_string(s.GetMaxPlayers()),
    };
}

std::vector<std::string> MultiplayerJoinPage::Rows(const std::vector<std::string>& lines, int64_t width)
{
    GtFont* font = VoWindow::GetWindowFont(VOWINDOWFONT_TYPEWRITER, "Graphics\\Fonts\\typewriter.fnt");
    std::vector<std::string> rows;
    for (const std::string& line : lines)
        for (std::string& row : GuiTextRows::Break(line, width, font))
            rows.push_back(std::move(row));
    return rows;
}

void MultiplayerJoinPage::Show(const std::vector<std::string>& rows)
{
    // Emptied, not set to an empty text, which would stay as a blank line.
    m_information->ClearList();
    // Each text goes above those before it: the last row first.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        m_information->AppendText(row->c_str());
    // The list lays its lines out as each comes, the newest still without
    // its text's height: once all have it, they are laid out again.
    m_information->SetVertical();
    m_information->Select(nullptr, true);
}

void MultiplayerJoinPage::Describe(const GadServerEntry& s)
{
    const std::vector<std::string> lines = Description(m_main->GetZone(), s);
    // Names from the network may be a word wider than the box: they are
    // broken into rows, and rows beyond the box's height scroll. The bar
    // stands beside the text inside the box's frame, so the frame keeps
    // its place by the buttons.
    if (GadVertiDragbar* bar = m_information->GetVertiScrollbar())
        delete bar;
    m_information->SetSize(EkCoord2d(kInformationWidth, kInformationHeight));
    std::vector<std::string> rows = Rows(lines, int64_t(kInformationWidth));
    Show(rows);
    float height = 0.0f;
    for (GadListboxEntry* e = m_information->GetFirstEntry(); e; e = e->GetNextEntry())
        height += e->GetSize().y;
    if (height <= kInformationHeight)
        return;
    auto* bar = new GadVertiDragbar(0.0f, 0.0f, kInformationHeight, m_information->GetHandle(), m_information);
    m_information->SetVertiScrollbar(bar);
    const float width = kInformationWidth - bar->GetSize().x - kBarGap;
    m_information->SetSize(EkCoord2d(width, kInformationHeight));
    Show(Rows(lines, int64_t(width)));
}

bool MultiplayerJoinPage::Join()
{
    auto* s = dynamic_cast<GadServerEntry*>(m_servers->GetSelected());
    if (!s || !s->AcceptsConnections() || s->GetVersion() != kVersion)
        return false;
    // The address came from the network: one quoted argument, never a
    // second command.
    const std::string address = Field(s->GetAddress(), 32);
    NfConsole* console = m_main->GetConsole();
    console->Execute("set force_mission false");
    console->Execute("join %s", ConsoleQuote(address.c_str()).c_str());
    ProgressInit(m_main, nullptr);
    return true;
}

bool MultiplayerJoinPage::WindowEvent(VoWindowEvent* event)
{
    if (!event)
        return true;
    if (event->event == 6) {
        if (auto* s = dynamic_cast<GadServerEntry*>(m_servers->GetSelected()))
            Describe(*s);
    } else if (event->event == 2 && event->handle == m_refresh) {
        Refresh();
    } else if (event->event == 2 && event->handle == m_join) {
        if (Join())
            m_window->Destroy();
        return true;
    } else if (event->event == 2 && event->handle == m_close) {
        m_window->Destroy();
        return true;
    }
    return m_page->WindowEvent(event);
}
