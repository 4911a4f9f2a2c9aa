#pragma once
#include "voengine/gui/VoGui.h"

#include <cstdint>
#include <string>
#include <vector>

class GadFolder;
class GadFolderButton;
class GadFolderGroup;
class GadServerEntry;
class GadServerList;
class GadTextbox;
class NfMain;
class NfZone;
class VoWindow;
struct NetServerInfo;

// The multiplayer window's join page: the servers that answered, the chosen
// one's description, and Join.
class MultiplayerJoinPage : public VoWindowCallback {
public:
    // The only version of the game's servers this game joins.
    static constexpr unsigned kVersion = 101;

    // window: the multiplayer window, which Join and the close button destroy.
    MultiplayerJoinPage(NfMain* main, VoWindow* window, GadFolderGroup* group, GadFolderButton** tab);

    bool WindowEvent(VoWindowEvent* event) override;
    bool IsRefreshPending() const { return m_refreshPending; }
    // Empties the list, asks each address of the address book, then the
    // whole network; the answers come in as the network is polled.
    void Refresh();
    // Where the answers arrive; user is the handle of the list that asked,
    // and an answer for a list that is gone is dropped, as is one from a
    // server already listed.
    static void OnServer(NetServerInfo* info, void* user);
    // Joins the chosen server when it can be joined; false otherwise.
    bool Join();

    // The information box's lines for a server, top to bottom, with the
    // font's colour codes: one fact a line, none wider than the box.
    static std::vector<std::string> Description(const NfZone& zone, const GadServerEntry& server);
    // "IPX" or "UDP": how the server answered.
    static const char* Protocol(const GadServerEntry& server);

    GadServerList* GetServerList() const { return m_servers; }
    GadTextbox* GetInformation() const { return m_information; }

    // The information box's size without a scroll bar.
    static constexpr float kInformationWidth = 325.0f;
    static constexpr float kInformationHeight = 125.0f;

private:
    // A panel's scroll bar stands this far right of its text.
    static constexpr float kBarGap = 2.0f;

    void Describe(const GadServerEntry& server);
    // The lines as rows no wider than width in the window font.
    static std::vector<std::string> Rows(const std::vector<std::string>& lines, int64_t width);
    void Show(const std::vector<std::string>& rows);

    NfMain* m_main;
    VoWindow* m_window;
    GadFolder* m_page = nullptr;
    GadServerList* m_servers = nullptr;
    GadTextbox* m_information = nullptr;
    unsigned m_refresh = 0;
    unsigned m_join = 0;
    unsigned m_close = 0;
    bool m_refreshPending = true;
};
