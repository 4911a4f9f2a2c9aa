/*
 * Sends datagrams between IPX sockets that run over UDP on this machine, and from raw UDP sockets
 * whose datagrams are put together by hand. On the wire an 8-byte tag stands before the payload:
 * the letters IPX, a 1 and the network number. A socket number plus the port base gives the UDP
 * port behind it. Sockets opened with 0 get their number from Open, so an address for one can be
 * built only afterwards.
 */
#include "platform/net/IpxSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

using pl::DatagramSocket;
using pl::IpxEmulation;
using pl::IpxSocket;
using pl::NetAddress;
using pl::UdpSocket;

namespace {

constexpr uint32_t kLoopback = 0x7f000001;
const uint8_t kNetworkOne[4] = {0, 0, 0, 1};
const uint8_t kLoopbackNode[6] = {0, 0, 127, 0, 0, 1};

// Call this after Open: the address takes the number that the socket holds at that moment.
NetAddress To(const IpxSocket& s, const uint8_t network[4] = kNetworkOne)
{
    return NetAddress::Ipx(network, kLoopbackNode, s.LocalPort());
}

// A raw UDP datagram with the emulation's tag in front.
std::vector<uint8_t> Tagged(uint32_t network, const char* payload)
{
    // The network number goes out high byte first, so network 7 ends the tag with 0, 0, 0, 7.
    const uint8_t tag[] = {'I', 'P', 'X', 1, static_cast<uint8_t>(network >> 24), static_cast<uint8_t>(network >> 16),
                           static_cast<uint8_t>(network >> 8), static_cast<uint8_t>(network)};
    // Sized once and filled in place: growing a vector by insert makes an
    // optimising GCC warn of a copy past its end that cannot happen.
    const size_t length = strlen(payload);
    std::vector<uint8_t> d(sizeof tag + length);
    std::copy(tag, tag + sizeof tag, d.begin());
    std::copy(payload, payload + length, d.begin() + std::ptrdiff_t(sizeof tag));
    return d;
}

// The sum is cut to 16 bits, which undoes a wrapped subtraction: with base 3000, UDP port 2000 is
// socket 64536, and 64536 + 3000 = 67536 is port 2000 again.
uint16_t UdpPortOf(const IpxSocket& s) { return static_cast<uint16_t>(s.Emulation().portBase + s.LocalPort()); }

} // namespace

TEST(IpxSocket, CarriesADatagramAndNamesItsSenderByNetworkNodeAndSocket)
{
    IpxSocket a, b;
    ASSERT_TRUE(a.Open(0)) << a.Error();
    ASSERT_TRUE(b.Open(0)) << b.Error();
    ASSERT_TRUE(a.SendTo(To(b), "ipx", 3));
    // Zero-filled so that the three bytes received end in a terminator for the string comparison.
    char buffer[8] = {};
    NetAddress from;
    ASSERT_EQ(b.Receive(buffer, sizeof buffer, &from, 2000), 3);
    EXPECT_STREQ(buffer, "ipx");
    EXPECT_EQ(from, NetAddress::Ipx(kNetworkOne, kLoopbackNode, a.LocalPort()));
}

TEST(IpxSocket, SocketNumbersSitAtTheirPortBase)
{
    IpxEmulation emulation;
    emulation.portBase = 3000;
    IpxSocket fixed(emulation);
    // A socket number taken by nothing else: one above a port just freed.
    UdpSocket probe;
    ASSERT_TRUE(probe.Open(0));
    // Read before Close, because a closed socket reports port 0.
    const uint16_t freePort = probe.LocalPort();
    probe.Close();
    // With a freed port of 50000 this opens socket 47000, which the base of 3000 puts back on port
    // 50000.
    ASSERT_TRUE(fixed.Open(static_cast<uint16_t>(freePort - 3000))) << fixed.Error();
    EXPECT_EQ(fixed.LocalPort(), freePort - 3000);

    // Plain UDP to base + socket arrives when it carries the tag.
    UdpSocket raw;
    ASSERT_TRUE(raw.Open(0));
    const std::vector<uint8_t> d = Tagged(1, "raw");
    ASSERT_TRUE(raw.SendTo(NetAddress::Ipv4(kLoopback, freePort), d.data(), d.size()));
    char buffer[8] = {};
    NetAddress from;
    // Eleven bytes were sent, but the length counts the payload alone, without the 8-byte tag.
    ASSERT_EQ(fixed.Receive(buffer, sizeof buffer, &from, 2000), 3);
    EXPECT_EQ(from.port, static_cast<uint16_t>(raw.LocalPort() - 3000));

    // A dynamic socket's number is its port less the base.
    IpxSocket dynamic(emulation);
    ASSERT_TRUE(dynamic.Open(0));
    EXPECT_EQ(UdpPortOf(dynamic), static_cast<uint16_t>(dynamic.LocalPort() + 3000));
}

