// Carries reliable messages both ways between a client and a server on
// loopback, first directly, then through a relay that loses 30%, repeats 10%
// and reorders datagrams, and prints the messages delivered per second and
// the median and 99th-percentile delivery latency.
//   net_bench [--messages N] [--lossy-messages N] [--family udp|ipx|both] [--seed N]

#include "CommandLine.h"
#include "LossyRelay.h"

#include "platform/net/IpxSocket.h"
#include "platform/net/UdpSocket.h"
#include "platform/sys/Clock.h"
#include "voengine/net/IpxClient.h"
#include "voengine/net/IpxServer.h"
#include "voengine/net/UdpClient.h"
#include "voengine/net/UdpServer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kInFlight = 128; // undelivered messages per direction
constexpr uint32_t kPayload = 64;
constexpr double kLimitSeconds = 300;

const char* const kUsage =
    "usage: net_bench [--messages N] [--lossy-messages N] [--family udp|ipx|both] [--seed N]\n"
    "  Carries N reliable messages each way between a client and a server on\n"
    "  loopback (default 20000), then the lossy number (default 1000) through a\n"
    "  relay that loses 30%, repeats 10% and reorders datagrams; prints\n"
    "  messages per second and median and 99th-percentile delivery latency.\n"
    "  -h, --help      this text\n";

int64_t NowUs() { return pl::PerfCounter() * 1000000 / pl::PerfFrequency(); }

struct Result {
    bool ok = false;
    double seconds = 0;
    std::vector<int64_t> latencyUs;
};

// One direction's bookkeeping: what was sent and what arrived, in order.
struct Flow {
    int sent = 0;
    int delivered = 0;
    bool inOrder = true;

    void Put(Net& net, uint32_t type, int32_t connection)
    {
        uint8_t payload[kPayload] = {};
        const int64_t stamp = NowUs();
        memcpy(payload, &sent, sizeof sent);
        memcpy(payload + 8, &stamp, sizeof stamp);
        NetMessage m;
        m.type = type;
        m.connection = connection;
        m.data = payload;
        m.length = kPayload;
        if (net.PutMessage(&m, true))
            ++sent;
    }
    void Take(const NetMessage& m, std::vector<int64_t>* latency)
    {
        if (m.length != kPayload)
            return;
        int number;
        int64_t stamp;
        memcpy(&number, m.data, sizeof number);
        memcpy(&stamp, m.data + 8, sizeof stamp);
        inOrder = inOrder && number == delivered;
        ++delivered;
        latency->push_back(NowUs() - stamp);
    }
};

template <typename Server, typename Client>
Result Run(const char* connectText, std::unique_ptr<pl::DatagramSocket> front,
           std::unique_ptr<pl::DatagramSocket> back, const pl::NetAddress& serverAt, Server& server, int messages,
           bool lossy, uint32_t seed)
{
    Result r;
    Client client;
    std::unique_ptr<LossyRelay> relay;
    int port = server.GetPort();
    if (lossy) {
        relay = std::make_unique<LossyRelay>(std::move(front), std::move(back), serverAt, seed);
        port = relay->Port();
    }
    if (!client.Connect(connectText, port)) {
        fprintf(stderr, "net_bench: the client could not join\n");
        return r;
    }
    NetMessage m;
    int32_t id = 0;
    while (server.GetMessage(&m))
        if (m.type == NETMSG_CONNECT)
            id = m.connection;
    while (client.GetMessage(&m)) {
    }
    if (lossy) {
        LossyRelay::Odds odds;
        odds.drop = 0.3;
        odds.duplicate = 0.1;
        odds.reorder = 0.1;
        relay->SetOdds(odds);
    }

    Flow up, down;
    const int64_t start = NowUs();
    while ((up.delivered < messages || down.delivered < messages) && NowUs() - start < kLimitSeconds * 1e6) {
        while (up.sent < messages && up.sent - up.delivered < kInFlight)
            up.Put(client, NETMSG_CLIENTDATA, 0);
        while (down.sent < messages && down.sent - down.delivered < kInFlight)
            down.Put(server, NETMSG_SERVERDATA, id);
        client.Flush();
        server.Flush();
        while (server.GetMessage(&m))
            if (m.type == NETMSG_CLIENTDATA)
                up.Take(m, &r.latencyUs);
        while (client.GetMessage(&m))
            if (m.type == NETMSG_SERVERDATA)
                down.Take(m, &r.latencyUs);
        pl::SleepMs(0);
    }
    r.seconds = static_cast<double>(NowUs() - start) / 1e6;
    r.ok = up.delivered == messages && down.delivered == messages && up.inOrder && down.inOrder;
    if (!r.ok)
        fprintf(stderr, "net_bench: %d and %d of %d delivered%s\n", up.delivered, down.delivered, messages,
                up.inOrder && down.inOrder ? "" : ", out of order");
    return r;
}

