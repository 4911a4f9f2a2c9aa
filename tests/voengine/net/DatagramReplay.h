#pragma once
#include "ManualClock.h"

#include "voengine/net/NetDatagram.h"
#include "voengine/net/NetDatagramClient.h"
#include "voengine/net/NetDatagramServer.h"
#include "voengine/net/NetServerInfo.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

// Plays a run of datagrams into a server and a client transport as their
// receive threads would, moving time and taking messages out between them.
// Anything but a clean run (a crash, a sanitizer report, a broken
// invariant) is a fault. Used by the datagram fuzzer and by the test that
// keeps its findings fixed.
//
// A run is a list of records: a control byte, a 16-bit little-endian length
// and that many bytes of datagram. Control bits: 0-1 the sender (0 is the
// client's server; 2 and 3 send as IPX), 5 both sides send a message after
// it, 6 the clock moves on by 1 to 8 seconds (bits 2-4), 7 both sides are
// drained.
namespace netreplay {

// A socket that sends into the void and receives nothing until shut down.
class NullSocket : public pl::DatagramSocket {
public:
    bool Open(uint16_t port) override
    {
        m_port = port ? port : 1;
        return true;
    }
    bool IsOpen() const override { return true; }
    uint16_t LocalPort() const override { return m_port; }
    bool SendTo(const pl::NetAddress&, const void*, size_t) override { return true; }
    long Receive(void*, size_t, pl::NetAddress*, int) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_shut; });
        return kClosed;
    }
    void Shutdown() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shut = true;
        m_changed.notify_all();
    }
    void Close() override {}
    const std::string& Error() const override { return m_error; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_shut = false;
    uint16_t m_port = 0;
    std::string m_error;
};

class ReplayServer : public NetDatagramServer {
public:
    ReplayServer() : NetDatagramServer("ReplayServer") {}
    bool Open() { return NetDatagramServer::Open(std::make_unique<NullSocket>(), 1); }
    using NetDatagramServer::HandleDatagram;
};

class ReplayClient : public NetDatagramClient {
public:
    ReplayClient() : NetDatagramClient("ReplayClient", kNetUdpConnectMs) {}
    bool Connect(const char*, int) override { return false; }
    bool EnumServers(int, const char*) override { return false; }
    // Started and waiting for the server's Accepted.
    bool Begin(const pl::NetAddress& server)
    {
        if (!Start())
            return false;
        BeginSession(server);
        return true;
    }
    using NetDatagramClient::HandleDatagram;

protected:
    std::unique_ptr<pl::DatagramSocket> CreateSocket() override { return std::make_unique<NullSocket>(); }
};

inline void Check(bool ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "datagram replay: %s\n", what);
        abort();
    }
}

// Takes every message; each one's data must be readable to its length.
inline void Drain(Net& net, bool server)
{
    NetMessage m;
    while (net.GetMessage(&m)) {
        Check((m.length == 0) == (m.data == nullptr), "a message's length and data disagree");
        unsigned sum = 0;
        for (uint32_t i = 0; i < m.length; ++i)
            sum += m.data[i];
        (void)sum;
        if (server) {
            Check(m.connection > 0, "a server message without a connection");
        } else {
            Check(m.connection == 0, "a client message with a connection");
            if (m.type == NETMSG_QUERYREPLY) {
                NetServerInfo info;
                Check(m.length == NetServerInfo::kSize && info.Read(m.data, m.length), "a short description");
            }
        }
        Check(m.type != NETMSG_CONNECT || server, "a Connect notice on a client");
    }
}

inline void Replay(const uint8_t* data, size_t size)
{
    static const uint8_t kNetwork[4] = {0, 0, 0, 1};
    static const uint8_t kNodes[2][6] = {{0, 0, 127, 0, 0, 1}, {0, 0, 10, 0, 0, 2}};
    const pl::NetAddress senders[4] = {
        pl::NetAddress::Ipv4(0x7f000001, 19400),
        pl::NetAddress::Ipv4(0x0a000002, 30000),
        pl::NetAddress::Ipx(kNetwork, kNodes[0], 19400),
        pl::NetAddress::Ipx(kNetwork, kNodes[1], 0x4001),
    };
    ManualClock clock(100000);
    ReplayServer server;
    ReplayClient client;
    server.SetClock(&clock);
    client.SetClock(&clock);
    Check(server.Open(), "the server did not open");
    Check(client.Begin(senders[0]), "the client did not start");

    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t control = data[at];
        size_t length = data[at + 1] | static_cast<size_t>(data[at + 2]) << 8;
        at += 3;
        length = length < size - at ? length : size - at;
        const pl::NetAddress& from = senders[control & 3];
        // The reader never points outside what it was given.
        NetDatagramReader reader;
        if (reader.Read(data + at, length)) {
            for (int i = 0; i < reader.Count(); ++i) {
                const NetDatagramMessage& m = reader[i];
                Check(!m.payload || (m.payload >= data + at && m.payload + m.length <= data + at + length),
                      "a payload outside the datagram");
            }
        }
        server.HandleDatagram(data + at, length, from);
        client.HandleDatagram(data + at, length, from);
        at += length;

        if (control & 0x20) {
            const char text[] = "reply";
            NetMessage m;
            m.type = NETMSG_SERVERDATA;
            m.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text));
            m.length = sizeof text;
            for (int32_t id = 1; id < 4; ++id) {
                m.connection = id;
                server.PutMessage(&m, (control & 0x10) != 0);
            }
            m.connection = 0;
            m.type = NETMSG_CLIENTDATA;
            client.PutMessage(&m, (control & 0x10) != 0);
            server.Flush();
            client.Flush();
        }
        if (control & 0x40)
            clock.Advance(1000 * (1 + ((control >> 2) & 7)));
        if (control & 0x80) {
            Drain(server, true);
            Drain(client, false);
        }
    }
    Drain(server, true);
    Drain(client, false);
}

} // namespace netreplay