TEST(IpxSocket, OnlyTaggedDatagramsForThisNetworkArrive)
{
    IpxSocket s;
    ASSERT_TRUE(s.Open(0));
    UdpSocket raw;
    ASSERT_TRUE(raw.Open(0));
    const NetAddress port = NetAddress::Ipv4(kLoopback, UdpPortOf(s));
    const char* stray = "no tag at all";
    std::vector<uint8_t> badMagic = Tagged(1, "bad");
    // The letters stay right and only the fourth byte changes, so this shows that the byte after
    // them is checked too.
    badMagic[3] = 2;
    // Four ways to be refused: no tag, a wrong fourth byte, a foreign network, and a datagram
    // shorter than the tag.
    const std::vector<std::vector<uint8_t>> refused = {
        std::vector<uint8_t>(stray, stray + strlen(stray)), badMagic, Tagged(7, "other network"),
        std::vector<uint8_t>{'I', 'P'}};
    for (const auto& d : refused)
        ASSERT_TRUE(raw.SendTo(port, d.data(), d.size()));
    // This network, "this network" (0) and every network (all ones) arrive.
    for (uint32_t network : {1u, 0u, 0xffffffffu}) {
        const std::vector<uint8_t> d = Tagged(network, "ok");
        ASSERT_TRUE(raw.SendTo(port, d.data(), d.size()));
    }
    // The refused datagrams were sent first, so one let through would turn up here with a length
    // or text other than "ok".
    for (int i = 0; i < 3; ++i) {
        char buffer[16] = {};
        ASSERT_EQ(s.Receive(buffer, sizeof buffer, nullptr, 2000), 2) << i;
        EXPECT_EQ(std::string(buffer, 2), "ok");
    }
    char buffer[16];
    // Three good datagrams were sent and three taken, so a short wait must now end empty.
    EXPECT_EQ(s.Receive(buffer, sizeof buffer, nullptr, 20), DatagramSocket::kTimedOut);
}

TEST(IpxSocket, BroadcastNodeReachesASocketOnThisMachine)
{
    IpxSocket a, b;
    ASSERT_TRUE(a.Open(0));
    ASSERT_TRUE(b.Open(0));
    const uint8_t zero[4] = {0, 0, 0, 0};
    const uint8_t everyone[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    ASSERT_TRUE(a.SendTo(NetAddress::Ipx(zero, everyone, b.LocalPort()), "all", 3));
    char buffer[8] = {};
    NetAddress from;
    ASSERT_EQ(b.Receive(buffer, sizeof buffer, &from, 2000), 3);
    EXPECT_EQ(from.port, a.LocalPort());
    // The datagram was addressed to network 0, yet its sender is named with network 1.
    EXPECT_EQ(memcmp(from.network, kNetworkOne, 4), 0);
}

TEST(IpxSocket, NodesMapToAndFromIpv4)
{
    uint8_t node[6];
    IpxSocket::NodeOf(0xc0a80107, node);
    const uint8_t expected[6] = {0, 0, 0xc0, 0xa8, 0x01, 0x07};
    EXPECT_EQ(memcmp(node, expected, 6), 0);
    uint32_t host = 0;
    ASSERT_TRUE(IpxSocket::HostOf(node, &host));
    EXPECT_EQ(host, 0xc0a80107u);
    // This node does not begin with two zero bytes, so no IPv4 address can be read from it, and
    // sending to it below fails as well.
    const uint8_t foreign[6] = {0x02, 0x60, 0x8c, 0x01, 0x02, 0x03};
    EXPECT_FALSE(IpxSocket::HostOf(foreign, &host));

    IpxSocket s;
    ASSERT_TRUE(s.Open(0));
    EXPECT_FALSE(s.SendTo(NetAddress::Ipx(kNetworkOne, foreign, 5000), "x", 1));
    EXPECT_FALSE(s.SendTo(NetAddress::Ipv4(kLoopback, 5000), "x", 1));
}

TEST(IpxSocket, ASocketNumberThatMapsOntoPortZeroIsRefused)
{
    IpxEmulation emulation;
    emulation.portBase = 1;
    IpxSocket s(emulation);
    // 0xffff + 1 is 0x10000, which is 0 in 16 bits. Binding UDP port 0 asks the system for any
    // free port, so the socket would not sit at the number requested.
    EXPECT_FALSE(s.Open(0xffff));
    EXPECT_FALSE(s.IsOpen());
}
