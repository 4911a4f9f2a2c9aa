#include "voengine/gui/GadServerEntry.h"
#include "voengine/gui/VoWindowEvent.h"

#include "ek/render/image/GtFont.h"
#include "voengine/gui/GuiPixels.h"
#include "voengine/net/NetServerInfo.h"

#include <cstdio>
#include <cstring>

namespace {

// A bounded copy of a description's text, whatever its bytes held.
void CopyText(char (&to)[32], const char* from)
{
    std::snprintf(to, sizeof to, "%.*s", int(sizeof to - 1), from);
}

} // namespace

GadServerEntry::GadServerEntry(const NetServerInfo* info, GadListbox* listbox) : GadText(nullptr, listbox)
{
    if (info) {
        m_version = info->version;
        std::memcpy(m_serverId, info->guid, sizeof m_serverId);
        char text[33];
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
    RestrictWidth(400.0f);
    m_layoutName = "GadServerEntry";
}

void GadServerEntry::Select() { SendWindowEvent(VOWINDOWEVENT_SERVER, this); }

EkColorInt GadServerEntry::RowColor() const
{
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
    font->Printf(x, y, "%-31.31s", m_gameName);
    if (m_accepts)
        font->Printf(x + 210, y, "%-20.20s", m_levelName);
    else
        font->Print(x + 210, y, "Loading...");
    font->Printf(x + 350, y, "%d/%d", m_players, m_maxPlayers);
}
