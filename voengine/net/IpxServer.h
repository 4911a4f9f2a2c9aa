#pragma once
#include "platform/net/IpxSocket.h"
#include "voengine/net/NetDatagramServer.h"

// The server transport over IPX (emulated over UDP, see pl::IpxSocket).
class IpxServer : public NetDatagramServer {
public:
    IpxServer() : NetDatagramServer("IpxServer") {}
    // Opens IPX socket number port (0: any free one) on this network.
    bool Open(int port);
    // How IPX is carried; only while closed.
    void SetEmulation(const pl::IpxEmulation& emulation) { m_emulation = emulation; }

private:
    pl::IpxEmulation m_emulation;
};
