#pragma once
#include "voengine/net/NetDatagramServer.h"

// The server transport over UDP/IPv4.
class UdpServer : public NetDatagramServer {
public:
    UdpServer() : NetDatagramServer("UdpServer") {}
    // Opens port (0: any free one) on every local address.
    bool Open(int port);
};