void Report(const char* family, const char* link, int messages, Result& r)
{
    if (!r.ok || r.latencyUs.empty())
        return;
    std::sort(r.latencyUs.begin(), r.latencyUs.end());
    const double median = r.latencyUs[r.latencyUs.size() / 2] / 1000.0;
    const double p99 = r.latencyUs[std::min(r.latencyUs.size() - 1, r.latencyUs.size() * 99 / 100)] / 1000.0;
    printf("%-3s %-14s %6d messages each way in %7.3f s: %9.0f messages/s; latency median %8.3f ms, "
           "99th percentile %8.3f ms\n",
           family, link, messages, r.seconds, 2.0 * messages / r.seconds, median, p99);
}

template <typename Server, typename Client, typename Socket>
bool Family(const char* name, const char* connectText, const pl::NetAddress& loopback, long messages, long lossy,
            uint32_t seed)
{
    Server server;
    if (!server.Open(0)) {
        fprintf(stderr, "net_bench: no %s server\n", name);
        return false;
    }
    pl::NetAddress at = loopback;
    at.port = server.GetPort();
    Result clean = Run<Server, Client>(connectText, nullptr, nullptr, at, server, static_cast<int>(messages), false,
                                       seed);
    Report(name, "clean loopback", static_cast<int>(messages), clean);
    Result bad = Run<Server, Client>(connectText, std::make_unique<Socket>(), std::make_unique<Socket>(), at, server,
                                     static_cast<int>(lossy), true, seed);
    Report(name, "lossy relay", static_cast<int>(lossy), bad);
    return clean.ok && bad.ok;
}

} // namespace

int main(int argc, char** argv)
{
    int messages = 20000, lossy = 1000, seed = 1;
    std::string family = "both";
    cli::CommandLine cl(argc, argv, "net_bench", kUsage);
    while (cl.Next()) {
        if (cl.Is("--messages"))
            cl.Int(&messages, 1, 10000000);
        else if (cl.Is("--lossy-messages"))
            cl.Int(&lossy, 1, 1000000);
        else if (cl.Is("--seed"))
            cl.Int(&seed, 0, 0x7fffffff);
        else if (cl.Is("--family")) {
            if (cl.Text(&family) && family != "udp" && family != "ipx" && family != "both")
                cl.Fail("--family: \"" + family + "\" is not udp, ipx or both");
        } else
            cl.Unknown();
    }
    if (cl.Stopped())
        return cl.Status();
    bool ok = true;
    const uint8_t network[4] = {0, 0, 0, 1}, node[6] = {0, 0, 127, 0, 0, 1};
    if (family != "ipx")
        ok = Family<UdpServer, UdpClient, pl::UdpSocket>("udp", "127.0.0.1", pl::NetAddress::Ipv4(0x7f000001, 0),
                                                         messages, lossy, static_cast<uint32_t>(seed)) &&
             ok;
    if (family != "udp")
        ok = Family<IpxServer, IpxClient, pl::IpxSocket>("ipx", "00000001:00007f000001",
                                                         pl::NetAddress::Ipx(network, node, 0), messages, lossy,
                                                         static_cast<uint32_t>(seed)) &&
             ok;
    return ok ? 0 : 1;
}
