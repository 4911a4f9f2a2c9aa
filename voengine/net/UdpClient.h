#pragma once
#include "voengine/net/NetDatagramClient.h"

// The client transport over UDP/IPv4.
class UdpClient : public NetDatagramClient {
public:
    UdpClient() : NetDatagramClient("UdpClient", kNetUdpConnectMs) {}

    // host is a host name or a dotted address. An unknown host closes the
    // transport.
    bool Connect(const char* host, int port) override;
    // Whether the last Connect failed because no address is known for its
    // host: the player mistyped the name, and no game was asked at all.
    bool HostUnknown() const { return m_hostUnknown; }
    // Sends a query to port of host, or broadcasts it without a host.
    bool EnumServers(int port, const char* host) override;

protected:
    std::unique_ptr<pl::DatagramSocket> CreateSocket() override;

private:
    bool m_hostUnknown = false;
};
