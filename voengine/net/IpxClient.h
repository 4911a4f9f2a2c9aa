#pragma once
#include "platform/net/IpxSocket.h"
#include "voengine/net/NetDatagramClient.h"

// The client transport over IPX (emulated over UDP, see pl::IpxSocket).
class IpxClient : public NetDatagramClient {
public:
    IpxClient() : NetDatagramClient("IpxClient", kNetIpxConnectMs) {}

    // address is "nnnnnnnn:hhhhhhhhhhhh": 8 hexadecimal digits of the network
    // number, a colon and 12 of the node number; port is the server's socket
    // number. A malformed address is refused at once.
    bool Connect(const char* address, int port) override;
    // Broadcasts a query to socket number port on this network; host is not
    // used.
    bool EnumServers(int port, const char* host) override;
    // How IPX is carried; only while closed.
    void SetEmulation(const pl::IpxEmulation& emulation) { m_emulation = emulation; }

    static bool ParseAddress(const char* text, uint8_t network[4], uint8_t node[6]);

protected:
    std::unique_ptr<pl::DatagramSocket> CreateSocket() override;

private:
    pl::IpxEmulation m_emulation;
};
