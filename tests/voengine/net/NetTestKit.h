#pragma once
#include "ManualClock.h"

#include "platform/net/IpxSocket.h"
#include "platform/net/UdpSocket.h"
#include "platform/sys/Clock.h"
#include "voengine/net/IpxClient.h"
#include "voengine/net/IpxServer.h"
#include "voengine/net/NetDatagram.h"
#include "voengine/net/NetProtocol.h"
#include "voengine/net/UdpClient.h"
#include "voengine/net/UdpServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// What the transport tests share: the two address families, a hand-driven
// peer that speaks raw datagrams, and bounded waits (everything arrives over
// loopback within milliseconds; the limits only stop a broken test).
namespace nettest {

constexpr uint32_t kLoopback = 0x7f000001;
constexpr int kPatienceMs = 3000;

// Polls until cond holds or the patience runs out.
template <typename Cond> bool WaitUntil(Cond cond, int ms = kPatienceMs)
{
    const int64_t end = pl::PerfCounter() / 1000 + ms;
    while (!cond()) {
        if (pl::PerfCounter() / 1000 > end)
            return false;
        pl::SleepMs(1);
    }
    return true;
}

// The next message of a transport, waiting for it to arrive.
inline bool WaitMessage(Net& net, NetMessage* message, int ms = kPatienceMs)
{
    return WaitUntil([&] { return net.GetMessage(message); }, ms);
}

inline std::string Text(const NetMessage& m)
{
    return m.data ? std::string(reinterpret_cast<const char*>(m.data), m.length) : std::string();
}

struct UdpFamily {
    using Server = UdpServer;
    using Client = UdpClient;
    static constexpr int64_t kConnectWait = kNetUdpConnectMs;
    static std::unique_ptr<pl::DatagramSocket> Socket() { return std::make_unique<pl::UdpSocket>(); }
    static pl::NetAddress At(uint16_t port) { return pl::NetAddress::Ipv4(kLoopback, port); }
    // What a client connects with, and how a server shows a peer on this
    // machine.
    static std::string ConnectText() { return "127.0.0.1"; }
    static std::string PeerText() { return "127.0.0.1"; }
    static uint32_t PeerTextLength() { return 9; }
};

struct IpxFamily {
    using Server = IpxServer;
    using Client = IpxClient;
    static constexpr int64_t kConnectWait = kNetIpxConnectMs;
    static std::unique_ptr<pl::DatagramSocket> Socket() { return std::make_unique<pl::IpxSocket>(); }
    static pl::NetAddress At(uint16_t port)
    {
        const uint8_t network[4] = {0, 0, 0, 1};
        const uint8_t node[6] = {0, 0, 127, 0, 0, 1};
        return pl::NetAddress::Ipx(network, node, port);
    }
    static std::string ConnectText() { return "00000001:00007f000001"; }
    static std::string PeerText() { return "00000001:00007f000001"; }
    static uint32_t PeerTextLength() { return 22; } // the terminator counts
};

// One received datagram, header read.
struct Datagram {
    std::vector<uint8_t> bytes;
    uint32_t type = 0;
    uint32_t number = 0;
    uint8_t flag = 0;
    pl::NetAddress from;
    size_t PayloadSize() const { return bytes.size() > 9 ? bytes.size() - 9 : 0; }
};

inline std::vector<uint8_t> Header(uint32_t type, uint32_t number, uint8_t flag, const std::string& payload = "")
{
    std::vector<uint8_t> d(9);
    netdatagram::PutHeader(d.data(), type, number, flag != 0);
    d[8] = flag;
    d.insert(d.end(), payload.begin(), payload.end());
    return d;
}

// The token a hand-driven server hands its client.
constexpr uint32_t kRawToken = 0x7E57AB1Eu;

inline std::string Bytes32(uint32_t value)
{
    uint8_t b[4];
    netdatagram::Put32(b, value);
    return std::string(reinterpret_cast<const char*>(b), 4);
}

// A peer driven by hand that speaks this version of the protocol: its
// Challenge carries the version, its Accepted hands over kRawToken, and once
// a session token is known (handed over or received) what Send sends ends
// with it and what Receive shows has it taken off. SendTo sends exactly the
// bytes a test writes.
class RawPeer {
public:
    explicit RawPeer(std::unique_ptr<pl::DatagramSocket> socket) : m_socket(std::move(socket))
    {
        EXPECT_TRUE(m_socket->Open(0)) << m_socket->Error();
    }
    template <typename Family> static RawPeer Of() { return RawPeer(Family::Socket()); }

