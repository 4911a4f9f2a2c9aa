#pragma once
#include "voengine/gui/GadText.h"

#include <cstdint>
#include <string>
#include <vector>

class GtFont;
struct NetServerInfo;

// One row of the server list: game name, level and player count of one
// server, as its first description told them. Red for another protocol
// version, yellow while the server's level is loading.
class GadServerEntry : public GadText {
public:
    // The row's columns: the game name from its left, the level from
    // kLevelColumn, the players from kPlayersColumn (or so that they end
    // with the row). A name too wide for its column is cut with the cut
    // mark, a gap before the next: the information box shows it whole.
    static constexpr int kRowWidth = 400, kLevelColumn = 210, kPlayersColumn = 350, kColumnGap = 6;
    struct Cell {
        int x;  // from the row's left
        std::string text;
    };
    std::vector<Cell> Cells(GtFont* font) const;

    void Render(GtScreen* screen) override;
    // Sends event 6 with the row.
    void Select() override;

    uint32_t GetVersion() const { return m_version; }
    const uint8_t* GetServerId() const { return m_serverId; }
    const char* GetAddress() const { return m_address; }
    const char* GetGameName() const { return m_gameName; }
    const char* GetMissionName() const { return m_missionName; }
    const char* GetLevelName() const { return m_levelName; }
    int GetPlayers() const { return m_players; }
    int GetMaxPlayers() const { return m_maxPlayers; }
    bool AcceptsConnections() const { return m_accepts != 0; }
    bool AddressHasColon() const { return m_addressHasColon; }
    // The colour Render uses.
    EkColorInt RowColor() const;

protected:
    friend class GadServerList;
    // Null: a row of "error" texts.
    GadServerEntry(const NetServerInfo* info, GadListbox* listbox);

private:
    uint32_t m_version = 0;
    uint8_t m_serverId[16] = {};
    char m_address[32] = {};
    char m_gameName[32] = {};
    char m_missionName[32] = {};
    char m_levelName[32] = {};
    int m_players = 0;
    int m_maxPlayers = 0;
    uint8_t m_accepts = 0;
    bool m_addressHasColon = false;
};
