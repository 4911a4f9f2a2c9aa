/*
 * Turns a server description into a selected row, unless a row for that server is there already.
 */
#include "voengine/gui/GadServerList.h"

#include "voengine/gui/GadServerEntry.h"
#include "voengine/net/NetServerInfo.h"

#include <cstring>

GadServerList::GadServerList(float x, float y, float w, float h, VoWindowCallback* callback, unsigned parentHandle)
    : GadListbox(x, y, w, h, callback, parentHandle, VOWINDOWSTYLE_PANEL)
{
    m_layoutName = "GadServerList";
}

void GadServerList::AddServer(NetServerInfo* info)
{
    if (!info)
        return;
    // The address may fill its field without a terminator.
    const bool colon = std::memchr(info->address, ':', strnlen(info->address, sizeof info->address)) != nullptr;
    // Id and kind of address must both match: one id seen with a colon in its address and once
    // without gets two rows. Entries that are no server rows are passed over.
    for (GadListboxEntry* e = m_first; e; e = e->GetNextEntry()) {
        auto* row = dynamic_cast<GadServerEntry*>(e);
        if (row && row->AddressHasColon() == colon && std::memcmp(row->GetServerId(), info->guid, 16) == 0)
            return;
    }
    // The row attaches itself to this list while it is constructed, so it can be selected at once.
    auto* row = new GadServerEntry(info, this);
    Select(row, true);
}
