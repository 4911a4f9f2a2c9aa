#pragma once
#include "voengine/net/Net.h"
#include "voengine/net/NetServerInfo.h"

#include <mutex>

// A server transport: peers join it, and it reports them with local
// NETMSG_CONNECT and NETMSG_DISCONNECT messages whose connection field
// names the peer; PutMessage sends to the connection the message names.
class NetServer : public Net {
public:
    ~NetServer() override = default;
    // The most connections accepted from now on.
    virtual void SetMaxConnections(int count) = 0;
    // Tells every peer, stops the threads and drops every connection; the
    // transport can be opened again.
    virtual void Close() = 0;

    // Keeps a copy of the description that discovery queries are answered
    // with (texts cut to 31 characters).
    void SetServerInfo(const NetServerInfo* info);

protected:
    // A copy of the current description, for the threads that answer.
    void GetServerInfo(NetServerInfo* out);

private:
    std::mutex m_infoLock;
    NetServerInfo m_info;
};
