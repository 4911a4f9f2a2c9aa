/*
 * Carries IPX datagrams over one UDP socket by translating addresses both ways and putting a tag
 * before each payload. SendTo turns node and socket number into an IPv4 address and port; Receive
 * drops what lacks the tag or names another network, and rebuilds the sender from the UDP source.
 * Blocking, shutdown and errors are left to the UDP socket.
 */
#include "platform/net/IpxSocket.h"

#include <chrono>
#include <cstring>

namespace pl {
namespace {

const uint8_t kMagic[4] = {'I', 'P', 'X', 1};
const uint8_t kBroadcastNode[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

uint32_t BigEndian32(const uint8_t* b)
{
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
           static_cast<uint32_t>(b[2]) << 8 | b[3];
}

void PutBigEndian32(uint8_t* b, uint32_t v)
{
    b[0] = static_cast<uint8_t>(v >> 24);
    b[1] = static_cast<uint8_t>(v >> 16);
    b[2] = static_cast<uint8_t>(v >> 8);
    b[3] = static_cast<uint8_t>(v);
}

} // namespace

void IpxSocket::NodeOf(uint32_t host, uint8_t node[6])
{
    node[0] = 0;
    node[1] = 0;
    PutBigEndian32(node + 2, host);
}

bool IpxSocket::HostOf(const uint8_t node[6], uint32_t* host)
{
    if (memcmp(node, kBroadcastNode, 6) == 0) {
        *host = 0xffffffffu;
        return true;
    }
    if (node[0] != 0 || node[1] != 0)
        return false;
    *host = BigEndian32(node + 2);
    return true;
}

bool IpxSocket::Open(uint16_t socketNumber)
{
    Close();
    // The sum wraps at 16 bits: with base 10000, socket 60000 becomes port 70000 - 65536 = 4464.
    const uint16_t port = socketNumber ? static_cast<uint16_t>(m_emulation.portBase + socketNumber) : 0;
    if (socketNumber && port == 0)
        return false; // maps onto "any port"
    if (!m_udp.Open(port))
        return false;
    // Taken from the port really bound, so a socket number chosen by the system is known too; the
    // subtraction wraps back the same way.
    m_socket = static_cast<uint16_t>(m_udp.LocalPort() - m_emulation.portBase);
    return true;
}

bool IpxSocket::SendTo(const NetAddress& to, const void* data, size_t size)
{
    uint32_t host;
    if (to.family != NetAddress::Family::Ipx || !HostOf(to.node, &host))
        return false;
    const uint16_t port = static_cast<uint16_t>(m_emulation.portBase + to.port);
    if (port == 0)
        return false;
    // Tag and payload must go out as one datagram, so they are joined here; a payload over 2048
    // bytes is refused.
    uint8_t datagram[kTagSize + 2048];
    if (size > sizeof datagram - kTagSize)
        return false;
    memcpy(datagram, kMagic, 4);
    memcpy(datagram + 4, to.network, 4);
    if (size)
        memcpy(datagram + kTagSize, data, size);
    return m_udp.SendTo(NetAddress::Ipv4(host, port), datagram, kTagSize + size);
}

long IpxSocket::Receive(void* buffer, size_t size, NetAddress* from, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole call, so skipped datagrams do not extend the wait.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        uint8_t tag[kTagSize];
        NetAddress source;
        // The tag lands in its own array and the payload directly in the caller's buffer. A
        // datagram skipped below may therefore already have overwritten that buffer.
        const long n = m_udp.ReceiveSplit(tag, sizeof tag, buffer, size, &source, wait);
        if (n < 0)
            return n;
        if (n < static_cast<long>(kTagSize) || memcmp(tag, kMagic, 4) != 0)
            continue; // not emulated IPX
        const uint32_t network = BigEndian32(tag + 4);
        // Network 0 (this network) and FFFFFFFF are accepted besides our own number.
        if (network != 0 && network != 0xffffffffu && network != m_emulation.network)
            continue; // for another network
        if (from) {
            uint8_t net[4], node[6];
            PutBigEndian32(net, m_emulation.network);
            NodeOf(source.host, node);
            *from = NetAddress::Ipx(net, node, static_cast<uint16_t>(source.port - m_emulation.portBase));
        }
        return n - static_cast<long>(kTagSize);
    }
}

void IpxSocket::Close()
{
    m_udp.Close();
    m_socket = 0;
}

} // namespace pl
