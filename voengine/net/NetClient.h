#pragma once
#include "voengine/net/Net.h"

// A client transport: it joins one server at a time and reports that with
// local NETMSG_CONNECTED and NETMSG_DISCONNECTED messages. While it is not
// connected PutMessage sends nothing and GetMessage still hands out local
// notices and discovery replies.
class NetClient : public Net {
public:
    ~NetClient() override = default;
    // Prepares the socket and the receiving thread.
    virtual bool Open() = 0;
    // Stops everything; the transport can be opened again.
    virtual void Close() = 0;
};
