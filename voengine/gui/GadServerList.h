#pragma once
#include "voengine/gui/GadListbox.h"

struct NetServerInfo;

// The game servers found on the network, one row per server as the
// discovery hands in their descriptions; a server answering again is not
// listed twice.
class GadServerList : public GadListbox {
public:
    GadServerList(float x, float y, float w, float h, VoWindowCallback* callback, unsigned parentHandle);

    // Lists and selects a new server; nothing for a null or known one.
    void AddServer(NetServerInfo* info);
};
