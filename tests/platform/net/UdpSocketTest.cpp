/*
 * Runs UDP sockets against each other on this machine and checks what Receive returns: the
 * datagram's length, or a code for a timeout or a shutdown. The sockets open on port 0, so the
 * system picks free ports and the tests read them back through LocalPort.
 */
#include "platform/net/UdpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using pl::DatagramSocket;
using pl::NetAddress;
using pl::UdpSocket;

namespace {
constexpr uint32_t kUdpSocketLoopback = 0x7f000001;
}

TEST(UdpSocket, CarriesADatagramAndNamesItsSender)
{
    UdpSocket a, b;
    ASSERT_TRUE(a.Open(0)) << a.Error();
    ASSERT_TRUE(b.Open(0)) << b.Error();
    EXPECT_NE(a.LocalPort(), 0);
    EXPECT_NE(a.LocalPort(), b.LocalPort());
    ASSERT_TRUE(a.SendTo(NetAddress::Ipv4(kUdpSocketLoopback, b.LocalPort()), "hello", 5));
    char buffer[16] = {};
    NetAddress from;
    ASSERT_EQ(b.Receive(buffer, sizeof buffer, &from, 2000), 5);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(from, NetAddress::Ipv4(kUdpSocketLoopback, a.LocalPort()));
}

TEST(UdpSocket, ReportsTheFullLengthOfADatagramItHadToCut)
{
    UdpSocket a, b;
    ASSERT_TRUE(a.Open(0));
    ASSERT_TRUE(b.Open(0));
    std::vector<uint8_t> big(2000, 0x5a);
    ASSERT_TRUE(a.SendTo(NetAddress::Ipv4(kUdpSocketLoopback, b.LocalPort()), big.data(), big.size()));
    uint8_t buffer[1024];
    // The result is the length sent, not the 1024 bytes that fit, so a caller can tell a cut
    // datagram by a result larger than its buffer.
    EXPECT_EQ(b.Receive(buffer, sizeof buffer, nullptr, 2000), 2000);
    EXPECT_EQ(buffer[1023], 0x5a);
}

TEST(UdpSocket, TimedReceiveEndsWithoutADatagram)
{
    UdpSocket s;
    ASSERT_TRUE(s.Open(0));
    char buffer[8];
    EXPECT_EQ(s.Receive(buffer, sizeof buffer, nullptr, 20), DatagramSocket::kTimedOut);
}

TEST(UdpSocket, ShutdownEndsAReceiveBlockedOnAnotherThread)
{
    UdpSocket s;
    ASSERT_TRUE(s.Open(0));
    // Written by the reader thread and read only after join, so it needs no lock.
    long result = 0;
    std::thread reader([&] {
        char buffer[8];
        result = s.Receive(buffer, sizeof buffer, nullptr);
    });
    // Gives the reader time to enter Receive, called here without a timeout, so that Shutdown
    // meets a waiting call.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    s.Shutdown();
    reader.join();
    EXPECT_EQ(result, DatagramSocket::kClosed);
    // Close comes after the join, when the reader no longer uses the socket.
    s.Close();
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.LocalPort(), 0);
}

TEST(UdpSocket, ATakenPortFailsWithAReason)
{
    UdpSocket a, b;
    ASSERT_TRUE(a.Open(0));
    // The first socket still holds the port, and the error text must name bind as the step that
    // failed.
    EXPECT_FALSE(b.Open(a.LocalPort()));
    EXPECT_FALSE(b.IsOpen());
    EXPECT_NE(b.Error().find("bind"), std::string::npos) << b.Error();
}

TEST(UdpSocket, BroadcastReachesASocketOnThisMachine)
{
    UdpSocket a, b;
    ASSERT_TRUE(a.Open(0));
    ASSERT_TRUE(b.Open(0));
    ASSERT_TRUE(a.SendTo(NetAddress::Ipv4(0xffffffffu, b.LocalPort()), "all", 3));
    char buffer[8] = {};
    NetAddress from;
    ASSERT_EQ(b.Receive(buffer, sizeof buffer, &from, 2000), 3);
    EXPECT_STREQ(buffer, "all");
    // Only the port is compared, since the sender's address depends on the network interface the
    // system picks for a broadcast.
    EXPECT_EQ(from.port, a.LocalPort());
}

TEST(UdpSocket, RefusesAnAddressOfTheOtherFamily)
{
    UdpSocket s;
    ASSERT_TRUE(s.Open(0));
    const uint8_t net[4] = {0, 0, 0, 1}, node[6] = {0, 0, 127, 0, 0, 1};
    EXPECT_FALSE(s.SendTo(NetAddress::Ipx(net, node, s.LocalPort()), "x", 1));
}
