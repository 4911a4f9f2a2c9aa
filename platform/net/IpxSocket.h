#pragma once
#include "platform/net/UdpSocket.h"

// IPX does not exist here, so IPX datagrams travel inside UDP datagrams:
//   - emulated socket number n is UDP port (portBase + n) mod 65536;
//   - a node number is 00-00 followed by the machine's IPv4 address, and
//     FF-FF-FF-FF-FF-FF is the broadcast node;
//   - every machine taking part is on one pseudo network, `network`.
// Each datagram starts with an 8-byte tag ("IPX", version 1, destination
// network, big-endian) so that stray UDP traffic on an emulated port is not
// taken for IPX; a datagram for another network is not received. The sender
// of a datagram is always derived from its real UDP source.
namespace pl {

struct IpxEmulation {
    uint16_t portBase = 10000;
    uint32_t network = 1;
};

class IpxSocket : public DatagramSocket {
public:
    static constexpr size_t kTagSize = 8;

    explicit IpxSocket(const IpxEmulation& emulation = IpxEmulation()) : m_emulation(emulation) {}

    // Socket number 0 takes any free one.
    bool Open(uint16_t socketNumber) override;
    bool IsOpen() const override { return m_udp.IsOpen(); }
    uint16_t LocalPort() const override { return m_socket; }
    // Sends to an IPX address; network 0 means this network.
    bool SendTo(const NetAddress& to, const void* data, size_t size) override;
    // The IPX payload's full length; from gets the sender as IPX.
    long Receive(void* buffer, size_t size, NetAddress* from, int timeoutMs = -1) override;
    void Shutdown() override { m_udp.Shutdown(); }
    void Close() override;
    const std::string& Error() const override { return m_udp.Error(); }

    // This machine's node number for an IPv4 address, and back (false for a
    // node that is neither broadcast nor an emulated one).
    static void NodeOf(uint32_t host, uint8_t node[6]);
    static bool HostOf(const uint8_t node[6], uint32_t* host);
    const IpxEmulation& Emulation() const { return m_emulation; }

private:
    IpxEmulation m_emulation;
    UdpSocket m_udp;
    uint16_t m_socket = 0;
};

} // namespace pl
