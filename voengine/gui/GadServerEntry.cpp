/*
 * Copies one server's description into texts of its own and draws them as a list row of three
 * columns. The constructor takes over every value the row needs, so drawing and the getters never
 * go back to the description. Render asks Cells for the texts with their offsets and prints them
 * all in the one colour RowColor picks. Cells cuts each text to its column with FitCell, the
 * players first, because their width decides how much room the level gets.
 */
#include "voengine/gui/GadServerEntry.h"
#include "voengine/gui/VoWindowEvent.h"

#include "ek/render/image/GtFont.h"
#include "voengine/gui/GuiPixels.h"
#include "voengine/gui/GuiTextWidth.h"
#include "voengine/net/NetServerInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A bounded copy of a description's text, whatever its bytes held.
void CopyText(char (&to)[32], const char* from)
{
    // The precision ends the copy after 31 characters at the latest, so the terminator has its
    // place.
    std::snprintf(to, sizeof to, "%.*s", int(sizeof to - 1), from);
}

// The text, or as much of it as fits the width with the cut mark after
// (nothing when not even the mark fits).
std::string FitCell(GtFont* font, const std::string& text, int width)
{
    if (GuiTextWidth(font, text.c_str()) <= width)
        return text;
    if (GuiTextWidth(font, GadText::kCutMark) > width)
        return std::string();
    std::string cut = text;
    // Drops one character at a time and measures with the mark on; it ends at the empty text at
    // the latest, as the mark alone is known to fit.
    while (!cut.empty() && GuiTextWidth(font, (cut + GadText::kCutMark).c_str()) > width)
        cut.pop_back();
    return cut + GadText::kCutMark;
}

} // namespace

GadServerEntry::GadServerEntry(const NetServerInfo* info, GadListbox* listbox) : GadText(nullptr, listbox)
{
    if (info) {
        m_version = info->version;
        std::memcpy(m_serverId, info->guid, sizeof m_serverId);
        char text[33];
        // A field may be filled to its last byte, so it goes through a buffer one byte longer that
        // ends it before it is read as a string.
        const auto copy = [&text](char(&to)[32], const char(&from)[NetServerInfo::kTextSize]) {
            std::memcpy(text, from, sizeof from);
            text[sizeof from] = '\0';
            CopyText(to, text);
        };
        copy(m_address, info->address);
        copy(m_gameName, info->gameName);
        copy(m_missionName, info->missionName);
        copy(m_levelName, info->levelName);
        m_players = info->players;
        m_maxPlayers = info->maxPlayers;
        m_accepts = info->allowConnections;
        m_addressHasColon = std::strchr(m_address, ':') != nullptr;
    } else {
        for (char* t : {m_address, m_gameName, m_missionName, m_levelName})
            std::strcpy(t, "error");
    }
    // The base got no text, so this only sets the row's width; the cutting is done in Cells.
    RestrictWidth(float(kRowWidth));
    m_layoutName = "GadServerEntry";
}

void GadServerEntry::Select() { SendWindowEvent(VOWINDOWEVENT_SERVER, this); }

EkColorInt GadServerEntry::RowColor() const
{
    // The version goes first: a row of another version stays red even while its server is loading.
    if (m_version != 101)
        return EkColorInt(0xFFFF0000u);
    return m_accepts ? m_colour : EkColorInt(0xFFFFFF00u);
}

void GadServerEntry::Render(GtScreen* screen)
{
    GtFont* font = BeginRender(screen);
    if (!font)
        return;
    font->SetScreen(screen);
    font->SetColor(RowColor());
    const EkCoord2d at = GetClientScreenPos();
    const int x = GuiWhole(at.x), y = GuiWhole(at.y);
    for (const Cell& cell : Cells(font))
        font->Print(x + cell.x, y, cell.text.c_str());
}

std::vector<GadServerEntry::Cell> GadServerEntry::Cells(GtFont* font) const
{
    char level[32];
    std::snprintf(level, sizeof level, "%.20s", m_levelName);
    // Counts from the network may be any number: they keep to the level's
    // column at most.
    const std::string players =
        FitCell(font, std::to_string(m_players) + "/" + std::to_string(m_maxPlayers),
                kRowWidth - kLevelColumn - kColumnGap);
    // A count 40 wide starts at 350. One 70 wide starts at 330, so that it ends at 400, and the
    // level is cut to 330 - 210 - 6 = 114.
    const int playersX = std::min(kPlayersColumn, kRowWidth - int(GuiTextWidth(font, players.c_str())));
    return {
        {0, FitCell(font, m_gameName, kLevelColumn - kColumnGap)},
        {kLevelColumn, FitCell(font, m_accepts ? level : "Loading...", playersX - kLevelColumn - kColumnGap)},
        {playersX, players},
    };
}