    uint16_t Port() const { return m_socket->LocalPort(); }
    pl::DatagramSocket& Socket() { return *m_socket; }

    void SendTo(const pl::NetAddress& to, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(m_socket->SendTo(to, bytes.data(), bytes.size()));
    }
    void Send(const pl::NetAddress& to, uint32_t type, uint32_t number, uint8_t flag, const std::string& payload = "")
    {
        if (type == NETMSG_CHALLENGE && flag == 1 && payload.empty())
            return SendTo(to, Header(type, number, flag, Bytes32(kNetProtocolVersion) + Tail()));
        if (type == NETMSG_ACCEPTED && flag == 1 && payload.empty()) {
            m_token = kRawToken;
            m_hasToken = true;
            return SendTo(to, Header(type, number, flag, Bytes32(kRawToken)));
        }
        SendTo(to, Header(type, number, flag, payload + Tail()));
    }
    bool HasToken() const { return m_hasToken; }
    uint32_t Token() const { return m_token; }
    // The bytes a datagram of this session ends with ("" before the token).
    std::string Tail() const { return m_hasToken ? Bytes32(m_token) : std::string(); }

    // The next datagram; false when none came in time.
    bool Receive(Datagram* d, int ms = kPatienceMs)
    {
        uint8_t buffer[2048];
        const long n = m_socket->Receive(buffer, sizeof buffer, &d->from, ms);
        if (n < 0)
            return false;
        size_t size = size_t(n);
        if (size == 13 && !m_hasToken && buffer[8] == 1 && Get32(buffer) == NETMSG_ACCEPTED) {
            m_token = Get32(buffer + 9);
            m_hasToken = true;
        } else if (m_hasToken) {
            netdatagram::TakeToken(buffer, &size, m_token);
        }
        d->bytes.assign(buffer, buffer + size);
        if (n >= 9) {
            d->type = Get32(buffer);
            d->number = Get32(buffer + 4);
            d->flag = buffer[8];
        }
        return true;
    }
    // Receives until a datagram of that type comes; the others go to
    // skipped when given.
    bool ReceiveType(uint32_t type, Datagram* d, std::vector<Datagram>* skipped = nullptr, int ms = kPatienceMs)
    {
        for (;;) {
            if (!Receive(d, ms))
                return false;
            if (d->type == type)
                return true;
            if (skipped)
                skipped->push_back(*d);
        }
    }
    // Asks `server` for its description and collects what arrives before
    // the answer. The server handles datagrams one after the other, so
    // whatever it did about earlier datagrams of this peer has happened (and
    // anything it sent then has arrived) once the answer is here.
    bool Sync(const pl::NetAddress& server, std::vector<Datagram>* before = nullptr)
    {
        Send(server, NETMSG_QUERY, 0, 0);
        std::vector<Datagram> skipped;
        Datagram d;
        if (!ReceiveType(NETMSG_QUERYREPLY, &d, &skipped))
            return false;
        if (before)
            *before = skipped;
        return true;
    }

    // Joins a server as a client would: Challenge 0; the server's
    // acknowledgement and Accepted (number 1) are read and acknowledged.
    void Join(const pl::NetAddress& server)
    {
        Send(server, NETMSG_CHALLENGE, 0, 1);
        Datagram d;
        ASSERT_TRUE(ReceiveType(NETMSG_ACCEPTED, &d));
        EXPECT_EQ(d.number, 1u);
        Send(server, NETMSG_VERIFIED, d.number, 0);
    }

    static uint32_t Get32(const uint8_t* b)
    {
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
               static_cast<uint32_t>(b[3]) << 24;
    }

private:
    std::unique_ptr<pl::DatagramSocket> m_socket;
    uint32_t m_token = 0;
    bool m_hasToken = false;
};

// Datagrams of a given type among those received.
inline int CountType(const std::vector<Datagram>& ds, uint32_t type)
{
    int n = 0;
    for (const Datagram& d : ds)
        n += d.type == type;
    return n;
}

using Families = ::testing::Types<UdpFamily, IpxFamily>;

struct FamilyNames {
    template <typename T> static std::string GetName(int)
    {
        return std::is_same<T, UdpFamily>::value ? "Udp" : "Ipx";
    }
};

} // namespace nettest
